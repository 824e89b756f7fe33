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

HINSTANCE AppInstance();
void EnsureWin32();
Ctrl* CtrlFromHWND(HWND h);
// Text for native controls that treat '&' as an access-letter mark.
String EscapeAmpersands(const String& s);
// Window text as a String.
String GetNativeText(HWND h);
DWORD ChildStyle(const Ctrl& c, bool visible, bool enabled, bool tabstop);
void SetNativeFont(HWND h, const Font& f);

} // namespace Upp
