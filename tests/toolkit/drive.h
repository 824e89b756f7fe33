// Acting on native controls as a user would, for the toolkit's tests: each
// action is a message posted to the control itself (never SendInput), and the
// test's own thread pumps messages until the effect shows.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <string>

namespace drive {

// Dispatches every message waiting for this thread.
inline void Pump()
{
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

// Pumps until cond holds (false after timeoutMs, a guard against hangs).
template <class Cond>
bool PumpUntil(Cond cond, DWORD timeoutMs = 30000)
{
    DWORD start = GetTickCount();
    for (;;) {
        Pump();
        if (cond()) return true;
        if (GetTickCount() - start >= timeoutMs) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

inline void Type(HWND h, const std::string& text)
{
    for (unsigned char c : text) PostMessageA(h, WM_CHAR, c, 1);
}

inline void Key(HWND h, UINT vk)
{
    PostMessageA(h, WM_KEYDOWN, vk, 1);
    PostMessageA(h, WM_KEYUP, vk, 0xC0000001);
}

inline void Click(HWND h, int x, int y)
{
    PostMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

inline std::string Text(HWND h)
{
    char buf[4096] = {};
    GetWindowTextA(h, buf, sizeof buf);
    return buf;
}

inline RECT ClientRect(HWND h)
{
    RECT r = {};
    GetClientRect(h, &r);
    return r;
}

} // namespace drive
