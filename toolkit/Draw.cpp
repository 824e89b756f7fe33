/*
 * Supplies the drawing helpers: the system text colour, GDI fonts built from the system message
 * font, and images kept as premultiplied 32-bit pixels that convert to and from GDI bitmaps. The
 * pixels are stored in the byte order of a 32-bit DIB, so the conversions can copy rows directly.
 * Check-box images are drawn by the system into a bitmap and then read back into an Image. Fonts
 * and check images are made on first use and kept for the life of the process.
 */
#include "Ctrl.h"

#include <map>
#include <mutex>

namespace Upp {

Color SColorText()
{
    COLORREF c = GetSysColor(COLOR_WINDOWTEXT);
    return Color(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The system message font, the standard GUI font of Windows dialogs.
static LOGFONTA MessageFont()
{
    // If SystemParametersInfoA fails, the fallback is the LOGFONT of the stock DEFAULT_GUI_FONT.
    NONCLIENTMETRICSA ncm = {};
    ncm.cbSize = sizeof ncm;
    if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0))
        return ncm.lfMessageFont;
    LOGFONTA lf = {};
    GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    return lf;
}

HFONT Font::GetHFONT() const
{
    static std::mutex lock;
    static std::map<std::pair<int, bool>, HFONT> cache;   // lives as long as the process
    // Zoomed before the lock: the zoom's first use measures the standard
    // font, which comes through here too.
    const int pixels = height_ > 0 ? Ctrl::VertLayoutZoom(height_) : 0;
    std::lock_guard<std::mutex> g(lock);
    // Keyed by the unzoomed height and the weight. Height 0 keeps the message font's own size, so
    // each weight has one such entry.
    auto key = std::make_pair(height_, bold_);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    LOGFONTA lf = MessageFont();
    if (height_ > 0) {
        // A negative lfHeight asks for this character height in pixels. A width of 0 lets GDI pick
        // the width that matches it.
        lf.lfHeight = -pixels;
        lf.lfWidth = 0;
    }
    if (bold_) lf.lfWeight = FW_BOLD;
    HFONT f = CreateFontIndirectA(&lf);
    cache[key] = f;
    return f;
}

// ---------------------------------------------------------------- Image

Image Image::FromRGBA(int width, int height, const uint8_t* rgba)
{
    Image m;
    if (width <= 0 || height <= 0 || !rgba) return m;
    auto d = std::make_shared<Data>();
    d->w = width;
    d->h = height;
    d->px.resize((size_t)width * height);
    // Example: source bytes (200,100,50,128) become 50*128/255=25, 100*128/255=50,
    // 200*128/255=100, alpha 128: premultiplied, with red and blue swapped.
    for (size_t i = 0; i < d->px.size(); i++) {
        const uint8_t* s = rgba + i * 4;
        unsigned a = s[3];
        d->px[i] = RGBA{ (uint8_t)(s[2] * a / 255), (uint8_t)(s[1] * a / 255), (uint8_t)(s[0] * a / 255), (uint8_t)a };
    }
    m.data_ = d;
    return m;
}

Image::RGBA Image::GetPixel(int x, int y) const
{
    // An empty image or an out-of-range point gives transparent black instead of failing.
    if (!data_ || x < 0 || y < 0 || x >= data_->w || y >= data_->h) return RGBA{ 0, 0, 0, 0 };
    return data_->px[(size_t)y * data_->w + x];
}

HBITMAP Image::CreateHBITMAP() const
{
    if (!data_) return nullptr;
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = data_->w;
    // A negative height makes the DIB top-down, so its row order matches px and one memcpy fills
    // it.
    bi.bmiHeader.biHeight = -data_->h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bmp && bits) memcpy(bits, data_->px.data(), data_->px.size() * 4);
    return bmp;
}

Image Image::FromHBITMAP(HBITMAP bmp, bool hasAlpha)
{
    Image m;
    BITMAP b = {};
    if (!bmp || !GetObjectA(bmp, sizeof b, &b) || b.bmWidth <= 0 || b.bmHeight <= 0) return m;
    auto d = std::make_shared<Data>();
    d->w = b.bmWidth;
    d->h = b.bmHeight;
    d->px.resize((size_t)d->w * d->h);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = d->w;
    bi.bmiHeader.biHeight = -d->h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    HDC dc = GetDC(nullptr);
    int got = GetDIBits(dc, bmp, 0, d->h, d->px.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    // A partial read yields an empty image.
    if (got != d->h) return m;
    if (!hasAlpha)
        for (auto& p : d->px) p.a = 255;
    m.data_ = d;
    return m;
}

// ---------------------------------------------------------------- CtrlImg

// A check box drawn by the system, opaque, in the size menus use.
static Image DrawCheck(bool checked)
{
    int cx = GetSystemMetrics(SM_CXMENUCHECK), cy = GetSystemMetrics(SM_CYMENUCHECK);
    // If the metric reports 0, a 13-pixel box is used.
    if (cx <= 0) cx = 13;
    if (cy <= 0) cy = 13;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, cx, cy);
    HGDIOBJ old = SelectObject(dc, bmp);
    RECT r = { 0, 0, cx, cy };
    FillRect(dc, &r, GetSysColorBrush(COLOR_MENU));
    DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT | (checked ? DFCS_CHECKED : 0));
    // The bitmap is deselected before the DC is deleted, because GetDIBits in FromHBITMAP needs a
    // bitmap that is not selected into any DC.
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    Image m = Image::FromHBITMAP(bmp, false);
    DeleteObject(bmp);
    return m;
}

Image CtrlImg::Check0()
{
    // Drawn once, on the first call; the initialisation of a function-local static is thread-safe.
    static Image m = DrawCheck(false);
    return m;
}

Image CtrlImg::Check0p() { return Check0(); }

Image CtrlImg::Check1()
{
    static Image m = DrawCheck(true);
    return m;
}

} // namespace Upp
