/*
 * Starts the console program for a test, walks it through its start-up box and connection, and
 * closes it expecting exit code 0. Start passes the fake terminal's port as the first argument,
 * presses OK on "Startup", then accepts the connection and waits for the main window.
 */
#include "consoleprocess.h"

#include <gtest/gtest.h>

namespace consoletest {

testkit::Process StartConsole(const std::string& args)
{
    return testkit::Process::Start(testkit::ProgramFolder() + "\\BrevaneTester.exe", args);
}

bool HasVisibleWindow(DWORD pid)
{
    // "#32770" is the dialog class that message boxes use, so a box alone does not count.
    for (HWND h : testkit::TopWindows(pid, std::string()))
        if (testkit::ClassOf(h) != "#32770")
            return true;
    return false;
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
    main = testkit::WaitTopWindow(proc.Pid(), testkit::kMainTitle);
    EXPECT_NE(main, nullptr) << "no main window";
    return term.Connected() && main;
}

void CloseAndExpectZeroExit(testkit::Process& p, HWND main)
{
    ASSERT_NE(main, nullptr);
    PostMessageA(main, WM_CLOSE, 0, 0);
    // Starts nonzero, so the check for 0 passes only once a real exit code is written here.
    DWORD code = 99;
    ASSERT_TRUE(p.WaitExit(30000, &code));
    EXPECT_EQ(code, 0u);
}

void RunningConsole::CloseAndExpectZeroExit() { consoletest::CloseAndExpectZeroExit(proc, main); }

} // namespace consoletest
