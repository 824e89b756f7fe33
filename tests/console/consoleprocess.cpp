#include "consoleprocess.h"

#include <gtest/gtest.h>

namespace consoletest {

const char* const MAIN_TITLE = "Brevane Tester Pro v1.0";

testkit::Process StartConsole(const std::string& args)
{
    return testkit::Process::Start(testkit::ProgramFolder() + "\\BrevaneTester.exe", args);
}

std::string WindowText(HWND h)
{
    char text[1024] = {};
    GetWindowTextA(h, text, sizeof text);
    return text;
}

namespace {

struct TopSearch {
    DWORD pid;
    const std::string* title; // null: any window that is no message box
    HWND found;
};

BOOL CALLBACK MatchTop(HWND h, LPARAM lp)
{
    auto* s = reinterpret_cast<TopSearch*>(lp);
    DWORD owner = 0;
    GetWindowThreadProcessId(h, &owner);
    if (owner != s->pid || !IsWindowVisible(h))
        return TRUE;
    char cls[64] = {};
    GetClassNameA(h, cls, sizeof cls);
    bool box = lstrcmpA(cls, "#32770") == 0;
    if (s->title ? WindowText(h) == *s->title : !box) {
        s->found = h;
        return FALSE;
    }
    return TRUE;
}

struct ChildSearch {
    const std::string* cls;
    const std::string* text;
    HWND found;
};

BOOL CALLBACK MatchChild(HWND h, LPARAM lp)
{
    auto* s = reinterpret_cast<ChildSearch*>(lp);
    char cls[64] = {};
    GetClassNameA(h, cls, sizeof cls);
    if (IsWindowVisible(h) && lstrcmpiA(cls, s->cls->c_str()) == 0 && WindowText(h) == *s->text) {
        s->found = h;
        return FALSE;
    }
    return TRUE;
}

} // namespace

HWND FindTopWindow(DWORD pid, const std::string& title)
{
    TopSearch s{pid, &title, nullptr};
    EnumWindows(MatchTop, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

HWND WaitTopWindow(DWORD pid, const std::string& title, DWORD timeoutMs)
{
    HWND h = nullptr;
    testkit::WaitUntil([&] { return (h = FindTopWindow(pid, title)) != nullptr; }, timeoutMs);
    return h;
}

bool HasVisibleWindow(DWORD pid)
{
    TopSearch s{pid, nullptr, nullptr};
    EnumWindows(MatchTop, reinterpret_cast<LPARAM>(&s));
    return s.found != nullptr;
}

HWND FindChild(HWND top, const std::string& cls, const std::string& text)
{
    ChildSearch s{&cls, &text, nullptr};
    EnumChildWindows(top, MatchChild, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

bool RunningConsole::Start(const std::string& extraArgs)
{
    std::string args = std::to_string(term.Port());
    if (!extraArgs.empty())
        args += " " + extraArgs;
    proc = StartConsole(args);
    EXPECT_TRUE(proc.Started());
    testkit::Box box = testkit::DismissBox("Startup", proc.Pid());
    EXPECT_TRUE(box.found()) << "no start-up box";
    if (!box.found())
        return false;
    EXPECT_TRUE(term.Accept()) << "the console did not connect";
    main = WaitTopWindow(proc.Pid(), MAIN_TITLE);
    EXPECT_NE(main, nullptr) << "no main window";
    return term.Connected() && main;
}

void CloseAndExpectZeroExit(testkit::Process& p, HWND main)
{
    ASSERT_NE(main, nullptr);
    PostMessageA(main, WM_CLOSE, 0, 0);
    DWORD code = 99;
    ASSERT_TRUE(p.WaitExit(30000, &code));
    EXPECT_EQ(code, 0u);
}

void RunningConsole::CloseAndExpectZeroExit() { consoletest::CloseAndExpectZeroExit(proc, main); }

} // namespace consoletest
