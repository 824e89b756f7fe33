// The program entry: command line, prompt caption, clean end with code 0.
#include "boxdriver.h"
#include "trader.h"

#include <gtest/gtest.h>

#include <string>

using namespace testkit;

// Runs toolkit_app.exe with the given arguments and owns its handles. The destructor ends a
// process that is still running, so a failed test leaves no child behind.
struct Child {
    PROCESS_INFORMATION pi = {};
    bool Start(const std::string& args)
    {
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        std::string cmd = "toolkit_app.exe " + args;
        return CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
    }
    DWORD WaitExit(DWORD ms = 30000)
    {
        // On a timeout the child is killed and 99 is returned, a code that stays apart from the
        // expected 0.
        if (WaitForSingleObject(pi.hProcess, ms) != WAIT_OBJECT_0) {
            TerminateProcess(pi.hProcess, 99);
            WaitForSingleObject(pi.hProcess, 5000);
            return 99;
        }
        DWORD code = 1;
        GetExitCodeProcess(pi.hProcess, &code);
        return code;
    }
    ~Child()
    {
        if (pi.hProcess) {
            if (WaitForSingleObject(pi.hProcess, 0) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 99);
            CloseHandle(pi.hProcess);
            CloseHandle(pi.hThread);
        }
    }
};

TEST(AppMain, SplitsTheCommandLineAndEndsWithCodeZero)
{
    // shown is the prompt text: the argument count, then each argument after a bar. For example, a
    // quoted pair "" gives one empty argument ("1|"), and doubled quotes inside quotes give one
    // quote character.
    struct Case { const char* args; const char* shown; } cases[] = {
        { "", "0" },
        { "4000 5000", "2|4000|5000" },
        { "\"\"", "1|" },
        { "\"a \"\"b\"\"\" c", "2|a \"b\"|c" },
    };
    for (const Case& c : cases) {
        Child p;
        ASSERT_TRUE(p.Start(c.args));
        Box box = DismissBox("toolkit_app", p.pi.dwProcessId);
        ASSERT_TRUE(box.found()) << c.args;
        EXPECT_EQ(box.text, c.shown);
        EXPECT_EQ(p.WaitExit(), 0u) << c.args;
    }
}

TEST(AppMain, EndsWhileOtherThreadsStillRun)
{
    Child p;
    ASSERT_TRUE(p.Start("window"));
    ASSERT_TRUE(DismissBox("toolkit_app", p.pi.dwProcessId).found());
    HWND main = WaitTopWindow(p.pi.dwProcessId, "App Main");
    HWND dialog = WaitTopWindow(p.pi.dwProcessId, "App Dialog");
    ASSERT_TRUE(main && dialog);
    // Once the main window is disabled the dialog is up, so the close below comes while the
    // dialog's thread is still running.
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowEnabled(main); }));   // the dialog is app-modal
    PostMessageA(main, WM_CLOSE, 0, 0);   // the close box ends the main loop; the dialog's thread still runs
    EXPECT_EQ(p.WaitExit(), 0u);
}
