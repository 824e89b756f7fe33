// Edit fields: free text and the two number fields with spin buttons.
#include "CtrlImpl.h"
#include "WineQuirks.h"

#include <cmath>

namespace Upp {

EditField::EditField() { wantFocus_ = true; }

EditField& EditField::SetText(const char* text)
{
    // Text set by code follows the same path as SetData, so it never counts as a user change.
    SetTextFromCode(text);
    return *this;
}

String EditField::GetText() const { return GetState(text_); }

void EditField::SetTextFromCode(const String& text)
{
    { StateLock g(StateMutex()); text_ = text; }
    UpdateNative();
}

EditField& EditField::SetReadOnly(bool ro) { SetState(readOnly_, ro); return *this; }

bool EditField::IsReadOnly() const { return GetState(readOnly_); }

EditField& EditField::SetFont(Font font) { SetState(font_, font); return *this; }

EditField& EditField::SetFrame(const CtrlFrame& frame)
{
    Ctrl::SetFrame(frame);
    return *this;
}

void EditField::SetData(const Value& v) { SetTextFromCode(ValueToText(v)); }

// The text is parsed on every call, giving a null Value for blank text, an error Value, or the
// parsed number, depending on the subclass's TextToValue.
Value EditField::GetData() const { return TextToValue(GetText()); }

// Returns false only when the text parses to an error. It then shows the error text and gives the
// focus back to the field so the user can correct it.
bool EditField::Accept()
{
    Value v = GetData();
    if (!v.IsError()) return true;
    Exclamation(v.GetErrorText());
    SetFocus();
    return false;
}

HWND EditField::CreateNative(HWND parent, const Rect& r, int id)
{
    // Under Wine, edit fields of different threads take turns (WineQuirks.h).
    Rect place(r.left, r.top, r.left + EditWidth(r.Width()), r.bottom);
    // EditWidth lets the spin fields keep room at the right for their button.
    CreateControlArgs args = ControlArgs(*this, "EDIT", ES_AUTOHSCROLL, parent, place, id);
    HWND h = CreateSerialEdit([&] { return CreateControl(args); });
    if (!h) return h;
    SendMessageA(h, EM_SETLIMITTEXT, 0, 0);   // no length limit
    return h;
}

void EditField::PlaceNative()
{
    HWND h = GetHWND();
    if (!h) return;
    Rect r = GetRect();
    // This uses the same width rule as creation, so a spin field and its button stay side by side
    // after a move.
    MoveWindow(h, r.left, r.top, EditWidth(r.Width()), r.Height(), TRUE);
}

void EditField::SyncNative()
{
    Ctrl::SyncNative();
    HWND h = GetHWND();
    if (!h) return;
    bool ro;
    CtrlFrame::Kind frame;
    {
        StateLock g(StateMutex());
        ro = readOnly_;
        frame = frame_.kind;
    }
    LONG_PTR ex = GetWindowLongPtrA(h, GWL_EXSTYLE);
    LONG_PTR style = GetWindowLongPtrA(h, GWL_STYLE);
    // NONE and BLACK drop the sunken client edge, and BLACK uses a thin WS_BORDER instead. Every
    // other kind gets the client edge.
    LONG_PTR wantEx = frame == CtrlFrame::NONE || frame == CtrlFrame::BLACK ? ex & ~WS_EX_CLIENTEDGE : ex | WS_EX_CLIENTEDGE;
    LONG_PTR wantStyle = frame == CtrlFrame::BLACK ? style | WS_BORDER : style & ~WS_BORDER;
    // Styles are written only when they change. SWP_FRAMECHANGED makes the window recompute its
    // frame, without which the new border would not show.
    if (wantEx != ex || wantStyle != style) {
        SetWindowLongPtrA(h, GWL_EXSTYLE, wantEx);
        SetWindowLongPtrA(h, GWL_STYLE, wantStyle);
        SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    // EM_SETREADONLY is sent only when the native style disagrees with readOnly_.
    if (!!(style & ES_READONLY) != ro) SendMessageA(h, EM_SETREADONLY, ro, 0);
    // EN_CHANGE follows our own write as well; it is not a user change.
    settingText_ = true;
    bool written = SyncTextAndFont(h, text_, font_);
    settingText_ = false;
    // The caret goes to the end, so a digit typed next follows the text.
    if (written) {
        // Example: a spin step from "9" writes "10", and the caret lands after the "0".
        int end = GetWindowTextLengthA(h);
        SendMessageA(h, EM_SETSEL, end, end);
    }
}

void EditField::UserChangedText(const String& text)
{
    { StateLock g(StateMutex()); text_ = text; }
    // The native edit already shows the typed text, so only the state is updated before Action
    // runs.
    Action();
}

// The native edit sends EN_CHANGE from inside its own window procedure: under
// Wine the action runs with the edit lock held (WineQuirks.h).
bool EditField::OnCommand(int code, int)
{
    if (code != EN_CHANGE || settingText_) return false;
    HWND h = GetHWND();
    if (!h) return false;
    String now = GetNativeText(h);
    // When the native text already matches the state, no action fires.
    if (now == GetText()) return true;
    UserChangedText(now);
    return true;
}

HBRUSH EditField::OnCtlColor(HDC dc)
{
    (void)dc;
    return nullptr;   // the system's colours (read-only fields are greyed)
}

void EditField::PasteFiltered(HWND h)
{
    // If the clipboard cannot be opened, the paste does nothing.
    if (!OpenClipboard(h)) return;
    String filtered;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        if (const char* p = (const char*)GlobalLock(data)) {
            for (; *p; ++p) {
                int c = (unsigned char)*p;
                // Characters below 32, line breaks included, are dropped. FilterChar may rewrite
                // c, and the rewritten character is kept; for example, a ',' becomes '.' in a
                // double field.
                if (c >= 32 && FilterChar(c)) filtered += (char)c;
            }
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    // Even when nothing survives the filter, this still replaces (so deletes) the current
    // selection. TRUE makes the replacement undoable.
    SendMessageA(h, EM_REPLACESEL, TRUE, (LPARAM)filtered.Begin());
}

LRESULT EditField::NativeProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, bool& handled)
{
    switch (msg) {
    case WM_CHAR: {
        int c = (int)wp;
        // handled stays false here, so the native edit still processes these keys itself.
        if (c < 32 || c == 127) return 0;   // editing keys and shortcuts
        handled = true;
        // Rejected characters are swallowed. An accepted one reaches the edit in its possibly
        // rewritten form, such as 'e' as 'E'.
        if (IsReadOnly() || !FilterChar(c)) return 0;
        return DefSubclassProc(h, WM_CHAR, (WPARAM)c, lp);
    }
    case WM_PASTE:
        // For a read-only field, handled stays false and the native edit receives the paste.
        if (IsReadOnly()) return 0;
        handled = true;
        PasteFiltered(h);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
        // A field that takes no focus ignores clicks as well.
        if (!IsWantFocus()) handled = true;
        // A field that wants focus lets the native edit see the click.
        return 0;
    }
    return 0;
}

// ---------------------------------------------------------------- spin fields

static int SpinWidth() { return GetSystemMetrics(SM_CXVSCROLL); }

int EditSpinBase::EditWidth(int width) const
{
    // Example: a width of 80 with a 17-pixel spin gives 63; a width narrower than the spin gives
    // 0.
    int w = width - SpinWidth();
    return w > 0 ? w : 0;
}

EditSpinBase::~EditSpinBase() { DestroySpin(); }

HWND EditSpinBase::GetSpinHWND() const { return GetState(spin_); }

// The handle is taken out under the lock, so no other caller can destroy it twice. DestroyWindow
// only works on the creating thread's windows, so on any other thread only the property is
// removed.
void EditSpinBase::DestroySpin()
{
    HWND s;
    {
        StateLock g(StateMutex());
        s = spin_;
        spin_ = nullptr;
    }
    if (s) {
        RemovePropA(s, CTRL_PROP);
        if (GetWindowThreadProcessId(s, nullptr) == GetCurrentThreadId()) DestroyWindow(s);
    }
}

void EditSpinBase::DetachExtra()
{
    HWND s;
    {
        StateLock g(StateMutex());
        s = spin_;
        spin_ = nullptr;
    }
    // Unlike DestroySpin, this only unlinks the spin from this object.
    if (s) RemovePropA(s, CTRL_PROP);   // dies with the parent window
}

HWND EditSpinBase::CreateNative(HWND parent, const Rect& r, int id)
{
    HWND h = EditField::CreateNative(parent, r, id);
    if (!h) return h;
    // Beside the field; SyncNative gives it the field's state.
    CreateControlArgs a;
    a.parent = parent;
    a.className = UPDOWN_CLASSA;
    // The spin takes the rightmost SpinWidth pixels of the full rectangle that the field's
    // EditWidth left free.
    a.rect = Rect(r.right - SpinWidth(), r.top, r.right, r.bottom);
    a.visible = IsShown();
    HWND s = CreateControl(a);
    if (s) {
        // No buddy: the field formats its own text. The position stays in the
        // middle of the range, so every click reports a step.
        SendMessageA(s, UDM_SETRANGE32, 0, 100);
        SendMessageA(s, UDM_SETPOS32, 0, 50);
        SetPropA(s, CTRL_PROP, this);
        // Passing h as the insert-after window puts the spin right after the field in the sibling
        // z-order.
        SetWindowPos(s, h, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    {
        StateLock g(StateMutex());
        // This is stored even when null; a field whose spin failed to create works without one.
        spin_ = s;
    }
    return h;
}

void EditSpinBase::PlaceNative()
{
    EditField::PlaceNative();
    HWND s;
    { StateLock g(StateMutex()); s = spin_; }
    if (!s) return;
    Rect r = GetRect();
    MoveWindow(s, r.right - SpinWidth(), r.top, SpinWidth(), r.Height(), TRUE);
}

void EditSpinBase::SyncNative()
{
    EditField::SyncNative();
    HWND s;
    bool en, vis, ro;
    {
        StateLock g(StateMutex());
        s = spin_;
        en = enabled_;
        vis = visible_;
        ro = readOnly_;
    }
    if (!s) return;
    // The spin is disabled when the field is disabled or read-only.
    if (!!IsWindowEnabled(s) != (en && !ro)) EnableWindow(s, en && !ro);
    // SW_SHOWNA shows the spin without activating it.
    if (!!IsWindowVisible(s) != vis) ShowWindow(s, vis ? SW_SHOWNA : SW_HIDE);
}

// SetTextFromCode syncs with settingText_ raised, so the resulting EN_CHANGE does not fire a
// second Action.
void EditSpinBase::SpinStep(int direction)
{
    SetTextFromCode(StepText(direction));
    Action();
}

LRESULT EditSpinBase::OnNotify(NMHDR* hdr, bool& handled)
{
    if (hdr->code != UDN_DELTAPOS) return 0;
    NMUPDOWN* n = (NMUPDOWN*)hdr;
    handled = true;
    // Only the sign of iDelta matters: each notification moves one step.
    if (n->iDelta != 0 && IsEnabled() && !IsReadOnly()) SpinStep(n->iDelta > 0 ? 1 : -1);
    return 1;   // keep the up-down's own position
}

LRESULT EditSpinBase::NativeProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, bool& handled)
{
    // The Up and Down keys step like spin clicks, and in a read-only field they are swallowed.
    if (msg == WM_KEYDOWN && (wp == VK_UP || wp == VK_DOWN)) {
        handled = true;
        if (!IsReadOnly()) SpinStep(wp == VK_UP ? 1 : -1);
        return 0;
    }
    return EditField::NativeProc(h, msg, wp, lp, handled);
}

// ---------------------------------------------------------------- EditIntSpin

EditIntSpin& EditIntSpin::Min(int min) { StateLock g(StateMutex()); min_ = min; return *this; }
EditIntSpin& EditIntSpin::Max(int max) { StateLock g(StateMutex()); max_ = max; return *this; }
int EditIntSpin::GetMin() const { return GetState(min_); }
int EditIntSpin::GetMax() const { return GetState(max_); }

// Text made only of characters up to ' ' counts as blank and gives a null Value. Otherwise, "abc"
// gives "Invalid number !", and "150" with a max of 100 gives the range error.
Value EditIntSpin::TextToValue(const String& text) const
{
    bool blank = true;
    for (int i = 0; i < text.GetLength(); i++)
        if (text[i] > ' ') blank = false;
    if (blank) return Value();
    long long x;
    // ScanIntText caps long numbers at 10^12, so a very long digit string fails the range check
    // instead of failing to parse.
    if (!ScanIntText(text, x)) return Value::Error("Invalid number !");
    int mn = GetMin(), mx = GetMax();
    if (x < mn || x > mx) {
        char msg[96];
        snprintf(msg, sizeof msg, "Number must be between %d and %d.", mn, mx);
        return Value::Error(msg);
    }
    // x lies within min and max here, so the cast keeps its value.
    return Value((int)x);
}

String EditIntSpin::ValueToText(const Value& v) const { return AsString((int)v); }

bool EditIntSpin::FilterChar(int& c) const
{
    if (c >= '0' && c <= '9') return true;
    // '+' and '-' are accepted only when the range allows negatives; with a min of 0, both are
    // refused.
    return (c == '+' || c == '-') && GetMin() < 0;
}

String EditIntSpin::StepText(int direction) const
{
    Value v = GetData();
    // Blank or invalid text starts from 0. For example, Up in an empty field with a min of 5 gives
    // 1, which is clamped to 5.
    long long x = v.IsError() || v.IsNull() ? 0 : (int)v;
    x += direction;
    long long mn = GetMin(), mx = GetMax();
    if (x < mn) x = mn;
    if (x > mx) x = mx;
    return AsString((int)x);
}

// ---------------------------------------------------------------- EditDoubleSpin

EditDoubleSpin& EditDoubleSpin::Min(double min) { StateLock g(StateMutex()); min_ = min; return *this; }
EditDoubleSpin& EditDoubleSpin::Max(double max) { StateLock g(StateMutex()); max_ = max; return *this; }
EditDoubleSpin& EditDoubleSpin::Step(double step) { StateLock g(StateMutex()); step_ = step; return *this; }
double EditDoubleSpin::GetMin() const { return GetState(min_); }
double EditDoubleSpin::GetMax() const { return GetState(max_); }
double EditDoubleSpin::GetStep() const { return GetState(step_); }

Value EditDoubleSpin::TextToValue(const String& text) const
{
    bool blank = true;
    for (int i = 0; i < text.GetLength(); i++)
        if (text[i] > ' ') blank = false;
    if (blank) return Value();
    double x;
    if (!ScanDoubleText(text, x)) return Value::Error("Invalid number !");
    double mn = GetMin(), mx = GetMax();
    // A null limit means that side is unbounded.
    bool below = !IsNull(mn) && x < mn;
    bool above = !IsNull(mx) && x > mx;
    if (below || above) {
        // With only a min set, the message names just that min. With a max set, it names both
        // limits, and when the min is null a fixed literal stands in as the lower bound.
        String msg = IsNull(mx) ? "Number must not be less than " + AsString(mn) + "."
                                : "Number must be between " + AsString(IsNull(mn) ? -1.7976931348623157e308 : mn) +
                                      " and " + AsString(mx) + ".";
        return Value::Error(msg);
    }
    return Value(x);
}

String EditDoubleSpin::ValueToText(const Value& v) const { return AsString((double)v); }

bool EditDoubleSpin::FilterChar(int& c) const
{
    if (c >= '0' && c <= '9') return true;
    // Rewriting through the reference means both typed and pasted text use '.' and 'E'. Signs and
    // exponents are accepted regardless of range.
    if (c == ',') c = '.';
    if (c == 'e') c = 'E';
    return c == '.' || c == 'E' || c == '+' || c == '-';
}

String EditDoubleSpin::StepText(int direction) const
{
    Value v = GetData();
    double x = v.IsError() || v.IsNull() ? 0 : (double)v;
    // Example: "1.5" with a step of 0.5 and Up gives 2; null limits skip the clamping below.
    x += direction * GetStep();
    double mn = GetMin(), mx = GetMax();
    if (!IsNull(mn) && x < mn) x = mn;
    if (!IsNull(mx) && x > mx) x = mx;
    return AsString(x);
}

} // namespace Upp
