// Waiting in tests: for something to happen (with a guard against hangs, not
// a time limit: a slow machine only waits longer), for something not to
// happen, and for a thread's own windows while it waits.
#pragma once
#include <winsock2.h> // before windows.h, for tests that also use sockets
#include <windows.h>

namespace testkit {

// Polls cond every few milliseconds until it holds (true) or timeoutMs
// passes (false).
template <class Cond>
bool WaitUntil(Cond cond, DWORD timeoutMs = 30000)
{
    const DWORD start = GetTickCount();
    for (;;) {
        if (cond())
            return true;
        if (GetTickCount() - start >= timeoutMs)
            return false;
        Sleep(5);
    }
}

// For checks that something does not happen: watches cond for ms
// milliseconds and answers true when it never held. Nothing can prove an
// event will never come; ms is how long it is given to show, so it bounds
// what the check can catch, never the time a passing test needs.
template <class Cond>
bool StillFalseAfter(DWORD ms, Cond cond)
{
    return !WaitUntil(cond, ms) && !cond();
}

// Dispatches every message waiting for the calling thread.
inline void Pump()
{
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

// WaitUntil for a test whose windows run on its own thread: their messages
// are dispatched between the polls.
template <class Cond>
bool PumpUntil(Cond cond, DWORD timeoutMs = 30000)
{
    return WaitUntil([&] {
        Pump();
        return cond();
    }, timeoutMs);
}

} // namespace testkit
