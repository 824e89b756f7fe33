// Reads a window as the user sees it, in this process or another one.
#pragma once
#include <winsock2.h> // before windows.h, for tests that also use sockets
#include <windows.h>

#include <string>
#include <vector>

namespace testkit {

// The text the window itself holds (WM_GETTEXT): for an edit of another
// process that is its content, where GetWindowText would read a caption the
// edit never keeps. Empty when the window's thread does not answer in time.
std::string TextOf(HWND h);
std::string ClassOf(HWND h);
bool Visible(HWND h);
bool Enabled(HWND h);
RECT ClientRect(HWND h);
// The item texts of a drop list, in list order.
std::vector<std::string> Entries(HWND combo);

} // namespace testkit
