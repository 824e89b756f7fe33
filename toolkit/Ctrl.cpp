/*
 * Binds toolkit controls to native Win32 windows, builds and tears down their window trees, works
 * out each control's rectangle from its logical position, and routes the notifications a container
 * window receives back to the child control they concern. Control state is read and written under
 * the one StateMutex, and native calls are made after the lock is released, from a copy taken
 * under it. CtrlFromHWND, backed by a process-local map and the CTRL_PROP window property, is how
 * every window procedure finds its control. CreateTree publishes a window and its owner thread
 * before the first SyncNative, and DetachTree clears them before the window is destroyed, so
 * refreshes from other threads only reach live windows.
 */
#include "CtrlImpl.h"

#include <unordered_map>

namespace Upp {

// The state fields this file reads and writes under StateLock (hwnd_, ownerThread_, syncPending_,
// pos_ and the flags) all share this single mutex; as a function-local static it exists before any
// control first uses it.
std::mutex& StateMutex()
{
    static std::mutex m;
    return m;
}

const char* const UPP_WINDOW_CLASS = "UppWindow";
const char* const CTRL_PROP = "UppCtrl";

static HINSTANCE appInstance = nullptr;
static std::once_flag win32Once;

// appInstance stays null unless InitWin32 was given a non-null instance; the handle of the
// executable is used otherwise.
HINSTANCE AppInstance() { return appInstance ? appInstance : GetModuleHandleA(nullptr); }

LRESULT CALLBACK UppWindowProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);

void EnsureWin32()
{
    // call_once lets whichever thread creates the first window register the class; any other
    // thread that arrives at the same time waits until it is done.
    std::call_once(win32Once, [] {
        INITCOMMONCONTROLSEX icc = { sizeof icc, ICC_LISTVIEW_CLASSES | ICC_TAB_CLASSES | ICC_BAR_CLASSES |
                                                 ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES };
        InitCommonControlsEx(&icc);
        WNDCLASSEXA wc = {};
        wc.cbSize = sizeof wc;
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = UppWindowProc;
        wc.hInstance = AppInstance();
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        // Win32 takes a system colour as a class brush in the form index plus one.
        wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
        wc.lpszClassName = UPP_WINDOW_CLASS;
        wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
        RegisterClassExA(&wc);
    });
}

void Ctrl::InitWin32(HINSTANCE hinstance)
{
    // A null hinstance keeps whatever instance was set before.
    if (hinstance) appInstance = hinstance;
    EnsureWin32();
}

void Ctrl::ExitWin32() {}

// Windows bound to their controls, as the CTRL_PROP property also records.
// Reading a window property is a call to the Wine server, and the owner of a
// list asks once per cell it paints: this process-local copy answers without
// one. An entry lives from binding until unbinding or the window's last
// message, so a window handle used again later never finds a dead control.
static std::mutex& BoundLock()
{
    static std::mutex m;
    return m;
}

static std::unordered_map<HWND, Ctrl*>& Bound()
{
    static std::unordered_map<HWND, Ctrl*> bound;
    return bound;
}

// The property is set before the map entry; CtrlFromHWND falls back to the property, so a lookup
// between the two steps still finds the control.
static void BindCtrl(HWND h, Ctrl* c)
{
    SetPropA(h, CTRL_PROP, c);
    std::lock_guard<std::mutex> g(BoundLock());
    Bound()[h] = c;
}

// The map entry goes first, and the property right after it.
static void UnbindCtrl(HWND h)
{
    {
        std::lock_guard<std::mutex> g(BoundLock());
        Bound().erase(h);
    }
    RemovePropA(h, CTRL_PROP);
}

// The map answers for every window bound here. The property is only read for windows that are not
// in the map, and a null handle gives null without either lookup.
Ctrl* CtrlFromHWND(HWND h)
{
    if (!h) return nullptr;
    {
        std::lock_guard<std::mutex> g(BoundLock());
        auto it = Bound().find(h);
        if (it != Bound().end()) return it->second;
    }
    return static_cast<Ctrl*>(GetPropA(h, CTRL_PROP));   // bound elsewhere (a spin button)
}

// Doubles each '&', so "A&B" becomes "A&&B", which a static or button shows as a literal ampersand
// rather than as a mnemonic underline.
String EscapeAmpersands(const String& s)
{
    String r;
    for (int i = 0; i < s.GetLength(); i++) {
        if (s[i] == '&') r += '&';
        r += (char)s[i];
    }
    return r;
}

// The buffer holds n + 1 bytes for the terminator. It is then cut to the count actually copied,
// because the text may have shrunk since its length was read; a failed read gives "".
String GetNativeText(HWND h)
{
    int n = GetWindowTextLengthA(h);
    std::string buf((size_t)n + 1, '\0');
    int got = GetWindowTextA(h, &buf[0], n + 1);
    buf.resize(got > 0 ? (size_t)got : 0);
    return String(buf);
}

static void SetNativeFont(HWND h, HFONT f) { SendMessageA(h, WM_SETFONT, (WPARAM)f, TRUE); }

// Visibility, enabled state and tab stop are folded into the style. The id travels in the HMENU
// slot, which Windows uses as the child id for a WS_CHILD window. The font is only set when one is
// given.
HWND CreateControl(const CreateControlArgs& a)
{
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | (a.visible ? WS_VISIBLE : 0) | (a.enabled ? 0 : WS_DISABLED) |
                  (a.tabStop ? WS_TABSTOP : 0) | a.style;
    HWND h = CreateWindowExA(a.exStyle, a.className, "", style, a.rect.left, a.rect.top, a.rect.Width(),
                             a.rect.Height(), a.parent, (HMENU)(INT_PTR)a.id, AppInstance(), a.createParam);
    if (h && a.font) SetNativeFont(h, a.font);
    return h;
}

CreateControlArgs ControlArgs(const Ctrl& c, const char* className, DWORD style, HWND parent, const Rect& r, int id)
{
    CreateControlArgs a;
    a.parent = parent;
    a.className = className;
    a.rect = r;
    a.id = id;
    a.style = style;
    a.visible = c.IsShown();
    a.enabled = c.IsEnabled();
    a.tabStop = c.IsWantFocus();
    return a;
}

// Text and font are copied under the lock and applied without it. The font is only sent when it
// differs from the window's current one. The result is true only when the window's text actually
// had to change, so an unchanged caption costs no SetWindowText.
bool SyncTextAndFont(HWND h, const String& text, const Font& font, CaptionForm form)
{
    String t;
    Font f;
    {
        StateLock g(StateMutex());
        t = form == AMPERSANDS_SHOWN ? EscapeAmpersands(text) : text;
        f = font;
    }
    if ((HFONT)SendMessageA(h, WM_GETFONT, 0, 0) != f.GetHFONT()) SetNativeFont(h, f.GetHFONT());
    if (GetNativeText(h) == t) return false;
    SetWindowTextA(h, t);
    return true;
}

// ---------------------------------------------------------------- layout zoom

// Layouts are drawn 1:1 against Windows' 8-point dialog font at 96 DPI,
// whose average character is 6 pixels wide and 13 high. They scale with the
// standard font the way Windows scales its own dialogs, horizontally by its
// width and vertically by its height: a font as high but wider (Wine's) needs
// wider controls for the same captions.
static const int REF_CX = 6;
static const int REF_CY = 13;

struct Zoom {
    int cx = REF_CX, cy = REF_CY;
};

// Averages the width of the 52 ASCII letters in the standard font, rounded: an extent of 364 gives
// (364 + 26) / 52 = 7. If measuring fails, or the extent is under 26 (which would round to 0), the
// reference 6 by 13 is kept.
static Zoom MeasureStdFont()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, StdFont().GetHFONT());
    TEXTMETRICA tm = {};
    SIZE ext = {};
    bool ok = GetTextMetricsA(dc, &tm) && GetTextExtentPoint32A(dc, letters, 52, &ext);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    Zoom z;
    if (ok && ext.cx >= 26 && tm.tmHeight > 0) {
        z.cx = (ext.cx + 26) / 52;   // the average width, rounded
        z.cy = tm.tmHeight;
    }
    return z;
}

static const Zoom& StdFontZoom()
{
    // Measured once, on first use; later changes to the standard font do not rescale layouts.
    static const Zoom z = MeasureStdFont();
    return z;
}

// MulDiv rounds the result: with a measured width of 7, a 60-pixel layout width becomes MulDiv(60,
// 7, 6) = 70.
int Ctrl::HorzLayoutZoom(int cx) { return MulDiv(cx, StdFontZoom().cx, REF_CX); }
int Ctrl::VertLayoutZoom(int cy) { return MulDiv(cy, StdFontZoom().cy, REF_CY); }
Size Ctrl::LayoutZoom(int cx, int cy) { return Size(HorzLayoutZoom(cx), VertLayoutZoom(cy)); }

// ---------------------------------------------------------------- frames

const CtrlFrame& NullFrame() { static const CtrlFrame f{ CtrlFrame::NONE }; return f; }
const CtrlFrame& BlackFrame() { static const CtrlFrame f{ CtrlFrame::BLACK }; return f; }
const CtrlFrame& InsetFrame() { static const CtrlFrame f{ CtrlFrame::INSET }; return f; }
const CtrlFrame& DefaultFrame() { static const CtrlFrame f{ CtrlFrame::DEFAULT }; return f; }

// ---------------------------------------------------------------- Ctrl

Ctrl::Ctrl() {}

// The window handle and owner thread are copied under the lock. On the owner thread the whole tree
// is destroyed at once. From another thread the window is unbound first, so its messages no longer
// reach this object, and WM_CLOSE is posted to the owner.
Ctrl::~Ctrl()
{
    HWND h;
    DWORD owner;
    {
        StateLock g(StateMutex());
        h = hwnd_;
        owner = ownerThread_;
    }
    if (h) {
        if (owner == GetCurrentThreadId())
            DestroyTree();
        else {
            // Another thread owns the window: cut it loose from this object and
            // let its owner destroy it.
            UnbindCtrl(h);
            PostMessageA(h, WM_CLOSE, 0, 0);
        }
    }
    // Children are orphaned so that their own later Remove does not touch this object's list once
    // it has gone.
    for (Ctrl* c : children_) c->parent_ = nullptr;
    children_.clear();
    Remove();
}

static int ScaleX(int v, bool zoom) { return zoom ? Ctrl::HorzLayoutZoom(v) : v; }
static int ScaleY(int v, bool zoom) { return zoom ? Ctrl::VertLayoutZoom(v) : v; }

// The Z forms scale both numbers by the layout zoom before storing them: horizontal values by
// width, vertical values by height.
Ctrl& Ctrl::LeftPosZ(int x, int w) { return LeftPos(ScaleX(x, true), ScaleX(w, true)); }
Ctrl& Ctrl::TopPosZ(int y, int h) { return TopPos(ScaleY(y, true), ScaleY(h, true)); }
Ctrl& Ctrl::HSizePosZ(int l, int r) { return HSizePos(ScaleX(l, true), ScaleX(r, true)); }
Ctrl& Ctrl::HCenterPosZ(int w, int o) { return HCenterPos(ScaleX(w, true), ScaleX(o, true)); }
Ctrl& Ctrl::VSizePosZ(int t, int b) { return SetAxisPos(VERT, LogPos::STRETCH, ScaleY(t, true), ScaleY(b, true)); }
Ctrl& Ctrl::VCenterPosZ(int h, int o) { return SetAxisPos(VERT, LogPos::CENTER, ScaleY(h, true), ScaleY(o, true)); }
Ctrl& Ctrl::LeftPos(int x, int w) { return SetAxisPos(HORZ, LogPos::FIXED, x, w); }
Ctrl& Ctrl::TopPos(int y, int h) { return SetAxisPos(VERT, LogPos::FIXED, y, h); }
Ctrl& Ctrl::HSizePos(int l, int r) { return SetAxisPos(HORZ, LogPos::STRETCH, l, r); }
Ctrl& Ctrl::HCenterPos(int w, int o) { return SetAxisPos(HORZ, LogPos::CENTER, w, o); }

// The meaning of a and b depends on kind. FIXED stores position and size, STRETCH stores the near
// and far margins, and CENTER stores size and offset from the centre. GetRect decodes them the
// same way, and UpdateNative then refreshes the native window.
Ctrl& Ctrl::SetAxisPos(Axis axis, LogPos::Kind kind, int a, int b)
{
    {
        StateLock g(StateMutex());
        (axis == HORZ ? pos_.hk : pos_.vk) = kind;
        (axis == HORZ ? pos_.h1 : pos_.v1) = a;
        (axis == HORZ ? pos_.h2 : pos_.v2) = b;
    }
    UpdateNative();
    return *this;
}

Ctrl& Ctrl::SetRect(int x, int y, int w, int h)
{
    {
        StateLock g(StateMutex());
        pos_.hk = pos_.vk = LogPos::FIXED;
        pos_.h1 = x; pos_.h2 = w;
        pos_.v1 = y; pos_.v2 = h;
    }
    UpdateNative();
    return *this;
}

// A TopWindow parent is measured by its native client area, or by its minimum size while it has no
// window. Any other parent is measured by its own computed rectangle. Without a parent the result
// is a default Size.
Size Ctrl::ParentClientSize() const
{
    if (!parent_) return Size();
    if (auto* top = dynamic_cast<const TopWindow*>(parent_)) {
        HWND h = top->GetHWND();
        RECT rc;
        if (h && GetClientRect(h, &rc)) return Size(rc.right, rc.bottom);
        Size sz = top->GetMinSize();
        return sz;
    }
    return parent_->GetRect().GetSize();
}

// Example: STRETCH with h1 = 10 and h2 = 20 in a 300-pixel parent gives x = 10, w = 270. CENTER
// with h1 = 100 and h2 = 0 gives w = 100, x = 100. The parent is only measured when an axis is not
// FIXED, and negative sizes are clamped to 0.
Rect Ctrl::GetRect() const
{
    LogPos p;
    {
        StateLock g(StateMutex());
        p = pos_;
    }
    Size ps;
    if (p.hk != LogPos::FIXED || p.vk != LogPos::FIXED) ps = ParentClientSize();
    int x, w, y, h;
    switch (p.hk) {
    case LogPos::STRETCH: x = p.h1; w = ps.cx - p.h1 - p.h2; break;
    case LogPos::CENTER: w = p.h1; x = (ps.cx - w) / 2 + p.h2; break;
    default: x = p.h1; w = p.h2; break;
    }
    switch (p.vk) {
    case LogPos::STRETCH: y = p.v1; h = ps.cy - p.v1 - p.v2; break;
    case LogPos::CENTER: h = p.v1; y = (ps.cy - h) / 2 + p.v2; break;
    default: y = p.v1; h = p.v2; break;
    }
    if (w < 0) w = 0;
    if (h < 0) h = 0;
    return Rect(x, y, x + w, y + h);
}

// A child moves out of any previous parent first. Its native window is created now only when this
// control already has one and the call is made on the owner thread; otherwise a later CreateTree
// creates it.
void Ctrl::Add(Ctrl& child)
{
    if (child.parent_) child.Remove();
    child.parent_ = this;
    children_.push_back(&child);
    HWND h = ChildParentHWND();
    if (h && OwnerThread() == GetCurrentThreadId()) child.CreateTree(h);
}

// Only the first matching entry is erased. The native window is left as it is.
void Ctrl::Remove()
{
    if (!parent_) return;
    auto& sib = parent_->children_;
    for (size_t i = 0; i < sib.size(); i++)
        if (sib[i] == this) {
            sib.erase(sib.begin() + i);
            break;
        }
    parent_ = nullptr;
}

// Walks to the root of the tree; the result is null when the root is not a TopWindow.
TopWindow* Ctrl::GetTopWindow() const
{
    const Ctrl* c = this;
    while (c->parent_) c = c->parent_;
    return dynamic_cast<TopWindow*>(const_cast<Ctrl*>(c));
}

Ctrl& Ctrl::Enable(bool enable) { SetState(enabled_, enable); return *this; }
bool Ctrl::IsEnabled() const { return GetState(enabled_); }
Ctrl& Ctrl::Show(bool show) { SetState(visible_, show); return *this; }
bool Ctrl::IsShown() const { return GetState(visible_); }

// A control counts as visible only when it and every ancestor are shown.
bool Ctrl::IsVisible() const
{
    for (const Ctrl* c = this; c; c = c->parent_)
        if (!c->IsShown()) return false;
    return true;
}

Ctrl& Ctrl::WantFocus(bool want) { SetState(wantFocus_, want); return *this; }
bool Ctrl::IsWantFocus() const { return GetState(wantFocus_); }
Ctrl& Ctrl::SetFrame(const CtrlFrame& frame) { SetState(frame_, frame); return *this; }

void Ctrl::SetData(const Value&) {}
Value Ctrl::GetData() const { return Value(); }

// Replaces any earlier action; WhenAction holds a single callback.
Ctrl& Ctrl::operator<<=(Callback action)
{
    WhenAction = std::move(action);
    return *this;
}

void Ctrl::Action() const { WhenAction(); }

// A non-container always accepts. A container stops at the first enabled, shown child that
// refuses, and skips disabled or hidden children entirely.
bool Ctrl::Accept()
{
    if (!IsContainer()) return true;
    // Containers ask their enabled and visible children, in order.
    for (size_t i = 0; i < children_.size(); i++) {
        Ctrl* c = children_[i];
        if (!c->IsEnabled() || !c->IsShown()) continue;
        if (!c->Accept()) return false;
    }
    return true;
}

// From a thread other than the owner this does nothing, because Win32 focus belongs to the
// window's thread.
void Ctrl::SetFocus()
{
    HWND h = GetHWND();
    if (!h) return;
    if (OwnerThread() == GetCurrentThreadId())
        ::SetFocus(h);
}

bool Ctrl::HasFocus() const
{
    HWND h = GetHWND();
    return h && OwnerThread() == GetCurrentThreadId() && ::GetFocus() == h;
}

HWND Ctrl::GetHWND() const { return GetState(hwnd_); }
DWORD Ctrl::OwnerThread() const { return GetState(ownerThread_); }

// ---------------------------------------------------------------- native side

HWND Ctrl::CreateNative(HWND, const Rect&, int) { return nullptr; }

bool Ctrl::OnCommand(int, int) { return false; }
LRESULT Ctrl::OnNotify(NMHDR*, bool&) { return 0; }
void Ctrl::OnScroll(int) {}
HBRUSH Ctrl::OnCtlColor(HDC) { return nullptr; }
bool Ctrl::OnDrawItem(DRAWITEMSTRUCT*) { return false; }
LRESULT Ctrl::NativeProc(HWND, UINT, WPARAM, LPARAM, bool&) { return 0; }

void Ctrl::LayoutChildren()
{
    for (Ctrl* c : children_) c->PlaceNative();
}

void Ctrl::PlaceNative()
{
    HWND h = GetHWND();
    if (!h) return;
    Rect r = GetRect();
    MoveNative(h, r.left, r.top, r.Width(), r.Height());
}

// The state is copied under the lock. Each attribute is then applied only when the window differs
// from it, so repeated syncs send no redundant messages. SW_SHOWNA shows the window without
// activating it.
void Ctrl::SyncNative()
{
    HWND h;
    bool en, vis, tab;
    {
        StateLock g(StateMutex());
        h = hwnd_;
        en = enabled_;
        vis = visible_;
        tab = wantFocus_;
    }
    if (!h) return;
    PlaceNative();
    LONG_PTR style = GetWindowLongPtrA(h, GWL_STYLE);
    if (!!(style & WS_TABSTOP) != tab)
        SetWindowLongPtrA(h, GWL_STYLE, tab ? style | WS_TABSTOP : style & ~WS_TABSTOP);
    if (!!IsWindowEnabled(h) != en) EnableWindow(h, en);
    // The style is read again here because the tab-stop step above may have just rewritten it.
    if (!!(GetWindowLongPtrA(h, GWL_STYLE) & WS_VISIBLE) != vis) ShowWindow(h, vis ? SW_SHOWNA : SW_HIDE);
}

// The window rectangle comes in screen coordinates and is mapped into the parent's client
// coordinates. The window moves only when position or size differ, which avoids a repaint and a
// WM_SIZE for a no-op.
void Ctrl::MoveNative(HWND h, int x, int y, int w, int ht)
{
    RECT cur;
    GetWindowRect(h, &cur);
    MapWindowPoints(nullptr, ::GetParent(h), (POINT*)&cur, 2);
    if (cur.left != x || cur.top != y || cur.right - cur.left != w || cur.bottom - cur.top != ht)
        MoveWindow(h, x, y, w, ht, TRUE);
}

// Windows of foreign classes are routed through this subclass. A refresh request goes to
// HandleSyncRequest, other messages go to NativeProc first, and whatever is left goes to the
// default handling.
static LRESULT CALLBACK NativeSubclassProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR)
{
    Ctrl* c = CtrlFromHWND(h);
    if (c) {
        if (msg == WM_UPP_SYNC) {
            c->HandleSyncRequest();
            return 0;
        }
        bool handled = false;
        LRESULT r = c->NativeProc(h, msg, wp, lp, handled);
        if (handled) return r;
    }
    // The subclass is removed and the default runs before unbinding, so the control stays findable
    // through the window's last message.
    if (msg == WM_NCDESTROY) {
        RemoveWindowSubclass(h, NativeSubclassProc, 1);
        LRESULT r = DefSubclassProc(h, msg, wp, lp);
        UnbindCtrl(h);
        return r;
    }
    return DefSubclassProc(h, msg, wp, lp);
}

// Windows of the toolkit's own class already reach UppWindowProc, so only other classes are
// subclassed; the id 1 must match the one RemoveWindowSubclass uses.
void Ctrl::AttachNative(HWND h)
{
    BindCtrl(h, this);
    char cls[64] = {};
    GetClassNameA(h, cls, sizeof cls);
    if (lstrcmpiA(cls, UPP_WINDOW_CLASS) != 0)
        SetWindowSubclass(h, NativeSubclassProc, 1, 0);
}

void Ctrl::CreateTree(HWND parent)
{
    EnsureWin32();
    TopWindow* top = GetTopWindow();
    // Child ids come from the top window; without one every control gets 100.
    int id = top ? top->NextChildId() : 100;
    HWND h = CreateNative(parent, GetRect(), id);
    if (h) {
        {
            // Published before the first refresh: a change made by another
            // thread from now on posts a refresh, one made before is read below.
            StateLock g(StateMutex());
            hwnd_ = h;
            ownerThread_ = GetCurrentThreadId();
            syncPending_ = false;   // a request left from an earlier window: this one syncs below
        }
        AttachNative(h);
        SyncNative();
    }
    // A control with no native window passes the given parent on, so its children are created as
    // siblings of it.
    HWND childParent = h ? ChildParentHWND() : parent;
    for (size_t i = 0; i < children_.size(); i++) children_[i]->CreateTree(childParent);
    if (h && IsContainer()) {
        // Frames with captions stay behind the controls drawn inside them.
        for (Ctrl* c : children_)
            if (c->IsBackground() && c->GetHWND())
                SetWindowPos(c->GetHWND(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        SyncNative();
    }
}

// Children are detached before their parent. Clearing hwnd_ under the lock makes later
// UpdateNative calls return early, before the window is unbound.
void Ctrl::DetachTree()
{
    for (Ctrl* c : children_) c->DetachTree();
    DetachExtra();
    HWND h;
    {
        StateLock g(StateMutex());
        h = hwnd_;
        hwnd_ = nullptr;
    }
    if (h) UnbindCtrl(h);
}

// The handle is read before DetachTree clears it. DestroyWindow also destroys the child windows.
void Ctrl::DestroyTree()
{
    HWND h = GetHWND();
    DetachTree();
    if (h) DestroyWindow(h);
}

// ---------------------------------------------------------------- container window procedure

static LRESULT ContainerMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled)
{
    // Notifications a container window receives name the child window they concern, in lParam,
    // NMHDR or DRAWITEMSTRUCT; each is handed to that child's control. A WM_COMMAND or scroll
    // message with lParam 0 (from a menu, an accelerator or the window's own scroll bar) is not
    // handled here. A colour message counts as handled only when the control returns a brush.
    handled = true;
    switch (msg) {
    case WM_COMMAND:
        if (lp) {
            if (Ctrl* c = CtrlFromHWND((HWND)lp)) c->OnCommand(HIWORD(wp), LOWORD(wp));
            return 0;
        }
        break;
    case WM_NOTIFY: {
        NMHDR* n = (NMHDR*)lp;
        if (Ctrl* c = CtrlFromHWND(n->hwndFrom)) {
            bool done = false;
            LRESULT r = c->OnNotify(n, done);
            if (done) return r;
        }
        break;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
        if (lp) {
            if (Ctrl* c = CtrlFromHWND((HWND)lp)) c->OnScroll(LOWORD(wp));
            return 0;
        }
        break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
        if (Ctrl* c = CtrlFromHWND((HWND)lp))
            if (HBRUSH b = c->OnCtlColor((HDC)wp)) return (LRESULT)b;
        break;
    case WM_DRAWITEM: {
        DRAWITEMSTRUCT* d = (DRAWITEMSTRUCT*)lp;
        if (Ctrl* c = CtrlFromHWND(d->hwndItem))
            if (c->OnDrawItem(d)) return TRUE;
        break;
    }
    }
    handled = false;
    return 0;
}

static LRESULT UppWindowMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp);

LRESULT CALLBACK UppWindowProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    // Binding at WM_NCCREATE from the creation parameter lets the control handle the messages sent
    // while creation is still going on; ParentCtrl passes itself as that parameter.
    if (msg == WM_NCCREATE) {
        CREATESTRUCTA* cs = (CREATESTRUCTA*)lp;
        if (cs->lpCreateParams) BindCtrl(h, static_cast<Ctrl*>(cs->lpCreateParams));
    }
    LRESULT r = UppWindowMessage(h, msg, wp, lp);
    // The entry is removed only after the last message has been handled.
    if (msg == WM_NCDESTROY) UnbindCtrl(h);
    return r;
}

static LRESULT UppWindowMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    // DestroyWindow works only on the window's own thread, so another thread posts this message to
    // have the owner destroy the window. It is handled before the lookup, so it also works for an
    // unbound window.
    if (msg == WM_UPP_DESTROY) {
        DestroyWindow(h);
        return 0;
    }
    Ctrl* self = CtrlFromHWND(h);
    if (!self) return DefWindowProcA(h, msg, wp, lp);
    if (msg == WM_UPP_SYNC) {
        self->HandleSyncRequest();
        return 0;
    }
    bool handled = false;
    LRESULT r = ContainerMessage(msg, wp, lp, handled);
    if (handled) return r;
    // Container routing comes first, then relayout on resize, and the TopWindow's own procedure
    // last.
    if (msg == WM_SIZE) {
        self->LayoutChildren();
        return 0;
    }
    if (auto* top = dynamic_cast<TopWindow*>(self)) {
        r = top->WindowProc(msg, wp, lp, handled);
        if (handled) return r;
    }
    return DefWindowProcA(h, msg, wp, lp);
}

// ---------------------------------------------------------------- ParentCtrl

ParentCtrl::ParentCtrl() {}

// WS_EX_CONTROLPARENT lets dialog tab navigation step into this window's children, and
// WS_CLIPCHILDREN keeps its background from painting over them.
HWND ParentCtrl::CreateNative(HWND parent, const Rect& r, int id)
{
    CreateControlArgs a = ControlArgs(*this, UPP_WINDOW_CLASS, WS_CLIPCHILDREN, parent, r, id);
    a.exStyle = WS_EX_CONTROLPARENT;
    a.createParam = this;
    return CreateControl(a);
}

} // namespace Upp
