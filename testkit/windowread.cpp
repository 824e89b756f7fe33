#include "windowread.h"

namespace testkit {

namespace {

// Long enough for a thread that is busy for a while; a thread that never
// answers costs a failed check, not a hung test.
const UINT kAnswerMs = 30000;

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

} // namespace testkit
