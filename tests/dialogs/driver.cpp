/*
 * Dialog tests get their environment here: a one-time toolkit start, a TerminalLink that plants a
 * real loopback socket into the console's globals `conn` and `IsConnected` so the dialogs' sends
 * reach a fake terminal, and helpers that act on native controls. The link reads everything the
 * terminal received and splits it at "|" into commands. Settled sends its own MARK through the
 * console's send path and waits for it, so it works as a barrier. LoseConnection leaves the
 * globals marked connected but holding an invalid socket. The link's destructor clears the same
 * globals its constructor set.
 */
#include "driver.h"

#include <commctrl.h>

namespace dialogtest {

void InitGui()
{
    // A function-local static, so InitWin32 runs only on the first call in the process.
    static bool done = false;
    if (!done) {
        Ctrl::InitWin32(GetModuleHandleA(nullptr));
        done = true;
    }
}

// ---- link

TerminalLink::TerminalLink()
{
    // Every failed step returns early with ok_ still false and the globals untouched, so Ok()
    // tells whether the link was made.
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
    // `conn` is an int, so the SOCKET handle is narrowed through intptr_t.
    conn = (int)(intptr_t)sock_;
    IsConnected = true;
    ok_ = true;
}

TerminalLink::~TerminalLink()
{
    // The globals are cleared first, and only then is the socket closed.
    IsConnected = false;
    conn = 0;
    if (sock_ != INVALID_SOCKET)
        closesocket(sock_);
}

std::vector<std::string> TerminalLink::Commands() const
{
    std::vector<std::string> all = testkit::SplitCommands(term.Received());
    // Received text starts with "|", so the split yields an empty first piece.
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
    // TCP keeps order on one connection, so once "|MARK" has arrived, every command sent before it
    // has arrived too.
    sendInfo("MARK");
    std::vector<std::string> all;
    if (term.WaitFor("|MARK"))
        all = Commands();
    // A marker that is missing or not last is reported as an extra entry, so a comparison with the
    // expected list fails and shows why.
    if (!all.empty() && all.back() == "MARK")
        all.pop_back();
    else
        all.push_back("(marker missing)");
    return all;
}

std::string TerminalLink::Press(HWND button)
{
    // The click's command is the first one after those counted here, at index `before`.
    size_t before = Commands().size();
    testkit::SendClick(button);
    if (!WaitCommands(before + 1))
        return std::string();
    return Commands()[before];
}

void LoseConnection()
{
    IsConnected = true;
    // The flag says connected but the socket is invalid, which makes every send fail.
    conn = (int)(intptr_t)INVALID_SOCKET;
}

// ---- controls

HWND Edit(const Ctrl& field) { return field.GetHWND(); }

HWND Focus(HWND top)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    // The dialog runs on its own thread, so its focus is read from that thread's GUI info.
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
    // The next sibling must be an up-down control; otherwise nothing is clicked.
    if (!arrows || lstrcmpiA(cls, UPDOWN_CLASSA) != 0)
        return;
    RECT r = testkit::ClientRect(arrows);
    // The upper quarter of the arrows steps up and the lower quarter steps down. For example, a
    // 20-pixel-high control is clicked at y 5 or y 15.
    testkit::SendClickAt(arrows, r.right / 2, direction > 0 ? r.bottom / 4 : r.bottom * 3 / 4);
}

std::string DismissBox(const std::string& caption)
{
    return testkit::DismissBox(caption, testkit::ThisProcess()).text;
}

std::string PromptCaption() { return std::string(~GetAppTitle()); }

} // namespace dialogtest
