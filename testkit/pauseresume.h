// Ending the terminal's pause as the trader does: Play/Pause pressed again.
#pragma once
#include <windows.h>

namespace testkit {

// mt4Pause ends only on a receive that brings exactly "|PAUSE". A command
// sent shortly before the press (a speed change made during the pause) can
// reach the library in the same receive, glued to the resume; the library
// then sees neither as the resume and goes on waiting, as it would in MT4,
// and the trader presses again. So does a test: press() sends the resume,
// resumed(ms) waits up to ms for the terminal's sign that it ran again.
// True once it did, within five presses.
template <class Press, class Resumed>
bool PressUntilResumed(Press press, Resumed resumed)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        press();
        if (resumed(DWORD(5000)))
            return true;
    }
    return false;
}

} // namespace testkit
