// Texts: StaticText/Label (STATIC) and LabelBox (group box).
#include "CtrlImpl.h"

namespace Upp {

StaticText& StaticText::SetText(const char* text) { SetState(text_, text); return *this; }

String StaticText::GetText() const { return GetState(text_); }

StaticText& StaticText::SetFont(Font font) { SetState(font_, font); return *this; }

Font StaticText::GetFont() const { return GetState(font_); }

StaticText& StaticText::SetInk(Color ink) { SetState(ink_, ink); return *this; }

Color StaticText::GetInk() const { return GetState(ink_); }

StaticText& StaticText::SetAlign(int align) { SetState(align_, align); return *this; }

StaticText& StaticText::SetImage(const Image& img) { SetState(image_, img); return *this; }

Image StaticText::GetImage() const { return GetState(image_); }

// An image makes the static owner-drawn, so OnDrawItem paints both image and text; otherwise the
// alignment picks the text style, anything but centre or right giving left.
static DWORD StaticStyle(int align, bool image)
{
    if (image) return SS_OWNERDRAW;
    DWORD a = align == ALIGN_CENTER ? SS_CENTER : align == ALIGN_RIGHT ? SS_RIGHT : SS_LEFT;
    // No access letters; one line, vertically centred.
    return a | SS_NOPREFIX | SS_CENTERIMAGE;
}

HWND StaticText::CreateNative(HWND parent, const Rect& r, int id)
{
    // Created with a plain left style; the first SyncNative swaps in the style chosen from the
    // alignment and image.
    return CreateControl(ControlArgs(*this, "STATIC", SS_LEFT | SS_NOPREFIX, parent, r, id));
}

void StaticText::SyncNative()
{
    Ctrl::SyncNative();
    HWND h = GetHWND();
    if (!h) return;
    int align;
    bool image;
    {
        StateLock g(StateMutex());
        align = align_;
        image = !image_.IsEmpty();
    }
    LONG_PTR style = GetWindowLongPtrA(h, GWL_STYLE);
    // Only the type, prefix and centring bits are replaced, and other style bits are kept; e.g.
    // removing the image drops SS_OWNERDRAW (inside SS_TYPEMASK) and sets the text style again.
    // The style is written only when it differs.
    LONG_PTR want = (style & ~(LONG_PTR)(SS_TYPEMASK | SS_NOPREFIX | SS_CENTERIMAGE)) | StaticStyle(align, image);
    if (want != style) SetWindowLongPtrA(h, GWL_STYLE, want);
    SyncTextAndFont(h, text_, font_);
    InvalidateRect(h, nullptr, TRUE);   // ink or image may have changed
}

HBRUSH StaticText::OnCtlColor(HDC dc)
{
    Color ink = GetInk();
    // Null ink falls back to the system window-text colour; the transparent mode lets the
    // button-face brush returned below show behind the text.
    SetTextColor(dc, IsNull(ink) ? GetSysColor(COLOR_WINDOWTEXT) : ink.GetColorRef());
    SetBkMode(dc, TRANSPARENT);
    return GetSysColorBrush(COLOR_BTNFACE);
}

// The state is copied under the lock and painted after it is released, so drawing never holds the
// lock.
bool StaticText::OnDrawItem(DRAWITEMSTRUCT* d)
{
    Image img;
    String text;
    Font font;
    Color ink;
    {
        StateLock g(StateMutex());
        img = image_;
        text = text_;
        font = font_;
        ink = ink_;
    }
    RECT rc = d->rcItem;
    FillRect(d->hDC, &rc, GetSysColorBrush(COLOR_BTNFACE));
    int x = rc.left;
    if (!img.IsEmpty()) {
        // Natural size at the left, vertically centred, alpha respected.
        HBITMAP bmp = img.CreateHBITMAP();
        HDC mem = CreateCompatibleDC(d->hDC);
        HGDIOBJ old = SelectObject(mem, bmp);
        int w = img.GetWidth(), h = img.GetHeight();
        // Centres vertically: a 30-pixel item with a 16-pixel image gives y = top + 7.
        int y = rc.top + ((rc.bottom - rc.top) - h) / 2;
        BLENDFUNCTION bf = { AC_SRC_OVER, 0, 255, AC_SRC_ALPHA };
        AlphaBlend(d->hDC, x, y, w, h, mem, 0, 0, w, h, bf);
        // The old bitmap goes back into the memory DC before the DC and the bitmap are deleted.
        SelectObject(mem, old);
        DeleteDC(mem);
        DeleteObject(bmp);
        x += w;
    }
    if (!text.IsEmpty()) {
        HGDIOBJ oldf = SelectObject(d->hDC, font.GetHFONT());
        SetTextColor(d->hDC, IsNull(ink) ? GetSysColor(COLOR_WINDOWTEXT) : ink.GetColorRef());
        SetBkMode(d->hDC, TRANSPARENT);
        RECT tr = { x, rc.top, rc.right, rc.bottom };
        // Alignment is not applied here: the text starts just right of the image, on one
        // vertically centred line, with '&' shown literally.
        DrawTextA(d->hDC, text, text.GetLength(), &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(d->hDC, oldf);
    }
    return true;
}

// ---------------------------------------------------------------- LabelBox

LabelBox& LabelBox::SetLabel(const char* text) { SetState(text_, text); return *this; }

String LabelBox::GetLabel() const { return GetState(text_); }

LabelBox& LabelBox::SetFont(Font font) { SetState(font_, font); return *this; }

HWND LabelBox::CreateNative(HWND parent, const Rect& r, int id)
{
    CreateControlArgs a = ControlArgs(*this, "BUTTON", BS_GROUPBOX, parent, r, id);
    // Transparent, so the sibling controls inside the frame paint before it and show through its
    // unpainted interior.
    a.exStyle = WS_EX_TRANSPARENT;
    return CreateControl(a);
}

void LabelBox::SyncNative()
{
    Ctrl::SyncNative();
    HWND h = GetHWND();
    if (!h) return;
    SyncTextAndFont(h, text_, font_, AMPERSANDS_SHOWN);
}

} // namespace Upp
