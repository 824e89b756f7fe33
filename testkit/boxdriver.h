// Acts as the user at message boxes: finds a box by its caption (in this
// process, in a given process, or in any process of the Wine server),
// reads its text and presses OK.
#pragma once
#include "wait.h"

#include <string>

namespace testkit {

struct Box {
    HWND hwnd = nullptr;
    std::string caption;
    std::string text;
    bool found() const { return hwnd != nullptr; }
};

// Which process a box may belong to.
enum : DWORD { AnyProcess = 0 };
DWORD ThisProcess();

// Waits up to timeoutMs for a visible message box with exactly this caption
// owned by process pid (AnyProcess for any). Returns an empty Box on time-out.
Box WaitForBox(const std::string& caption, DWORD pid, DWORD timeoutMs = 30000);

// True when such a box is open right now.
bool BoxIsOpen(const std::string& caption, DWORD pid);

// Presses OK the way a user would; returns false if the window is gone.
bool PressOk(const Box& box);

// Waits for the box, reads its text, presses OK, and waits until it closed.
// Returns an empty Box on time-out (nothing pressed).
Box DismissBox(const std::string& caption, DWORD pid, DWORD timeoutMs = 30000);

} // namespace testkit
