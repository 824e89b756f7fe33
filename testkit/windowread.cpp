#include "windowread.h"

#include <algorithm>

namespace testkit {

namespace {

// Long enough for a thread that is busy for a while; a thread that never
// answers costs a failed check, not a hung test.
const UINT kAnswerMs = 30000;

std::string Narrow(const std::wstring& wide)
{
    if (wide.empty())
        return std::string();
    const int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string s(size_t(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_ACP, 0, wide.data(), int(wide.size()), &s[0], n, nullptr, nullptr);
    return s;
}

} // namespace

std::string TextOf(HWND h)
{
    DWORD_PTR n = 0;
    if (!SendMessageTimeoutA(h, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, kAnswerMs, &n))
        return std::string();
    std::string s(size_t(n) + 1, '\0');
    DWORD_PTR got = 0;
    if (!SendMessageTimeoutA(h, WM_GETTEXT, WPARAM(s.size()), reinterpret_cast<LPARAM>(&s[0]), SMTO_NORMAL,
                             kAnswerMs, &got))
        return std::string();
    s.resize(got < s.size() ? size_t(got) : s.size() - 1);
    return s;
}

std::string ClassOf(HWND h)
{
    char buf[256] = "";
    GetClassNameA(h, buf, sizeof buf);
    return buf;
}

bool Visible(HWND h)
{
    return IsWindowVisible(h) != FALSE;
}

bool Enabled(HWND h)
{
    return IsWindowEnabled(h) != FALSE;
}

RECT ClientRect(HWND h)
{
    RECT r = {};
    GetClientRect(h, &r);
    return r;
}

std::vector<std::string> Entries(HWND combo)
{
    // Asked for in UTF-16: Wine hands an ANSI caller in another process the
    // item text still in UTF-16, while the wide text arrives whole.
    std::vector<std::string> out;
    const int count = int(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        const LRESULT len = SendMessageW(combo, CB_GETLBTEXTLEN, WPARAM(i), 0);
        if (len < 0) {
            out.push_back(std::string());
            continue;
        }
        std::wstring wide(size_t(len) + 1, L'\0');
        const LRESULT got = SendMessageW(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(&wide[0]));
        wide.resize(size_t(got < 0 ? 0 : std::min(got, len)));
        out.push_back(Narrow(wide));
    }
    return out;
}

} // namespace testkit
