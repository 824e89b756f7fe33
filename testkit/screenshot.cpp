/*
 * Captures screen pixels into a 32-bit top-down DIB section, reorders them to packed RGB and
 * writes them with libpng. SaveScreenshot picks the window's screen rectangle or the whole primary
 * screen, copies it with BitBlt and hands the converted rows to WritePng; it returns true only
 * when both the copy and the file write succeeded. The GDI objects it creates are released before
 * it returns.
 */
#include "screenshot.h"

#include <png.h>
#include <cstdio>
#include <vector>

namespace testkit {

namespace {

bool WritePng(const std::string& path, int w, int h, const std::vector<unsigned char>& rgb)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    // Creation is chained, so a null info covers a failure of either structure.
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(f);
        return false;
    }
    // libpng reports errors by jumping back here; both structures and the file are freed before
    // returning false.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    // 8 bits per channel and three channels make each row w*3 bytes, matching rgb's layout.
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y)
        png_write_row(png, const_cast<unsigned char*>(&rgb[size_t(y) * w * 3]));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

} // namespace

bool SaveScreenshot(const std::string& path, HWND window)
{
    RECT r;
    if (window) {
        if (!GetWindowRect(window, &r)) return false;
    } else {
        // Without a window the primary screen's size is used from its top-left corner.
        r = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    }
    int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return false;

    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    // A negative height makes row 0 the top row, so rows go to the PNG in order without flipping.
    bi.bmiHeader.biHeight = -h; // top-down rows
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool ok = false;
    if (bmp) {
        HGDIOBJ old = SelectObject(mem, bmp);
        ok = BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY) != 0;
        // GdiFlush makes sure the BitBlt has finished writing into bits before they are read.
        GdiFlush();
        std::vector<unsigned char> rgb(size_t(w) * h * 3);
        const unsigned char* p = static_cast<const unsigned char*>(bits);
        // Each 32-bit pixel is stored blue, green, red, unused; the fourth byte is dropped.
        for (size_t i = 0; i < size_t(w) * h; ++i) { // BGRA to RGB
            rgb[i * 3 + 0] = p[i * 4 + 2];
            rgb[i * 3 + 1] = p[i * 4 + 1];
            rgb[i * 3 + 2] = p[i * 4 + 0];
        }
        SelectObject(mem, old);
        DeleteObject(bmp);
        // The file is written only when the BitBlt succeeded.
        ok = ok && WritePng(path, w, h, rgb);
    }
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return ok;
}

std::string ArtifactPath(const std::string& name)
{
    // The folder is relative to the current folder; failure because it already exists is ignored.
    CreateDirectoryA("artifacts", nullptr);
    return "artifacts\\" + name;
}

} // namespace testkit
