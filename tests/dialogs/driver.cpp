#include "driver.h"

#include <commctrl.h>

namespace drive {

void InitGui()
{
    static bool done = false;
    if (!done) {
        Ctrl::InitWin32(GetModuleHandleA(nullptr));
        done = true;
    }
}

// ---- link

TerminalLink::TerminalLink()
{
    if (!term.Listening())
        return;
    sock_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons((u_short)term.Port());
    if (sock_ == INVALID_SOCKET || connect(sock_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
        return;
    if (!term.Accept())
        return;
    conn = (int)(intptr_t)sock_;
    IsConnected = true;
    ok_ = true;
}

TerminalLink::~TerminalLink()
{
    IsConnected = false;
    conn = 0;
    if (sock_ != INVALID_SOCKET)
        closesocket(sock_);
}

std::vector<std::string> TerminalLink::Commands() const
{
    std::vector<std::string> all = testkit::SplitCommands(term.Received());
    if (!all.empty() && all.front().empty())
        all.erase(all.begin()); // nothing before the first "|"
    return all;
}

bool TerminalLink::WaitCommands(size_t n, DWORD timeoutMs) const
{
    return testkit::WaitUntil([&] { return Commands().size() >= n; }, timeoutMs);
}

std::vector<std::string> TerminalLink::Settled()
{
    sendInfo("MARK");
    std::vector<std::string> all;
    if (term.WaitFor("|MARK"))
        all = Commands();
    if (!all.empty() && all.back() == "MARK")
        all.pop_back();
    else
        all.push_back("(marker missing)");
    return all;
}

std::string TerminalLink::Press(HWND button)
{
    size_t before = Commands().size();
    Click(button);
    if (!WaitCommands(before + 1))
        return std::string();
    return Commands()[before];
}

void LoseConnection()
{
    IsConnected = true;
    conn = (int)(intptr_t)INVALID_SOCKET;
}

// ---- controls

HWND Edit(const Ctrl& field) { return field.GetHWND(); }

void Type(HWND edit, const std::string& text)
{
    for (unsigned char c : text)
        SendMessageA(edit, WM_CHAR, c, 1);
}

void ClearText(HWND edit)
{
    SendMessageA(edit, EM_SETSEL, 0, -1);
    SendMessageA(edit, WM_CHAR, VK_BACK, 1);
}

void CaretToEnd(HWND edit) { Key(edit, VK_END); }

void Retype(HWND edit, const std::string& text)
{
    ClearText(edit);
    Type(edit, text);
}

void Key(HWND h, UINT vk)
{
    UINT scan = MapVirtualKeyA(vk, 0);
    SendMessageA(h, WM_KEYDOWN, vk, 1 | (scan << 16));
    SendMessageA(h, WM_KEYUP, vk, 1 | (scan << 16) | 0xC0000000u);
}

void Click(HWND button) { SendMessageA(button, BM_CLICK, 0, 0); }

void ClickAsync(HWND button) { PostMessageA(button, BM_CLICK, 0, 0); }

void Pick(HWND combo, int index)
{
    SendMessageA(combo, CB_SETCURSEL, index, 0);
    SendMessageA(GetParent(combo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE), (LPARAM)combo);
}

HWND Focus(HWND top)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(top, nullptr), &info))
        return nullptr;
    return info.hwndFocus;
}

// The up-down arrows stand right after their field's edit.
void Spin(const Ctrl& field, int direction)
{
    HWND arrows = GetWindow(Edit(field), GW_HWNDNEXT);
    char cls[64] = {};
    GetClassNameA(arrows, cls, sizeof cls);
    if (!arrows || lstrcmpiA(cls, UPDOWN_CLASSA) != 0)
        return;
    RECT r;
    GetClientRect(arrows, &r);
    int x = r.right / 2;
    int y = direction > 0 ? r.bottom / 4 : r.bottom * 3 / 4;
    SendMessageA(arrows, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageA(arrows, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

std::string DismissBox(const std::string& caption)
{
    return testkit::DismissBox(caption, testkit::ThisProcess()).text;
}

std::string PromptCaption() { return std::string(~GetAppTitle()); }

} // namespace drive
