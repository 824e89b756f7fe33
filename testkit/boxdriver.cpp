#include "boxdriver.h"

namespace testkit {

DWORD ThisProcess() { return GetCurrentProcessId(); }

namespace {

struct Search {
    const std::string* caption;
    DWORD pid;
    HWND result;
};

std::string WindowText(HWND h)
{
    int n = GetWindowTextLengthA(h);
    std::string s(n + 1, '\0');
    n = GetWindowTextA(h, &s[0], n + 1);
    s.resize(n > 0 ? n : 0);
    return s;
}

BOOL CALLBACK MatchBox(HWND h, LPARAM lp)
{
    Search* s = reinterpret_cast<Search*>(lp);
    char cls[32] = {};
    GetClassNameA(h, cls, sizeof cls);
    if (lstrcmpA(cls, "#32770") != 0 || !IsWindowVisible(h))
        return TRUE;
    if (s->pid != AnyProcess) {
        DWORD owner = 0;
        GetWindowThreadProcessId(h, &owner);
        if (owner != s->pid) return TRUE;
    }
    if (WindowText(h) != *s->caption)
        return TRUE;
    s->result = h;
    return FALSE;
}

HWND FindBox(const std::string& caption, DWORD pid)
{
    Search s{&caption, pid, nullptr};
    EnumWindows(MatchBox, reinterpret_cast<LPARAM>(&s));
    return s.result;
}

// A message box keeps its text in the static control with id 0xFFFF.
std::string BoxText(HWND box)
{
    HWND label = GetDlgItem(box, 0xFFFF);
    return label ? WindowText(label) : std::string();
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
    // The text control may appear a moment after the frame.
    WaitUntil([&] { return GetDlgItem(h, 0xFFFF) != nullptr; }, 2000);
    box.hwnd = h;
    box.caption = caption;
    box.text = BoxText(h);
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
