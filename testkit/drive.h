// Acts on a control as the keyboard and mouse would, with the messages they
// produce (BM_CLICK, WM_CHAR, WM_KEYDOWN and WM_KEYUP, button presses at a
// point, CBN_SELCHANGE), delivered to the control itself: never through the
// foreground window, the focus or the cursor, which tests running side by
// side on one display would fight over.
//
// Each verb says whether it waits:
// - Send...: SendMessage. Returns once the target's window procedure (and,
//   for a notification, its parent's) has handled every message, so the
//   effect has happened; an action that opens a modal box holds the caller
//   until the box is closed.
// - Post...: PostMessage. Queues the messages and returns at once; the
//   target's thread handles them when it next pumps. For actions that open a
//   box, and for windows of the caller's own thread (it pumps them itself).
#pragma once
#include "windowread.h"

#include <string>

namespace testkit {

// Presses a button (BM_CLICK).
void SendClick(HWND button);
void PostClick(HWND button);

// A left-button click at a point of the window's client area.
void SendClickAt(HWND h, int x, int y);
void PostClickAt(HWND h, int x, int y);

// A key press: WM_KEYDOWN then WM_KEYUP.
void SendKey(HWND h, UINT vk);
void PostKey(HWND h, UINT vk);

// Types each byte as a WM_CHAR at the caret.
void SendType(HWND edit, const std::string& text);
void PostType(HWND edit, const std::string& text);

// Selects the whole text and presses Backspace.
void SendClear(HWND edit);
// Replaces the text as a trader would: select all, delete, type.
void SendRetype(HWND edit, const std::string& text);

// Chooses entry index of a drop list as a mouse choice does: the list's
// selection moves, then its parent hears CBN_SELCHANGE.
void SendPick(HWND combo, int index);
// The same by the entry's text; true once the list shows it chosen (false
// if it holds no such entry, or the program put the list back).
bool SendPick(HWND combo, const std::string& entry);

// Arrow keys on a slider: steps > 0 toward its maximum.
void SendSliderSteps(HWND slider, int steps);
// Selects a tab page as a click on its tab does.
void SendSelectTab(HWND tabs, int index);

// Presses the close box of a window (WM_SYSCOMMAND SC_CLOSE): the window's
// own checks run, as for a user.
void PostCloseBox(HWND top);

} // namespace testkit
