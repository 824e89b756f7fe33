// Geometry, colours, fonts and images.
#pragma once
#include "Core.h"

#include <cstdint>

namespace Upp {

struct Size {
    int cx = 0, cy = 0;
    Size() {}
    Size(int cx, int cy) : cx(cx), cy(cy) {}
    friend bool operator==(Size a, Size b) { return a.cx == b.cx && a.cy == b.cy; }
    friend bool operator!=(Size a, Size b) { return !(a == b); }
};

struct Point {
    int x = 0, y = 0;
    Point() {}
    Point(int x, int y) : x(x), y(y) {}
};

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    Rect() {}
    Rect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
    Rect(Size sz) : right(sz.cx), bottom(sz.cy) {}
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    Size GetSize() const { return Size(Width(), Height()); }
    friend bool operator==(const Rect& a, const Rect& b)
    { return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom; }
};

// ---------------------------------------------------------------- Color
// An RGB colour, or Null (the control's default).
class Color {
public:
    Color() {}
    Color(const Nuller&) {}
    Color(int r, int g, int b) : null_(false), rgb_(RGB(r, g, b)) {}
    bool IsNullInstance() const { return null_; }
    int GetR() const { return GetRValue(rgb_); }
    int GetG() const { return GetGValue(rgb_); }
    int GetB() const { return GetBValue(rgb_); }
    COLORREF GetColorRef() const { return rgb_; }
    friend bool operator==(Color a, Color b) { return a.null_ == b.null_ && (a.null_ || a.rgb_ == b.rgb_); }
    friend bool operator!=(Color a, Color b) { return !(a == b); }

private:
    bool null_ = true;
    COLORREF rgb_ = 0;
};
inline bool IsNull(Color c) { return c.IsNullInstance(); }

inline Color Black() { return Color(0, 0, 0); }
inline Color White() { return Color(255, 255, 255); }
inline Color Red() { return Color(128, 0, 0); }
inline Color Green() { return Color(0, 128, 0); }
inline Color Blue() { return Color(0, 0, 128); }
inline Color LtRed() { return Color(255, 0, 0); }
inline Color SLtRed() { return Color(255, 0, 0); }
// The default text colour (COLOR_WINDOWTEXT).
Color SColorText();

// ---------------------------------------------------------------- Font
// The standard GUI font (the system message font) at its default height, or
// at a given pixel height scaled by the vertical layout zoom; optionally bold.
class Font {
public:
    Font() {}
    Font& Height(int h) { height_ = h; return *this; }
    Font& Bold(bool b = true) { bold_ = b; return *this; }
    int GetHeight() const { return height_; }    // 0: the standard height
    bool IsBold() const { return bold_; }
    // A shared GDI font for this description; never to be deleted by callers.
    HFONT GetHFONT() const;
    friend bool operator==(const Font& a, const Font& b) { return a.height_ == b.height_ && a.bold_ == b.bold_; }

private:
    int height_ = 0;
    bool bold_ = false;
};

inline Font StdFont() { return Font(); }
inline Font StdFont(int height) { return Font().Height(height); }

// ---------------------------------------------------------------- Image
// Empty, or a bitmap of premultiplied BGRA pixels (with alpha). Copies share
// the immutable pixels.
class Image {
public:
    struct RGBA { uint8_t b, g, r, a; };

    Image() {}
    Image(const Nuller&) {}
    // From straight (not premultiplied) RGBA rows, top row first.
    static Image FromRGBA(int width, int height, const uint8_t* rgba);

    bool IsEmpty() const { return !data_; }
    int GetWidth() const { return data_ ? data_->w : 0; }
    int GetHeight() const { return data_ ? data_->h : 0; }
    Size GetSize() const { return Size(GetWidth(), GetHeight()); }
    // Premultiplied pixel at x, y (transparent black outside).
    RGBA GetPixel(int x, int y) const;
    // A new 32-bit top-down DIB section with premultiplied alpha (caller deletes).
    HBITMAP CreateHBITMAP() const;
    // From a 32-bit DIB section (premultiplied alpha) or a plain bitmap (opaque).
    static Image FromHBITMAP(HBITMAP bmp, bool hasAlpha);

private:
    struct Data { int w = 0, h = 0; std::vector<RGBA> px; };
    std::shared_ptr<const Data> data_;
};
inline bool IsNull(const Image& m) { return m.IsEmpty(); }

// Check-box pictures used in menus.
struct CtrlImg {
    static Image Check0();   // clear
    static Image Check0p();  // clear (menu variant)
    static Image Check1();   // set
};

// ---------------------------------------------------------------- image files
class ImageEncoder {
public:
    virtual ~ImageEncoder() {}
    // The image in the file; an empty Image when the file is missing, cannot
    // be read or is not of the encoder's format. Never shows anything.
    virtual Image LoadImageFile(const char* path) = 0;
    // The same for bytes held in memory.
    virtual Image LoadImageData(const String& data) = 0;
};

// PNG through libpng.
class PngEncoder : public ImageEncoder {
public:
    static One<ImageEncoder> New() { return One<ImageEncoder>(new PngEncoder); }
    Image LoadImageFile(const char* path) override;
    Image LoadImageData(const String& data) override;
};

} // namespace Upp
