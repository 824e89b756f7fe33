// Workarounds for Wine's faults (see WineQuirks.h).
#include "WineQuirks.h"

#include <commctrl.h>
#include <mutex>

namespace Upp {

static bool RunningOnWine()
{
    static const bool wine = GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
    return wine;
}

// ---------------------------------------------------------------- the edit lock

// A critical section, so re-entrant on its own thread (WineQuirks.h). It is
// made where it stays, since a copy of one is no lock, and never deleted:
// edits may handle messages until the process ends.
struct EditLock {
    CRITICAL_SECTION cs;
    EditLock() { InitializeCriticalSection(&cs); }
    EditLock(const EditLock&) = delete;
    EditLock& operator=(const EditLock&) = delete;
};

// Holds the edit lock for one scope; the same thread may hold it again inside.
class EditLockHold {
public:
    EditLockHold() { EnterCriticalSection(&Lock()); }
    ~EditLockHold() { LeaveCriticalSection(&Lock()); }
    EditLockHold(const EditLockHold&) = delete;
    EditLockHold& operator=(const EditLockHold&) = delete;

private:
    static CRITICAL_SECTION& Lock()
    {
        static EditLock lock;
        return lock.cs;
    }
};

// Everything the native edit does, and all it sends its parent on the way
// (EN_CHANGE: the field's change action), runs while this holds the lock.
static LRESULT CALLBACK SerialEditProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR)
{
    if (msg == WM_NCDESTROY) RemoveWindowSubclass(h, SerialEditProc, 2);
    EditLockHold hold;
    return DefSubclassProc(h, msg, wp, lp);
}

HWND CreateSerialEdit(const std::function<HWND()>& create)
{
    if (!RunningOnWine()) return create();
    EditLockHold hold;   // the edit lays out its text while it is made
    HWND h = create();
    // Installed before the toolkit's own subclass, so it wraps only the
    // native edit, not the toolkit's NativeProc.
    if (h) SetWindowSubclass(h, SerialEditProc, 2, 0);
    return h;
}

// ---------------------------------------------------------------- the display lock

void ConnectThreadToDisplay()
{
    static std::mutex& serial = *new std::mutex;   // never deleted: threads may connect while the process ends
    static thread_local bool connected = false;
    if (connected || !RunningOnWine()) return;
    std::lock_guard<std::mutex> hold(serial);
    // Any window but a message-only one connects its thread; this one is
    // never shown.
    HWND h = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    if (h) DestroyWindow(h);
    connected = true;
}

} // namespace Upp
