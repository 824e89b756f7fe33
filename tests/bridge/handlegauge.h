// How many handles this process holds. GetProcessHandleCount where the
// system answers it; Wine answers 0, so there the gauge is the highest of a
// batch of fresh handles: handle slots are taken lowest first, so every
// handle left open pushes it up by one slot.
#pragma once
#include <windows.h>
#include <cstdint>

inline DWORD HandleGauge()
{
    DWORD count = 0;
    if (GetProcessHandleCount(GetCurrentProcess(), &count) && count > 0) return count;
    const int batch = 256;
    HANDLE fresh[batch];
    uintptr_t highest = 0;
    for (HANDLE& h : fresh) {
        h = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        if (reinterpret_cast<uintptr_t>(h) > highest) highest = reinterpret_cast<uintptr_t>(h);
    }
    for (HANDLE h : fresh) CloseHandle(h);
    return static_cast<DWORD>(highest / 4);
}
