// The toolkit: a small layer over native Win32 controls, namespace Upp.
//
// Usage in brief
// --------------
// * Layout file: one LAYOUT(Name, w, h) ... END_LAYOUT block per window or
//   page, items in Tab order (full syntax in toolkit/lay.h). In the header:
//       #include "toolkit/CtrlLib.h"
//       #define LAYOUTFILE <console/BrevaneTester.lay>
//       #include "toolkit/lay.h"
//   This gives WithName<Base>, Name__layid, WithName<Base>::GetLayoutSize().
// * A window: class NewOrder : public WithNewOrder<TopWindow> {
//       typedef NewOrder CLASSNAME;   // for THISBACK
//       NewOrder() { CtrlLayout(*this, "Title"); myVol <<= 0.1; btn <<= THISBACK(OnBuy); }
//   A page: WithopenTab<ParentCtrl> page; CtrlLayout(page); tab.Add(page, "Open");
// * Callbacks: ctrl <<= THISBACK(member) or callback(this, &Class::member);
//   a menu builder takes Bar&: menu.Set(THISBACK(MainMenu)); in it
//   bar.Add("File", THISBACK(FileMenu)); bar.Add("Quit", THISBACK(Quit));
//   bar.Add("Show HUD", flag ? CtrlImg::Check1() : CtrlImg::Check0p(), THISBACK(Toggle)).
//   Actions run only on user changes; SetData/SetText/SetLabel/MinMax from
//   code never run them.
// * Values: ctrl <<= value (or SetData) sets; ~ctrl (GetData) reads a Value;
//   int/double/String conversions; Null reads INT_MIN / -1e308 / "".
// * Running: dlg.Run() runs the window's loop on the calling thread;
//   dlg.Run(true) runs it app-modal: every other toolkit window of the process
//   (whatever thread owns it) takes no input until it ends. Close() (and the
//   close box) runs Accept over the fields first; Break(code) ends at once.
//   Enter and Esc close nothing. A window is built, run and destroyed on one
//   thread; other threads may change its controls at any time (the change is
//   kept in the control and shown by the owner thread), also before it opens.
// * Threads: Thread().Run(THISBACK(Conn)) starts a detached thread (false if
//   it cannot start).
// * Numbers: AsString(double) is msvcrt's "%.10g" (1e-005); Atoi/Atof read
//   as msvcrt's atoi/atof do.
// * Program: GUI_APP_MAIN { ... } defines WinMain: InitWin32, SplitCmdLine__,
//   AppInitEnvironment__, the body (GuiMainFn_), CloseTopCtrls, ExitWin32,
//   AppExit__, then ends the process with GetExitCode() (ExitProcess, so no
//   static destructor races a detached thread).
#pragma once
#include "Core.h"
#include "Draw.h"
#include "Ctrl.h"
#include "Widgets.h"

namespace Upp {

inline void SetLayoutSize__(TopWindow& w, Size sz) { w.SetMinSize(sz); }
inline void SetLayoutSize__(ParentCtrl& p, Size sz) { p.SetMinSize(sz); p.SetRect(0, 0, sz.cx, sz.cy); }
inline void SetLayoutSize__(Ctrl& c, Size sz) { c.SetRect(0, 0, sz.cx, sz.cy); }

// Applies the layout of T's layout class to ctrl: items placed and added in
// layout order, the layout size as first size and minimum. Values set before
// are kept.
template <class T>
void CtrlLayout(T& ctrl)
{
    InitLayout(ctrl, ctrl, ctrl);
    SetLayoutSize__(ctrl, T::GetLayoutSize());
}

template <class T>
void CtrlLayout(T& ctrl, const char* title)
{
    CtrlLayout(ctrl);
    ctrl.Title(title);
}

inline Ctrl& operator<<=(Ctrl& ctrl, const Value& v) { ctrl.SetData(v); return ctrl; }

} // namespace Upp

void GuiMainFn_();

#define GUI_APP_MAIN                                                            \
    int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR lpCmdLine, int)    \
    {                                                                           \
        ::Upp::Ctrl::InitWin32(hInstance);                                      \
        ::Upp::SplitCmdLine__(lpCmdLine);                                       \
        ::Upp::AppInitEnvironment__();                                          \
        GuiMainFn_();                                                           \
        ::Upp::Ctrl::CloseTopCtrls();                                           \
        ::Upp::Ctrl::ExitWin32();                                               \
        ::Upp::AppExit__();                                                     \
        int code = ::Upp::GetExitCode();                                        \
        ::ExitProcess((UINT)code);                                              \
        return code;                                                            \
    }                                                                           \
    void GuiMainFn_()
