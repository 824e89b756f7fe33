// The real program's start-up: the three boxes, refusals that end it with no
// window and no connection, and the connection made only after OK.
#include "consoleprocess.h"

#include <gtest/gtest.h>

using namespace consoletest;
using testkit::Box;
using testkit::DismissBox;
using testkit::kMainTitle;
using testkit::WaitForBox;
using testkit::WaitTopWindow;

namespace {

// The refusal when the first argument is empty or an empty quoted pair; "\"\" 5000" shows that a
// later argument does not help.
const char* const MUST_RUN_FROM_MT4 =
    "You must run this program from within MT4. You can not run this program on its own.";
// Each case appends the port as the console read it. Out-of-range texts saturate, so "99999999999"
// ends in "2147483647".
const std::string INVALID_PORT = "Invalid port number -- it must be between 1 and 65534. Your port is ";

// One refused start: the command-line arguments and the exact box text.
struct Refusal {
    const char* args;
    std::string text;
};

TEST(Startup, RefusedStartsShowTheirBoxAndEndWithoutAWindow)
{
    // The rejected ports fall outside 1..65534 after an atoi-like read. "abc" reads as 0, and
    // 65535 is one past the top.
    const Refusal cases[] = {
        {"", MUST_RUN_FROM_MT4},
        {"\"\"", MUST_RUN_FROM_MT4},
        {"\"\" 5000", MUST_RUN_FROM_MT4},
        {"0", INVALID_PORT + "0"},
        {"abc", INVALID_PORT + "0"},
        {"-5", INVALID_PORT + "-5"},
        {"65535", INVALID_PORT + "65535"},
        {"99999999999", INVALID_PORT + "2147483647"},
        {"-99999999999", INVALID_PORT + "-2147483648"},
    };
    for (const auto& c : cases) {
        // Labels any failure with its arguments, since one loop runs every case.
        SCOPED_TRACE(std::string("arguments: [") + c.args + "]");
        testkit::Process p = StartConsole(c.args);
        ASSERT_TRUE(p.Started());
        Box box = WaitForBox("Title", p.Pid());
        ASSERT_TRUE(box.found());
        EXPECT_EQ(box.text, c.text);
        // While the box waits, the console shows no window of its own.
        EXPECT_FALSE(HasVisibleWindow(p.Pid()));
        testkit::PressOk(box);
        // Starts at 99, not 0, so the check below passes only if WaitExit writes a zero.
        DWORD code = 99;
        ASSERT_TRUE(p.WaitExit(30000, &code));
        EXPECT_EQ(code, 0u);
    }
}

TEST(Startup, AQuotedArgumentKeepsOneQuoteOfADoubledPair)
{
    // "<port>x""" is the one argument <port>x" : still read as the port.
    testkit::FakeTerminal term;
    // With port 5000 this builds "5000x""" 0. The first argument, 5000x", reads as 5000.
    testkit::Process p = StartConsole("\"" + std::to_string(term.Port()) + "x\"\"\" 0");
    ASSERT_TRUE(DismissBox("Startup", p.Pid()).found());
    // Accept succeeds only if the console connected to this terminal's port, which proves the
    // quoted argument was read.
    EXPECT_TRUE(term.Accept());
}

TEST(Startup, AcceptedPortsConnectOnlyAfterOk)
{
    // Each form reads as the same port: trailing letters, a plus sign, a second argument, a
    // leading tab, or quotes. snprintf puts the port in place of %d.
    const char* forms[] = {"%d", "%dabc", "+%d", "%d 5000", "\t%d", "\"%d\""};
    for (const char* form : forms) {
        SCOPED_TRACE(form);
        testkit::FakeTerminal term;
        char args[64];
        snprintf(args, sizeof args, form, term.Port());
        testkit::Process p = StartConsole(args);
        Box box = WaitForBox("Startup", p.Pid());
        ASSERT_TRUE(box.found());
        EXPECT_EQ(box.text, "Program Startup OK! Click \"OK\" to connect to MetaTrader 4 now.");
        EXPECT_FALSE(HasVisibleWindow(p.Pid()));
        // While the Startup box waits, no connection may be queued at the fake terminal.
        EXPECT_FALSE(term.ConnectPending()) << "connected before OK";
        testkit::PressOk(box);
        EXPECT_TRUE(term.Accept());
        HWND main = WaitTopWindow(p.Pid(), kMainTitle);
        ASSERT_NE(main, nullptr);
        CloseAndExpectZeroExit(p, main);
    }
}

TEST(Startup, MainWindowIsCentredInTheWorkArea)
{
    RunningConsole c;
    ASSERT_TRUE(c.Start());
    RECT r, work;
    GetWindowRect(c.main, &r);
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    // dx is the left margin minus the right margin inside the work area. A one-pixel difference is
    // allowed for an odd leftover. For example, work 0..1920 and window 690..1230 give 690 - 690 =
    // 0.
    int dx = (r.left - work.left) - (work.right - r.right);
    int dy = (r.top - work.top) - (work.bottom - r.bottom);
    EXPECT_LE(std::abs(dx), 1);
    EXPECT_LE(std::abs(dy), 1);
    // Building the window sent nothing.
    EXPECT_EQ(c.term.Received(), "");
    c.CloseAndExpectZeroExit();
    // Closing the window sends nothing either.
    EXPECT_EQ(c.term.Received(), "");
}

TEST(Startup, PortsAtBothEndsAreAcceptedAndARefusedConnectIsReported)
{
    // Nothing listens on these ports: the console says so and stays open.
    for (const char* port : {"1", "65534"}) {
        SCOPED_TRACE(port);
        testkit::Process p = StartConsole(port);
        ASSERT_TRUE(DismissBox("Startup", p.Pid()).found());
        Box err = WaitForBox("Error", p.Pid());
        ASSERT_TRUE(err.found());
        EXPECT_EQ(err.text, "Could not connect to MetaTrader! (10061)\nPlease make sure that your MT4 is open, and "
                            "that you are running BrevaneTester in Strategy Tester.");
        testkit::PressOk(err);
        HWND main = WaitTopWindow(p.Pid(), kMainTitle);
        ASSERT_NE(main, nullptr);
        EXPECT_TRUE(p.Running());
        CloseAndExpectZeroExit(p, main);
    }
}

} // namespace
