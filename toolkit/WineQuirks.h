// Workarounds for faults of Wine that Windows does not have. Each is reached
// through one call from the place where it acts and does nothing on Windows;
// the code elsewhere is written for Windows as it is.
//
// Not here: what the toolkit does to spare Wine's slow paths but does the
// same on every system, sound on Windows as well: the process-local map from
// windows to their controls (Ctrl.cpp) and the list's column widths set with
// drawing held back, rows redrawn without their headers and cursor marks
// cleared only where they are (Array.cpp).
#pragma once
#include "Core.h"

#include <functional>

namespace Upp {

// Wine's edit control lays out its text through a font cache that is shared
// by all threads without enough locking: edit fields of windows on two
// threads (two dialogs each run by a thread of its own) could crash it. Under
// Wine, create (which makes one native edit) runs under one process-wide
// lock, and so does everything the edit does itself from then on; the
// toolkit's own handling of the edit's messages, and the actions that runs,
// stay outside the lock. On Windows create just runs.
HWND CreateSerialEdit(const std::function<HWND()>& create);

} // namespace Upp
