/*
 * Wraps a native push button: the label, font and frame are stored with SetState and read back
 * with GetState, and SyncNative copies them onto the HWND once CreateNative has made the BUTTON
 * control. OnCommand turns BN_CLICKED into Action, but only while the button is enabled.
 */
#include "CtrlImpl.h"

namespace Upp {

Button::Button() { wantFocus_ = true; }

Button& Button::SetLabel(const char* text) { SetState(text_, text); return *this; }

String Button::GetLabel() const { return GetState(text_); }

Button& Button::SetFont(Font font) { SetState(font_, font); return *this; }

Font Button::GetFont() const { return GetState(font_); }

Button& Button::SetFrame(const CtrlFrame& frame)
{
    Ctrl::SetFrame(frame);
    return *this;
}

HWND Button::CreateNative(HWND parent, const Rect& r, int id)
{
    return CreateControl(ControlArgs(*this, "BUTTON", BS_PUSHBUTTON, parent, r, id));
}

void Button::SyncNative()
{
    Ctrl::SyncNative();
    HWND h = GetHWND();
    if (!h) return;
    bool black = GetState(frame_).kind == CtrlFrame::BLACK;
    LONG_PTR style = GetWindowLongPtrA(h, GWL_STYLE);
    // WS_BORDER is changed only when it differs from the frame kind; SWP_FRAMECHANGED is needed
    // because a style change alone does not make Windows recompute the non-client border.
    if (!!(style & WS_BORDER) != black) {
        SetWindowLongPtrA(h, GWL_STYLE, black ? style | WS_BORDER : style & ~WS_BORDER);
        SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    SyncTextAndFont(h, text_, font_, AMPERSANDS_SHOWN);   // sends no BN_CLICKED
}

bool Button::OnCommand(int code, int)
{
    if (code == BN_CLICKED) {
        if (IsEnabled()) Action();   // a disabled button takes no press, however it came
        return true;
    }
    return false;
}

} // namespace Upp
