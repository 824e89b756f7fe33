/*
 * Finds and reads windows of other processes for tests that drive the console as a trader would.
 * Top-level searches enumerate windows through MatchTop with a TopSearch as context, filtering by
 * process, visibility, class and title; child searches go through Descendants and Controls, and
 * the layout helpers pick fields by their position relative to a caption. ChooseMenuItem drives a
 * toolbar menu with posted messages and waits for the popup window to appear and vanish. ListRows
 * reads a list view of another process by placing the request and its text buffer in that
 * process's memory through RemoteBuffer.
 */
#include "trader.h"

#include <commctrl.h>

#include <algorithm>

namespace testkit {

namespace {

DWORD PidOf(HWND h)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    return pid;
}

// Filters for MatchTop: a zero pid or an empty string turns that filter off; matches collect in
// found in enumeration order.
struct TopSearch {
    DWORD pid;
    std::string title, cls;
    std::vector<HWND> found;
};

BOOL CALLBACK MatchTop(HWND h, LPARAM lp)
{
    auto* s = reinterpret_cast<TopSearch*>(lp);
    // Hidden windows are never matched, whatever the other filters.
    if ((s->pid != 0 && PidOf(h) != s->pid) || !IsWindowVisible(h))
        return TRUE;
    // The class first: it costs no message to a window of another process.
    if ((!s->cls.empty() && ClassOf(h) != s->cls) || (!s->title.empty() && TextOf(h) != s->title))
        return TRUE;
    s->found.push_back(h);
    return TRUE;
}

BOOL CALLBACK Collect(HWND h, LPARAM lp)
{
    // EnumChildWindows also visits children of children, so this gathers every descendant, not
    // only direct children.
    reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
    return TRUE;
}

std::vector<HWND> Descendants(HWND top)
{
    std::vector<HWND> all;
    EnumChildWindows(top, Collect, reinterpret_cast<LPARAM>(&all));
    return all;
}

// Memory in the console's process, for the list view messages that carry
// pointers (which are not carried across processes).
class RemoteBuffer {
public:
    // The memory lives in the process that owns the window; if opening or allocation fails, Ok()
    // is false.
    RemoteBuffer(HWND owner, size_t size) : size_(size)
    {
        process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, PidOf(owner));
        if (process_)
            at_ = static_cast<char*>(VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    }
    ~RemoteBuffer()
    {
        if (at_)
            VirtualFreeEx(process_, at_, 0, MEM_RELEASE);
        if (process_)
            CloseHandle(process_);
    }
    bool Ok() const { return at_ != nullptr; }
    char* At(size_t offset = 0) const { return at_ + offset; }
    bool Write(size_t offset, const void* data, size_t n) const
    {
        // at_ plus offset is an address in the other process, so it is only handed to these calls
        // or to the window, never read directly.
        return WriteProcessMemory(process_, at_ + offset, data, n, nullptr);
    }
    bool Read(size_t offset, void* data, size_t n) const
    {
        return ReadProcessMemory(process_, at_ + offset, data, n, nullptr);
    }

private:
    HANDLE process_ = nullptr;
    char* at_ = nullptr;
    size_t size_;
};

RECT ScreenRect(HWND h)
{
    RECT r = {};
    GetWindowRect(h, &r);
    return r;
}

// Controls of class cls in the same parent as the caption, on its row and
// right of it, nearest first.
std::vector<HWND> RightOf(HWND top, const std::string& caption, const std::string& cls)
{
    HWND label = nullptr;
    // Among labels with that caption, the first visible one wins; if none is visible, the first
    // found is used.
    for (HWND h : Controls(top, "Static", caption))
        if (!label || IsWindowVisible(h))
            label = label && IsWindowVisible(label) ? label : h;
    if (!label)
        return {};
    const RECT lr = ScreenRect(label);
    std::vector<HWND> out;
    for (HWND h : Descendants(top)) {
        // Only siblings of the label count, with the class compared ignoring case.
        if (GetParent(h) != GetParent(label) || lstrcmpiA(ClassOf(h).c_str(), cls.c_str()) != 0 || h == label)
            continue;
        // On the same row: the middles less than half a row apart. Right of
        // it: past its middle (a layout may let a label reach into its field).
        const RECT r = ScreenRect(h);
        const long dy = (r.top + r.bottom) / 2 - (lr.top + lr.bottom) / 2;
        // A label from top 10 to bottom 30 has height 20 and middle 20, so |dy|*2 < 20 accepts
        // controls whose middle lies from 11 to 29.
        if (std::abs(dy) * 2 < lr.bottom - lr.top && r.left > (lr.left + lr.right) / 2)
            out.push_back(h);
    }
    // Sorted by left edge, so index 0 is the control nearest the label.
    std::sort(out.begin(), out.end(), [](HWND a, HWND b) { return ScreenRect(a).left < ScreenRect(b).left; });
    return out;
}

} // namespace

std::vector<HWND> TopWindows(DWORD pid, const std::string& title, const std::string& cls)
{
    TopSearch s{pid, title, cls, {}};
    EnumWindows(MatchTop, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

HWND FindTopWindow(DWORD pid, const std::string& title, const std::string& cls)
{
    const std::vector<HWND> all = TopWindows(pid, title, cls);
    return all.empty() ? nullptr : all.front();
}

HWND WaitTopWindow(DWORD pid, const std::string& title, DWORD timeoutMs)
{
    HWND h = nullptr;
    // Any window class matches; only process and title are checked.
    WaitUntil([&] { return (h = FindTopWindow(pid, title)) != nullptr; }, timeoutMs);
    return h;
}

bool WaitTopWindowGone(DWORD pid, const std::string& title, DWORD timeoutMs)
{
    return WaitUntil([&] { return FindTopWindow(pid, title) == nullptr; }, timeoutMs);
}

std::vector<HWND> Controls(HWND top, const std::string& cls, const std::string& text, bool visibleOnly)
{
    std::vector<HWND> out;
    for (HWND h : Descendants(top)) {
        if (!cls.empty() && lstrcmpiA(ClassOf(h).c_str(), cls.c_str()) != 0)
            continue;
        if (!text.empty() && TextOf(h) != text)
            continue;
        if (visibleOnly && !IsWindowVisible(h))
            continue;
        out.push_back(h);
    }
    return out;
}

HWND FindChild(HWND top, const std::string& cls, const std::string& text, bool visibleOnly)
{
    const std::vector<HWND> found = Controls(top, cls, text, visibleOnly);
    return found.empty() ? nullptr : found.front();
}

HWND ControlOnPage(HWND top, const std::string& cls, const std::string& text, const std::string& marker)
{
    // A control counts as on the page when a Static with the marker text shares its parent, which
    // tells apart same-named controls on different pages.
    for (HWND h : Controls(top, cls, text))
        for (HWND m : Controls(GetParent(h), "Static", marker))
            if (GetParent(m) == GetParent(h))
                return h;
    return nullptr;
}

HWND LabelRightOf(HWND top, const std::string& caption)
{
    const std::vector<HWND> r = RightOf(top, caption, "Static");
    return r.empty() ? nullptr : r.front();
}

HWND FieldRightOf(HWND top, const std::string& label, int nth)
{
    const std::vector<HWND> r = RightOf(top, label, "Edit");
    // nth counts from the nearest field: 0 the first right of the label, 1 the next; out of range
    // gives null.
    return nth >= 0 && size_t(nth) < r.size() ? r[size_t(nth)] : nullptr;
}

bool ChooseMenuItem(HWND top, int index, DWORD timeoutMs)
{
    // Only the first toolbar found in the window is used.
    const std::vector<HWND> bars = Controls(top, TOOLBARCLASSNAMEA);
    if (bars.empty())
        return false;
    HWND bar = bars.front();
    // The first entry, as a click on it reports to the bar's parent.
    PostMessageA(GetParent(bar), WM_COMMAND, MAKEWPARAM(1000, BN_CLICKED), reinterpret_cast<LPARAM>(bar));
    const DWORD pid = PidOf(top);
    HWND popup = nullptr;
    // The popup is looked for by its class among the same process's top-level windows.
    if (!WaitUntil([&] { return (popup = FindTopWindow(pid, std::string(), "#32768")) != nullptr; }, timeoutMs))
        return false;
    // index + 1 down presses go out before Return, e.g. three for index 2.
    for (int i = 0; i <= index; ++i)
        PostKey(popup, VK_DOWN);
    PostKey(popup, VK_RETURN);
    // Success means the popup closed, not that the chosen command has finished.
    return WaitUntil([&] { return FindTopWindow(pid, std::string(), "#32768") == nullptr; }, timeoutMs);
}

std::vector<std::vector<std::string>> ListRows(HWND list)
{
    std::vector<std::vector<std::string>> rows;
    const int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
    // Without a header, a single column is read.
    const int columns = header ? int(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0)) : 1;
    const size_t textSize = 4096;
    // One remote block holds the LVITEMA followed by a 4096-byte text area that pszText points at.
    RemoteBuffer mem(list, sizeof(LVITEMA) + textSize);
    if (!mem.Ok())
        return rows;
    for (int r = 0; r < count; ++r) {
        std::vector<std::string> row;
        for (int c = 0; c < columns; ++c) {
            LVITEMA item = {};
            item.iSubItem = c;
            item.pszText = mem.At(sizeof(LVITEMA));
            item.cchTextMax = int(textSize);
            const char nul = 0;
            mem.Write(0, &item, sizeof item);
            // The text area is cleared first, so a cell the list does not fill reads as empty
            // rather than as the previous cell's text.
            mem.Write(sizeof(LVITEMA), &nul, 1);
            SendMessageA(list, LVM_GETITEMTEXTA, WPARAM(r), reinterpret_cast<LPARAM>(mem.At()));
            std::string text(textSize, '\0');
            mem.Read(sizeof(LVITEMA), &text[0], textSize);
            // Text is cut at the first zero byte; without one all 4096 bytes are kept.
            text.resize(text.find('\0') == std::string::npos ? textSize : text.find('\0'));
            row.push_back(text);
        }
        rows.push_back(row);
    }
    return rows;
}

int SelectedRow(HWND list)
{
    // Starting from -1 finds the first selected item; the result is -1 when none is selected.
    return int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
}

} // namespace testkit
