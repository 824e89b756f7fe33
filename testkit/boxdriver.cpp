#include "boxdriver.h"

#include "trader.h"

namespace testkit {

DWORD ThisProcess() { return GetCurrentProcessId(); }

namespace {

HWND FindBox(const std::string& caption, DWORD pid)
{
    return FindTopWindow(pid, caption, "#32770");
}

// A message box keeps its text in the static control with id 0xFFFF.
std::string BoxText(HWND box)
{
    HWND label = GetDlgItem(box, 0xFFFF);
    return label ? TextOf(label) : std::string();
}

} // namespace

bool BoxIsOpen(const std::string& caption, DWORD pid)
{
    return FindBox(caption, pid) != nullptr;
}

Box WaitForBox(const std::string& caption, DWORD pid, DWORD timeoutMs)
{
    Box box;
    HWND h = nullptr;
    if (!WaitUntil([&] { return (h = FindBox(caption, pid)) != nullptr; }, timeoutMs))
        return box;
    // The text control, and then its text, may come a moment after the frame
    // shows; a box whose text stays empty is read as empty after that moment.
    WaitUntil([&] { return !(box.text = BoxText(h)).empty(); }, 2000);
    box.hwnd = h;
    box.caption = caption;
    return box;
}

bool PressOk(const Box& box)
{
    if (!box.hwnd || !IsWindow(box.hwnd)) return false;
    return PostMessageA(box.hwnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0) != 0;
}

Box DismissBox(const std::string& caption, DWORD pid, DWORD timeoutMs)
{
    Box box = WaitForBox(caption, pid, timeoutMs);
    if (!box.found()) return box;
    PressOk(box);
    WaitUntil([&] { return !IsWindow(box.hwnd) || !IsWindowVisible(box.hwnd); }, timeoutMs);
    return box;
}

} // namespace testkit
