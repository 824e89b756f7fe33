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
// lock, the edit lock, and so does every message the native edit handles
// from then on. Only the toolkit's own subclass of the edit (NativeProc:
// typing filters, paste, spin keys) sees a message before the lock is taken.
// What the native edit sends its parent while it handles a message runs
// inside the lock: EN_CHANGE, and with it the field's change action.
// Hence the rule for every edit field's change action: it never waits for
// another thread and never opens a window (a box, a dialog), since until it
// returns the edit fields of every other thread stand still.
// The lock is re-entrant on its own thread: an action that sets another
// field's text on its thread takes it again, as that field's edit shows the
// text at once. On Windows create just runs and nothing is locked.
HWND CreateSerialEdit(const std::function<HWND()>& create);

// Wine connects a thread to the X server when the thread makes its first
// window, and opens an input method for that connection; libX11 keeps the
// input methods of all connections in one list that it grows without a lock,
// so threads making their first windows at once (a burst of dialogs, each on
// a thread of its own) can corrupt the process's heap. Under Wine this
// connects the calling thread, once, under one process-wide lock, the
// display lock; called before a thread's top-level windows and boxes. On
// Windows it does nothing.
void ConnectThreadToDisplay();

} // namespace Upp
