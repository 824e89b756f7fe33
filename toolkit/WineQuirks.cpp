// Workarounds for Wine's faults (see WineQuirks.h).
#include "WineQuirks.h"

#include <commctrl.h>

namespace Upp {

static bool RunningOnWine()
{
    static const bool wine = GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
    return wine;
}

// ---------------------------------------------------------------- the edit lock

static CRITICAL_SECTION& EditSerial()
{
    static CRITICAL_SECTION cs = [] {
        CRITICAL_SECTION c;
        InitializeCriticalSection(&c);
        return c;
    }();
    return cs;
}

static LRESULT CALLBACK SerialEditProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR)
{
    if (msg == WM_NCDESTROY) RemoveWindowSubclass(h, SerialEditProc, 2);
    EnterCriticalSection(&EditSerial());
    LRESULT r = DefSubclassProc(h, msg, wp, lp);
    LeaveCriticalSection(&EditSerial());
    return r;
}

HWND CreateSerialEdit(const std::function<HWND()>& create)
{
    if (!RunningOnWine()) return create();
    EnterCriticalSection(&EditSerial());   // the edit lays out its text while it is made
    HWND h = create();
    // Installed before the toolkit's own subclass, so it wraps only the
    // native edit, never the toolkit's handling and the actions that runs.
    if (h) SetWindowSubclass(h, SerialEditProc, 2, 0);
    LeaveCriticalSection(&EditSerial());
    return h;
}

} // namespace Upp
