#include "CtrlImpl.h"

namespace Upp {

SliderCtrl::SliderCtrl() { wantFocus_ = true; }

SliderCtrl& SliderCtrl::MinMax(int min, int max)
{
    {
        StateLock g(StateMutex());
        min_ = min;
        max_ = max;
        if (value_ < min_) value_ = min_;
        if (value_ > max_) value_ = max_;
    }
    UpdateNative();
    return *this;
}

int SliderCtrl::GetMin() const { return GetState(min_); }
int SliderCtrl::GetMax() const { return GetState(max_); }

void SliderCtrl::SetData(const Value& v)
{
    int x = (int)v;
    {
        StateLock g(StateMutex());
        if (IsNull(x)) x = min_;
        value_ = x < min_ ? min_ : x > max_ ? max_ : x;
    }
    UpdateNative();
}

Value SliderCtrl::GetData() const { return GetState(value_); }

HWND SliderCtrl::CreateNative(HWND parent, const Rect& r, int id)
{
    HWND h = CreateControl(ControlArgs(*this, TRACKBAR_CLASSA, TBS_HORZ | TBS_NOTICKS, parent, r, id));
    if (h) {
        // One step per click beside the thumb and per arrow key.
        SendMessageA(h, TBM_SETPAGESIZE, 0, 1);
        SendMessageA(h, TBM_SETLINESIZE, 0, 1);
    }
    return h;
}

void SliderCtrl::SyncNative()
{
    Ctrl::SyncNative();
    HWND h = GetHWND();
    if (!h) return;
    int mn, mx, v;
    {
        StateLock g(StateMutex());
        mn = min_;
        mx = max_;
        v = value_;
    }
    if ((int)SendMessageA(h, TBM_GETRANGEMIN, 0, 0) != mn) SendMessageA(h, TBM_SETRANGEMIN, TRUE, mn);
    if ((int)SendMessageA(h, TBM_GETRANGEMAX, 0, 0) != mx) SendMessageA(h, TBM_SETRANGEMAX, TRUE, mx);
    if ((int)SendMessageA(h, TBM_GETPOS, 0, 0) != v) SendMessageA(h, TBM_SETPOS, TRUE, v);   // no notification
}

void SliderCtrl::OnScroll(int)
{
    HWND h = GetHWND();
    if (!h) return;
    int pos = (int)SendMessageA(h, TBM_GETPOS, 0, 0);
    bool changed;
    {
        StateLock g(StateMutex());
        changed = pos != value_;
        value_ = pos;
    }
    // Only a change of the value counts: a drag over several values sends
    // the value reached, a press at an end sends nothing.
    if (changed) Action();
}

} // namespace Upp
