// The window layer: the control base, plain containers and top-level windows.
//
// State and threads
// -----------------
// Every control keeps its whole state (value, caption, flags, font, ink,
// frame, position) in the C++ object, under one lock; the native window
// mirrors it. Native windows exist only while the top-level window is open
// and are created, changed and destroyed on the thread that opened it, its
// owner. Any thread may change a control at any time, also before it opens:
// the change reaches the owner through the one door, CrossThread.h.
//
// Top-level windows may run on threads of their own, several at once: a
// program may run its main window on one thread and dialogs each on a thread
// of its own (one for each request its receive thread gets), each app-modal.
// Three things exist because of that:
// * the modal registry (TopWindow.cpp): the open windows and the app-modal
//   runs of every thread, under the state lock. While an app-modal run goes
//   on, no other window of the process takes input, whatever thread owns it;
//   each window applies that rule to itself on its own thread, asked by a
//   posted message. Windows of two threads never send to each other and
//   never own each other, which would join the two threads' input.
// * the edit lock (WineQuirks.h): Wine's edit control can crash when edit
//   fields of two threads lay out their text at once. An edit field's change
//   action runs inside it: it never waits for another thread or opens a window.
// * the display lock (WineQuirks.h): under Wine, threads that make their
//   first windows at once can corrupt the heap.
//
// Which native message reaches which handler
// ------------------------------------------
// The toolkit's own windows (TopWindow, ParentCtrl; window class UppWindow)
// hand what a child control reports back to that child's Ctrl, found by the
// child's window (an up-down by the field it belongs to):
//   WM_COMMAND from a control    -> OnCommand(code, id); the parent answers 0
//   WM_NOTIFY                    -> OnNotify(hdr, handled)
//   WM_HSCROLL, WM_VSCROLL       -> OnScroll(code); the parent answers 0
//   WM_CTLCOLORSTATIC/EDIT/BTN   -> OnCtlColor(dc): a brush, or null for the
//                                   system's colours
//   WM_DRAWITEM                  -> OnDrawItem(dis): true when it drew
// Then WM_SIZE goes to the window's own LayoutChildren, and a top-level
// window gives the rest to TopWindow::WindowProc (close box, Enter, Tab,
// the modal rule, the end of its loop at program exit, minimum size, focus
// kept across activation); what is left goes to DefWindowProc.
// Native controls (EDIT, BUTTON, the list view, ...) are subclassed: every
// message to one goes first to its Ctrl's NativeProc(handled).
// WM_UPP_SYNC, to either kind of window, goes to HandleSyncRequest.
// "handled" (OnNotify, NativeProc, WindowProc) starts false. Set true, the
// handler has answered: its result is returned and neither the native
// control nor the default procedure sees the message. Left false, the
// message goes on as if the toolkit were not there.
#pragma once
#include "CrossThread.h"
#include "Draw.h"

#include <mutex>

namespace Upp {

class TopWindow;

// One lock guards the state of every control. It is never held while a
// message is sent to another thread or a box is shown.
std::mutex& StateMutex();
typedef std::lock_guard<std::mutex> StateLock;

// Frames a control may carry instead of its default one.
struct CtrlFrame {
    enum Kind { DEFAULT, NONE, BLACK, INSET };
    Kind kind = DEFAULT;
};
const CtrlFrame& NullFrame();     // no frame: the field looks like plain text
const CtrlFrame& BlackFrame();    // a thin black line
const CtrlFrame& InsetFrame();    // the sunken edge of an edit field
const CtrlFrame& DefaultFrame();  // the control's own default

// Break codes.
enum { IDEXIT = 9 };

class Ctrl {
public:
    Ctrl();
    virtual ~Ctrl();
    Ctrl(const Ctrl&) = delete;
    Ctrl& operator=(const Ctrl&) = delete;

    // ---- placement (layout units are multiplied by the layout zoom)
    // Anchored left with a fixed width / anchored top with a fixed height.
    Ctrl& LeftPosZ(int x, int w);
    Ctrl& TopPosZ(int y, int h);
    // Stretched: left edge and right inset; the width follows the parent.
    Ctrl& HSizePosZ(int left, int right);
    Ctrl& VSizePosZ(int top, int bottom);
    // Centred: left = (parent width - w) / 2 + offset.
    Ctrl& HCenterPosZ(int w, int offset = 0);
    Ctrl& VCenterPosZ(int h, int offset = 0);
    // The same in pixels.
    Ctrl& LeftPos(int x, int w);
    Ctrl& TopPos(int y, int h);
    Ctrl& HSizePos(int left, int right);
    Ctrl& HCenterPos(int w, int offset = 0);
    // A fixed pixel rectangle in the parent.
    Ctrl& SetRect(int x, int y, int w, int h);
    Ctrl& SetRect(const Rect& r) { return SetRect(r.left, r.top, r.Width(), r.Height()); }
    // The rectangle in the parent's client area for the parent's current size.
    Rect GetRect() const;
    Size GetSize() const { return GetRect().GetSize(); }

    // Layout zoom: units to pixels, horizontally and vertically apart
    // (1:1 with an 8-point dialog font at 96 DPI: 6 x 13 pixels a character;
    // the standard font's average width sets the one, its height the other).
    static Size LayoutZoom(int cx, int cy);
    static Size LayoutZoom(Size sz) { return LayoutZoom(sz.cx, sz.cy); }
    static int HorzLayoutZoom(int cx);
    static int VertLayoutZoom(int cy);

    // ---- tree (children are kept in the order added: layout and Tab order)
    void Add(Ctrl& child);
    Ctrl& operator<<(Ctrl& child) { Add(child); return *this; }
    void Remove();
    Ctrl* GetParent() const { return parent_; }
    int GetChildCount() const { return (int)children_.size(); }
    Ctrl* GetIndexChild(int i) const { return children_[i]; }
    TopWindow* GetTopWindow() const;

    // ---- flags
    Ctrl& Enable(bool enable = true);
    Ctrl& Disable() { return Enable(false); }
    bool IsEnabled() const;
    Ctrl& Show(bool show = true);
    Ctrl& Hide() { return Show(false); }
    bool IsShown() const;      // its own flag
    bool IsVisible() const;    // its flag and every parent's
    Ctrl& WantFocus(bool want = true);
    Ctrl& NoWantFocus() { return WantFocus(false); }
    bool IsWantFocus() const;
    virtual Ctrl& SetFrame(const CtrlFrame& frame);
    const CtrlFrame& GetFrame() const { return frame_; }

    // ---- value and action
    virtual void SetData(const Value& v);
    virtual Value GetData() const;
    Value operator~() const { return GetData(); }
    // Sets the action run after each change the user makes (never after
    // changes made from code).
    Ctrl& operator<<=(Callback action);
    Callback WhenAction;
    // Runs the action (on the calling thread).
    void Action() const;

    // False (after telling the user and taking the focus) when the control
    // holds a value it cannot accept. A container (a top-level window too)
    // asks its enabled and visible children, in layout order.
    virtual bool Accept();

    // ---- focus
    void SetFocus();
    bool HasFocus() const;

    // ---- native side
    HWND GetHWND() const;
    // True while the native window exists.
    bool IsOpen() const { return GetHWND() != nullptr; }

    // ---- program frame
    static void InitWin32(HINSTANCE hinstance);
    static void ExitWin32();
    // Closes this thread's open top-level windows and asks the others'
    // threads to end their loops; never waits for another thread.
    static void CloseTopCtrls();

    // Implementation, for the widgets of this layer.
    struct Impl;
    virtual HWND CreateNative(HWND parent, const Rect& r, int id);
    virtual void SyncNative();
    virtual bool OnCommand(int code, int id);
    virtual LRESULT OnNotify(NMHDR* hdr, bool& handled);
    virtual void OnScroll(int code);
    virtual HBRUSH OnCtlColor(HDC dc);
    virtual bool OnDrawItem(DRAWITEMSTRUCT* dis);
    virtual LRESULT NativeProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool& handled);
    virtual void LayoutChildren();
    virtual HWND ChildParentHWND() const { return GetHWND(); }
    virtual bool IsContainer() const { return false; }
    virtual void PlaceNative();
    virtual void DetachExtra() {}
    virtual bool IsBackground() const { return false; }
    void CreateTree(HWND parent);
    void AttachNative(HWND h);
    void DetachTree();
    void DestroyTree();
    // The door from other threads (CrossThread.cpp). After a change of the
    // state: refreshes the native window, or asks its owner thread to.
    void UpdateNative();
    // Posts a refresh request to h (this control's window); false when it
    // could not (the request is no longer pending then).
    bool PostSync(HWND h);
    // Handles the refresh request that UpdateNative posted (owner thread).
    void HandleSyncRequest();
    Size ParentClientSize() const;
    DWORD OwnerThread() const;
    // With StateMutex held.
    HWND GetHWNDLocked() const { return hwnd_; }
    DWORD OwnerThreadLocked() const { return ownerThread_; }

protected:
    // Changes a piece of state and shows it; reads one consistently.
    template <class T, class V>
    void SetState(T& field, const V& value)
    {
        { StateLock g(StateMutex()); field = value; }
        UpdateNative();
    }
    template <class T>
    T GetState(const T& field) const
    {
        StateLock g(StateMutex());
        return field;
    }
    // Moves a native window only when its place differs.
    static void MoveNative(HWND h, int x, int y, int w, int ht);

    struct LogPos {
        enum Kind { FIXED, STRETCH, CENTER };
        Kind hk = FIXED, vk = FIXED;
        int h1 = 0, h2 = 0, v1 = 0, v2 = 0;
    };
    LogPos pos_;
    Ctrl* parent_ = nullptr;
    std::vector<Ctrl*> children_;
    bool enabled_ = true;
    bool visible_ = true;
    bool wantFocus_ = false;
    CtrlFrame frame_;
    HWND hwnd_ = nullptr;
    DWORD ownerThread_ = 0;
    bool syncPending_ = false;     // a refresh is posted and not yet handled

private:
    enum Axis { HORZ, VERT };
    // The one setter of a placement: one axis, its kind and two numbers.
    Ctrl& SetAxisPos(Axis axis, LogPos::Kind kind, int a, int b);
};

// A plain container; it passes its children's notifications to their actions.
class ParentCtrl : public Ctrl {
public:
    ParentCtrl();
    // The size CtrlLayout gives the page, also its minimum.
    ParentCtrl& SetMinSize(Size sz) { minSize_ = sz; return *this; }
    Size GetMinSize() const { return minSize_; }

    HWND CreateNative(HWND parent, const Rect& r, int id) override;
    bool IsContainer() const override { return true; }

private:
    Size minSize_;
};

// A top-level window with its own event loop.
class TopWindow : public Ctrl {
public:
    TopWindow();
    ~TopWindow() override;

    TopWindow& Title(const char* title);
    String GetTitle() const;
    // Defaults: fixed size, close box only.
    TopWindow& Sizeable(bool b = true);
    TopWindow& MaximizeBox(bool b = true);
    TopWindow& MinimizeBox(bool b = true);
    // Client size that the window opens with and cannot be made smaller than.
    TopWindow& SetMinSize(Size sz);
    Size GetMinSize() const;
    // Client size when it opens (defaults to the minimum size).
    TopWindow& SetClientSize(Size sz);

    // Creates the native windows on the calling thread and shows the window.
    void Open();
    // Opens the window if needed and runs its event loop on the calling thread
    // until Break or an accepted close; returns the break code. App-modal:
    // every other toolkit window of the process (any thread) takes no input
    // until the loop ends; the newest app-modal window wins.
    int Run(bool appmodal = false);
    int RunAppModal() { return Run(true); }
    // Ends the event loop with this code (any thread).
    void Break(int code = IDEXIT);
    // With a running loop: Accept, and if it passes, end the loop (IDOK).
    // Without one: closes the window.
    void Close();
    // Removes the native windows (owner thread).
    void Destroy();
    bool IsOpenWindow() const { return IsOpen(); }
    bool InLoop() const;

    HWND CreateNative(HWND parent, const Rect& r, int id) override;
    bool IsContainer() const override { return true; }
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp, bool& handled);
    void SyncNative() override;
    void SyncEnable();
    void OpenWithOwner(HWND owner);
    void GetStyles(DWORD& style, DWORD& exstyle) const;
    void PromptOpened(int delta);
    int NextChildId() { return nextId_++; }
    struct Loop;

private:
    String title_;
    bool sizeable_ = false, maximizeBox_ = false, minimizeBox_ = false;
    Size minSize_;
    Size clientSize_;
    int nextId_ = 100;
    Loop* loop_ = nullptr;
    bool modal_ = false;
    int boxDepth_ = 0;           // owner thread: prompts open over this window
    HWND lastFocus_ = nullptr;
    friend struct Ctrl::Impl;
};

// Tells the user with a modal box (the application title as caption, owned
// by the calling thread's active toolkit window) and returns when closed.
void PromptOK(const char* text);
void Exclamation(const char* text);

} // namespace Upp
