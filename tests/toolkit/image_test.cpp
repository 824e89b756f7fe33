// PNG files through libpng, and images in labels.
#include "toolkit/CtrlLib.h"

#include <png.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace Upp;

// A file name of this process in the working folder.
static std::string TempName(const char* tag)
{
    // The process id keeps concurrent test runs from writing the same file.
    return std::string("img_") + tag + "_" + std::to_string(GetCurrentProcessId()) + ".png";
}

static std::vector<unsigned char> EncodePng(int w, int h, const std::vector<unsigned char>& rgba)
{
    // libpng's simplified write API is called twice: the first call, given no buffer, only sets
    // size; the second encodes into a buffer of that size, and the vector is then trimmed to the
    // size it reports. A row stride of 0 lets libpng take rows as width times four bytes.
    png_image img = {};
    img.version = PNG_IMAGE_VERSION;
    img.width = w;
    img.height = h;
    img.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&img, nullptr, &size, 0, rgba.data(), 0, nullptr);
    std::vector<unsigned char> out(size);
    png_image_write_to_memory(&img, out.data(), &size, 0, rgba.data(), 0, nullptr);
    out.resize(size);
    return out;
}

static void WriteFile(const std::string& name, const void* data, size_t n)
{
    FILE* f = fopen(name.c_str(), "wb");
    // ASSERT_TRUE in a void helper returns from the helper only, not from the test; a zero byte
    // count still leaves an empty file behind.
    ASSERT_TRUE(f);
    if (n) fwrite(data, 1, n, f);
    fclose(f);
}

TEST(Png, ReadsAFileWithAlpha)
{
    // 3 x 2: opaque red, half-transparent green, transparent; then blue, white, black.
    std::vector<unsigned char> px = {
        255, 0, 0, 255,   0, 255, 0, 128,   9, 9, 9, 0,
        0, 0, 255, 255,   255, 255, 255, 255, 0, 0, 0, 255,
    };
    std::vector<unsigned char> png = EncodePng(3, 2, px);
    ASSERT_FALSE(png.empty());
    std::string name = TempName("ok");
    WriteFile(name, png.data(), png.size());
    Image img = PngEncoder::New()->LoadImageFile(name.c_str());
    DeleteFileA(name.c_str());
    ASSERT_FALSE(img.IsEmpty());
    EXPECT_EQ(img.GetSize(), Size(3, 2));
    Image::RGBA red = img.GetPixel(0, 0), green = img.GetPixel(1, 0), clear = img.GetPixel(2, 0), blue = img.GetPixel(0, 1);
    EXPECT_EQ(red.r, 255);
    EXPECT_EQ(red.a, 255);
    EXPECT_EQ(green.a, 128);
    // Pixels come back premultiplied: green 255 at alpha 128 reads 255*128/255 = 128, and the
    // transparent pixel's 9s read 0.
    EXPECT_EQ(green.g, 128);   // premultiplied
    EXPECT_EQ(clear.a, 0);
    EXPECT_EQ(clear.r, 0);
    EXPECT_EQ(blue.b, 255);
    EXPECT_EQ(blue.r, 0);
}

TEST(Png, UnreadableFilesGiveAnEmptyImage)
{
    std::vector<unsigned char> px(16 * 16 * 4, 200);
    std::vector<unsigned char> png = EncodePng(16, 16, px);
    // Plain text, an empty file, half a valid PNG and its bare 8-byte signature must each load as
    // an empty image instead of failing.
    struct Case { const char* tag; std::string bytes; } cases[] = {
        { "text", "this is no picture" },
        { "empty", "" },
        { "cut", std::string(png.begin(), png.begin() + png.size() / 2) },
        { "sig", std::string(png.begin(), png.begin() + 8) },
    };
    for (const Case& c : cases) {
        std::string name = TempName(c.tag);
        WriteFile(name, c.bytes.data(), c.bytes.size());
        Image img = PngEncoder::New()->LoadImageFile(name.c_str());
        DeleteFileA(name.c_str());
        EXPECT_TRUE(img.IsEmpty()) << c.tag;
    }
    EXPECT_TRUE(PngEncoder::New()->LoadImageFile(TempName("missing").c_str()).IsEmpty());
    EXPECT_TRUE(PngEncoder::New()->LoadImageFile("no\\such\\folder\\x.png").IsEmpty());
    EXPECT_TRUE(PngEncoder::New()->LoadImageFile(nullptr).IsEmpty());
}

TEST(Png, LabelShowsTheImageAndAnEmptyOneShowsNothing)
{
    Ctrl::InitWin32(nullptr);
    std::vector<unsigned char> px(10 * 8 * 4);
    // Each pixel is 0, 0, 255, 255 in RGBA order: opaque blue.
    for (size_t i = 0; i < px.size(); i += 4) { px[i] = 0; px[i + 1] = 0; px[i + 2] = 255; px[i + 3] = 255; }
    std::vector<unsigned char> png = EncodePng(10, 8, px);
    Image img = PngEncoder::New()->LoadImageData(String((const char*)png.data(), (int)png.size()));
    ASSERT_FALSE(img.IsEmpty());

    TopWindow w;
    Label logo, blank;
    w.SetMinSize(Size(100, 60));
    w.Add(logo.LeftPos(0, 40).TopPos(0, 20));
    w.Add(blank.LeftPos(50, 40).TopPos(0, 20));
    logo.SetImage(img);
    blank.SetImage(Image());
    w.Open();
    // UpdateWindow paints at once, so the pixels read next show the labels.
    UpdateWindow(w.GetHWND());
    HDC dc = GetDC(w.GetHWND());
    // The 10 x 8 image sits at the left of its 40 x 20 label, centred from y 6 to 13, so (5, 10)
    // falls inside it and (30, 10) lies past its right edge.
    COLORREF inImage = GetPixel(dc, 5, 10);          // left, vertically centred
    COLORREF beside = GetPixel(dc, 30, 10);
    COLORREF inBlank = GetPixel(dc, 60, 10);
    ReleaseDC(w.GetHWND(), dc);
    EXPECT_EQ(inImage, RGB(0, 0, 255));
    EXPECT_EQ(beside, GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(inBlank, GetSysColor(COLOR_BTNFACE));
}
