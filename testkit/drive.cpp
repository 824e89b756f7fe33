/*
 * Delivers input messages straight to a control. Each Send and Post pair shares one helper that
 * takes the delivery function, so both produce the same messages. The remaining helpers chain
 * these in a set order, such as select-all before typing or a selection before its notification.
 */
#include "drive.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace testkit {

namespace {

using Deliver = BOOL(WINAPI*)(HWND, UINT, WPARAM, LPARAM);

// Wraps SendMessageA in PostMessageA's signature so both fit Deliver; the window's answer is
// dropped.
BOOL WINAPI Send(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    SendMessageA(h, msg, wp, lp);
    return TRUE;
}

void Click(Deliver deliver, HWND button)
{
    deliver(button, BM_CLICK, 0, 0);
}

void ClickAt(Deliver deliver, HWND h, int x, int y)
{
    deliver(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    deliver(h, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

void Key(Deliver deliver, HWND h, UINT vk)
{
    // Repeat count 1 and the key's scan code, as the keyboard reports them;
    // the release also carries "was down" and "going up".
    const LPARAM down = 1 | (LPARAM(MapVirtualKeyA(vk, 0)) << 16), up = down | (LPARAM(3) << 30);
    deliver(h, WM_KEYDOWN, vk, down);
    deliver(h, WM_KEYUP, vk, up);
}

void Type(Deliver deliver, HWND edit, const std::string& text)
{
    // Each byte goes out unsigned, so bytes 128 to 255 are not sign-extended; lParam 1 is a repeat
    // count of one.
    for (unsigned char c : text)
        deliver(edit, WM_CHAR, c, 1);
}

} // namespace

void SendClick(HWND button) { Click(Send, button); }
void PostClick(HWND button) { Click(PostMessageA, button); }

void SendClickAt(HWND h, int x, int y) { ClickAt(Send, h, x, y); }
void PostClickAt(HWND h, int x, int y) { ClickAt(PostMessageA, h, x, y); }

void SendKey(HWND h, UINT vk) { Key(Send, h, vk); }
void PostKey(HWND h, UINT vk) { Key(PostMessageA, h, vk); }

void SendType(HWND edit, const std::string& text) { Type(Send, edit, text); }
void PostType(HWND edit, const std::string& text) { Type(PostMessageA, edit, text); }

void SendClear(HWND edit)
{
    // Selecting from 0 to -1 covers the whole text, so the one Backspace deletes all of it.
    SendMessageA(edit, EM_SETSEL, 0, -1);
    SendMessageA(edit, WM_CHAR, VK_BACK, 1);
}

void SendRetype(HWND edit, const std::string& text)
{
    SendClear(edit);
    SendType(edit, text);
}

void SendPick(HWND combo, int index)
{
    SendMessageA(combo, CB_SETCURSEL, WPARAM(index), 0);
    // CB_SETCURSEL alone notifies no one, so the parent is told as the list itself would tell it,
    // with the control's id and handle.
    SendMessageA(GetParent(combo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
}

bool SendPick(HWND combo, const std::string& entry)
{
    const std::vector<std::string> entries = Entries(combo);
    // The first entry with exactly this text is chosen.
    const auto at = std::find(entries.begin(), entries.end(), entry);
    if (at == entries.end())
        return false;
    const int index = int(at - entries.begin());
    SendPick(combo, index);
    // The choice stands only if the program did not put the list back.
    return int(SendMessageA(combo, CB_GETCURSEL, 0, 0)) == index && TextOf(combo) == entry;
}

void SendSliderSteps(HWND slider, int steps)
{
    // Zero steps sends nothing; -3 sends VK_LEFT three times.
    for (int i = 0; i < std::abs(steps); ++i)
        SendKey(slider, steps > 0 ? VK_RIGHT : VK_LEFT);
}

void SendSelectTab(HWND tabs, int index)
{
    SendMessageA(tabs, TCM_SETCURFOCUS, WPARAM(index), 0);
}

void PostCloseBox(HWND top)
{
    // Posted, so a confirmation box the window opens while closing does not hold the caller.
    PostMessageA(top, WM_SYSCOMMAND, SC_CLOSE, 0);
}

} // namespace testkit
