// Internals shared by the window layer's source files.
#pragma once
#include "Widgets.h"

#include <commctrl.h>
#include <mutex>

namespace Upp {

enum : UINT {
    WM_UPP_SYNC = WM_APP + 0x51,     // refresh the native control from the state
    WM_UPP_ENABLE = WM_APP + 0x52,   // re-evaluate a top window's enabled state
    WM_UPP_DESTROY = WM_APP + 0x53,  // destroy a window whose object is gone
    WM_UPP_BREAK = WM_APP + 0x54,    // end a top window's loop (sent at program end)
};

extern const char* const UPP_WINDOW_CLASS;
// The window property naming a window's control; the process-local map in
// Ctrl.cpp answers for the windows the toolkit binds, the property also for
// the spin buttons bound to their fields.
extern const char* const CTRL_PROP;

HINSTANCE AppInstance();
void EnsureWin32();
Ctrl* CtrlFromHWND(HWND h);
// Text for native controls that treat '&' as an access-letter mark.
String EscapeAmpersands(const String& s);
// Window text as a String.
String GetNativeText(HWND h);

// What one native child window is made of (after SumatraPDF's
// CreateControlArgs): every widget makes its native window through
// CreateControl.
struct CreateControlArgs {
    HWND parent = nullptr;
    const char* className = nullptr;
    Rect rect;
    int id = 0;                    // the child id; 0 for none
    DWORD style = 0;               // the class's own bits; WS_CHILD | WS_CLIPSIBLINGS always
    DWORD exStyle = 0;
    bool visible = true;
    bool enabled = true;
    bool tabStop = false;
    HFONT font = nullptr;          // set once it is made; null keeps the class's own
    Ctrl* createParam = nullptr;   // the toolkit's own window class binds it when made
};
HWND CreateControl(const CreateControlArgs& args);
// The arguments for c's native window at r under parent: shown, enabled and
// a tab stop as c's state stands.
CreateControlArgs ControlArgs(const Ctrl& c, const char* className, DWORD style, HWND parent, const Rect& r, int id);

// How a caption stands in a native control that reads '&' as the mark of an
// access letter: as written, or with each '&' doubled so that it shows.
enum CaptionForm { AS_WRITTEN, AMPERSANDS_SHOWN };
// A control's SyncNative for its caption and font: copies both from the
// state under the lock, then sets each on h where the window's differs.
// True when it set the text.
bool SyncTextAndFont(HWND h, const String& text, const Font& font, CaptionForm form = AS_WRITTEN);

} // namespace Upp
