// Acting on native controls as a user would, for the toolkit's tests: each
// action is a message posted to the control itself (never SendInput), and the
// test's own thread pumps messages until the effect shows (the kit's Pump
// and PumpUntil).
#pragma once
#include "wait.h"
#include "windowread.h"

#include <commctrl.h>

#include <string>

namespace drive {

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

inline RECT ClientRect(HWND h)
{
    RECT r = {};
    GetClientRect(h, &r);
    return r;
}

} // namespace drive
