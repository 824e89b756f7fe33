#include "CtrlImpl.h"
#include "WineQuirks.h"

#include <algorithm>

namespace Upp {

struct TopWindow::Loop {
    bool done = false;
    int code = 0;
};

// Open top-level windows of the process and the app-modal runs, newest last.
// Guarded by StateMutex. A window takes input when code has not disabled it
// and it is the newest app-modal window (or none runs) and no prompt of its
// own is open; each window applies that rule to itself on its own thread.
static std::vector<TopWindow*>& OpenTops()
{
    static std::vector<TopWindow*> v;
    return v;
}

static std::vector<TopWindow*>& ModalStack()
{
    static std::vector<TopWindow*> v;
    return v;
}

// Takes a window out of the open windows and the app-modal runs.
static void ForgetTop(TopWindow* w)
{
    StateLock g(StateMutex());
    auto& v = OpenTops();
    v.erase(std::remove(v.begin(), v.end(), w), v.end());
    auto& m = ModalStack();
    m.erase(std::remove(m.begin(), m.end(), w), m.end());
}

// Asks every open window to apply the rule; this thread's windows at once,
// the others through their own message queues (never a cross-thread send).
static void BroadcastEnable()
{
    std::vector<std::pair<TopWindow*, HWND>> local, remote;
    DWORD me = GetCurrentThreadId();
    {
        StateLock g(StateMutex());
        for (TopWindow* w : OpenTops()) {
            HWND h = w->GetHWNDLocked();
            if (!h) continue;
            (w->OwnerThreadLocked() == me ? local : remote).push_back({ w, h });
        }
    }
    for (auto& p : remote) PostMessageA(p.second, WM_UPP_ENABLE, 0, 0);
    for (auto& p : local) p.first->SyncEnable();
}

TopWindow::TopWindow() { visible_ = true; }

TopWindow::~TopWindow()
{
    HWND h = GetHWND();
    if (!h) return;
    if (OwnerThread() == GetCurrentThreadId())
        Destroy();
    else {
        ForgetTop(this);
        DetachTree();
        PostMessageA(h, WM_UPP_DESTROY, 0, 0);
        BroadcastEnable();
    }
}

TopWindow& TopWindow::Title(const char* title)
{
    { StateLock g(StateMutex()); title_ = title; }
    UpdateNative();
    return *this;
}

String TopWindow::GetTitle() const { return GetState(title_); }
TopWindow& TopWindow::Sizeable(bool b) { StateLock g(StateMutex()); sizeable_ = b; return *this; }
TopWindow& TopWindow::MaximizeBox(bool b) { StateLock g(StateMutex()); maximizeBox_ = b; return *this; }
TopWindow& TopWindow::MinimizeBox(bool b) { StateLock g(StateMutex()); minimizeBox_ = b; return *this; }
TopWindow& TopWindow::SetMinSize(Size sz) { StateLock g(StateMutex()); minSize_ = sz; return *this; }
Size TopWindow::GetMinSize() const { return GetState(minSize_); }
TopWindow& TopWindow::SetClientSize(Size sz) { StateLock g(StateMutex()); clientSize_ = sz; return *this; }

bool TopWindow::InLoop() const { StateLock g(StateMutex()); return loop_ != nullptr; }

void TopWindow::GetStyles(DWORD& style, DWORD& exstyle) const
{
    StateLock g(StateMutex());
    style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    if (sizeable_) style |= WS_THICKFRAME;
    if (maximizeBox_) style |= WS_MAXIMIZEBOX;
    if (minimizeBox_) style |= WS_MINIMIZEBOX;
    exstyle = WS_EX_CONTROLPARENT | (sizeable_ ? 0 : WS_EX_DLGMODALFRAME);
}

HWND TopWindow::CreateNative(HWND owner, const Rect&, int)
{
    ConnectThreadToDisplay();   // often the thread's first window
    DWORD style, exstyle;
    GetStyles(style, exstyle);
    Size client = clientSize_.cx > 0 ? clientSize_ : GetMinSize();
    if (client.cx <= 0 || client.cy <= 0) client = Size(200, 100);
    RECT wr = { 0, 0, client.cx, client.cy };
    AdjustWindowRectEx(&wr, style, FALSE, exstyle);
    int w = wr.right - wr.left, h = wr.bottom - wr.top;
    // Centred over the owner, else in the work area; never larger than it.
    RECT work;
    if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0)) work = RECT{ 0, 0, 1024, 768 };
    RECT centre = work;
    if (owner) GetWindowRect(owner, &centre);
    w = std::min(w, (int)(work.right - work.left));
    h = std::min(h, (int)(work.bottom - work.top));
    int x = centre.left + (centre.right - centre.left - w) / 2;
    int y = centre.top + (centre.bottom - centre.top - h) / 2;
    x = std::max((int)work.left, std::min(x, (int)work.right - w));
    y = std::max((int)work.top, std::min(y, (int)work.bottom - h));
    String title = GetTitle();
    return CreateWindowExA(exstyle, UPP_WINDOW_CLASS, title, style, x, y, w, h, owner, nullptr, AppInstance(), this);
}

void TopWindow::SyncNative()
{
    HWND h = GetHWND();
    if (!h) return;
    String title = GetTitle();
    if (GetNativeText(h) != title) SetWindowTextA(h, title);
    SyncEnable();
}

void TopWindow::SyncEnable()
{
    HWND h;
    bool want;
    {
        StateLock g(StateMutex());
        h = hwnd_;
        auto& m = ModalStack();
        want = enabled_ && boxDepth_ == 0 && (m.empty() || m.back() == this);
    }
    if (h && !!IsWindowEnabled(h) != want) EnableWindow(h, want);
}


void TopWindow::OpenWithOwner(HWND owner)
{
    if (GetHWND()) return;
    CreateTree(owner);
    HWND h = GetHWND();
    if (!h) return;
    {
        StateLock g(StateMutex());
        OpenTops().push_back(this);
    }
    SyncEnable();
    ShowWindow(h, SW_SHOW);
    UpdateWindow(h);
    if (HWND first = GetNextDlgTabItem(h, nullptr, FALSE)) ::SetFocus(first);
}

// The calling thread's newest open toolkit window: the owner of its
// dialogs and prompts. Windows of other threads never own (their input
// queues would be joined).
static TopWindow* NewestTopOfThread()
{
    DWORD me = GetCurrentThreadId();
    StateLock g(StateMutex());
    auto& v = OpenTops();
    for (auto it = v.rbegin(); it != v.rend(); ++it)
        if ((*it)->OwnerThreadLocked() == me && (*it)->GetHWNDLocked()) return *it;
    return nullptr;
}

static bool IsToolkitTop(HWND h)
{
    char cls[32] = {};
    GetClassNameA(h, cls, sizeof cls);
    return lstrcmpA(cls, UPP_WINDOW_CLASS) == 0 && !(GetWindowLongPtrA(h, GWL_STYLE) & WS_CHILD);
}

void TopWindow::Open()
{
    TopWindow* owner = NewestTopOfThread();
    OpenWithOwner(owner ? owner->GetHWND() : nullptr);
}

int TopWindow::Run(bool appmodal)
{
    Loop loop;
    {
        // The loop exists before the window shows, so a Break from any thread
        // that sees the window is never lost.
        StateLock g(StateMutex());
        if (loop_) return 0;   // already running
        loop_ = &loop;
        modal_ = appmodal;
        if (appmodal) ModalStack().push_back(this);
    }
    if (!GetHWND()) Open();
    if (!GetHWND()) {
        StateLock g(StateMutex());
        loop.done = true;
    }
    BroadcastEnable();
    for (;;) {
        {
            StateLock g(StateMutex());
            if (loop.done) break;
        }
        MSG msg;
        BOOL r = GetMessageA(&msg, nullptr, 0, 0);
        if (r == 0) {
            PostQuitMessage((int)msg.wParam);   // leave it for the outer loops
            break;
        }
        if (r < 0) break;
        HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
        if (root && IsToolkitTop(root) && IsDialogMessageA(root, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    int code;
    {
        StateLock g(StateMutex());
        loop_ = nullptr;
        code = loop.code;
        if (modal_) {
            auto& m = ModalStack();
            m.erase(std::remove(m.begin(), m.end(), this), m.end());
            modal_ = false;
        }
    }
    BroadcastEnable();
    return code;
}

void TopWindow::Break(int code)
{
    HWND h;
    {
        StateLock g(StateMutex());
        if (!loop_) return;
        loop_->done = true;
        loop_->code = code;
        h = hwnd_;
    }
    if (h) PostMessageA(h, WM_NULL, 0, 0);   // wakes the loop on its thread
}

void TopWindow::Close()
{
    HWND h = GetHWND();
    if (h && OwnerThread() != GetCurrentThreadId()) {
        PostMessageA(h, WM_CLOSE, 0, 0);   // the owner thread runs the check
        return;
    }
    if (InLoop()) {
        if (Accept()) Break(IDOK);
        return;
    }
    Destroy();
}

void TopWindow::Destroy()
{
    HWND h = GetHWND();
    if (!h) return;
    ForgetTop(this);
    // Give input back to the others before this window goes, so that the
    // system activates one that takes input.
    BroadcastEnable();
    DestroyTree();
}

LRESULT TopWindow::WindowProc(UINT msg, WPARAM wp, LPARAM lp, bool& handled)
{
    handled = true;
    HWND h = GetHWND();
    switch (msg) {
    case WM_CLOSE:
        Close();
        return 0;
    case WM_COMMAND:
        // Enter and Esc arrive as IDOK / IDCANCEL and close nothing; Enter
        // presses a focused button, as Space does.
        if (LOWORD(wp) == IDOK && !lp) {
            HWND f = GetFocus();
            if (f && IsChild(h, f) && dynamic_cast<Button*>(CtrlFromHWND(f))) SendMessageA(f, BM_CLICK, 0, 0);
        }
        return 0;
    case WM_NEXTDLGCTL: {
        // Tab and Shift+Tab through the dialog manager: the next control in
        // layout order that takes the focus.
        HWND next = LOWORD(lp) ? (HWND)wp : GetNextDlgTabItem(h, GetFocus(), wp != 0);
        if (next) {
            ::SetFocus(next);
            char cls[16] = {};
            GetClassNameA(next, cls, sizeof cls);
            if (!lstrcmpiA(cls, "Edit")) SendMessageA(next, EM_SETSEL, 0, -1);
        }
        return 0;
    }
    case WM_UPP_ENABLE:
        SyncEnable();
        return 0;
    case WM_UPP_BREAK:
        Break(IDEXIT);
        return 0;
    case WM_GETMINMAXINFO: {
        DWORD style, exstyle;
        GetStyles(style, exstyle);
        Size mn = GetMinSize();
        RECT wr = { 0, 0, mn.cx, mn.cy };
        AdjustWindowRectEx(&wr, style, FALSE, exstyle);
        MINMAXINFO* mmi = (MINMAXINFO*)lp;
        mmi->ptMinTrackSize.x = wr.right - wr.left;
        mmi->ptMinTrackSize.y = wr.bottom - wr.top;
        return 0;
    }
    case WM_ACTIVATE:
        if (LOWORD(wp) == WA_INACTIVE) {
            HWND f = GetFocus();
            if (f && IsChild(h, f)) lastFocus_ = f;
        }
        else if (lastFocus_ && IsWindow(lastFocus_) && IsChild(h, lastFocus_)) {
            ::SetFocus(lastFocus_);
            return 0;
        }
        break;
    }
    handled = false;
    return 0;
}

void Ctrl::CloseTopCtrls()
{
    std::vector<TopWindow*> mine;
    std::vector<HWND> others;
    DWORD me = GetCurrentThreadId();
    {
        StateLock g(StateMutex());
        for (TopWindow* w : OpenTops()) (w->OwnerThreadLocked() == me ? (void)mine.push_back(w) : others.push_back(w->GetHWNDLocked()));
    }
    for (TopWindow* w : mine) {
        w->Break(IDEXIT);
        w->Destroy();
    }
    // Windows of other threads: ask their loops to end; do not wait.
    for (HWND h : others) PostMessageA(h, WM_UPP_BREAK, 0, 0);
}

void TopWindow::PromptOpened(int delta)
{
    StateLock g(StateMutex());
    boxDepth_ += delta;
}

// ---------------------------------------------------------------- prompts

static void ShowPrompt(const char* text, UINT icon)
{
    TopWindow* top = NewestTopOfThread();
    HWND owner = top ? top->GetHWND() : nullptr;
    if (top) top->PromptOpened(1);
    ShowMessageBox(owner, text ? text : "", GetAppTitle(), MB_OK | icon);
    if (top) {
        top->PromptOpened(-1);
        top->SyncEnable();   // the box enabled its owner on closing; apply the rule again
    }
}

void PromptOK(const char* text) { ShowPrompt(text, MB_ICONINFORMATION); }
void Exclamation(const char* text) { ShowPrompt(text, MB_ICONEXCLAMATION); }

} // namespace Upp
