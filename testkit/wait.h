// Waiting in tests: for something to happen (with a guard against hangs, not
// a time limit: a slow machine only waits longer), and for a thread's own
// windows while it waits.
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
