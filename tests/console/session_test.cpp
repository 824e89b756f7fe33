// A whole session with the real program: the terminal reports, the trader
// closes an order, the terminal goes away, the trader quits.
#include "consoleprocess.h"
#include "drive.h"
#include "resetpeer.h"

#include <gtest/gtest.h>

using namespace consoletest;
using testkit::Box;
using testkit::FindChild;
using testkit::kMainTitle;
using testkit::WaitTopWindow;

namespace {

TEST(Session, ReportsShowAndCommandsGoOutUntilTheTerminalLeaves)
{
    RunningConsole c;
    ASSERT_TRUE(c.Start());
    ASSERT_TRUE(c.term.Send("+Connected!! Your IP is 127.0.0.1 -- 3\r\n+THEINFO~EURUSD~H1"
                            "+ORDER~8001~t~Buy~0.1~1.1~0~0~0~x~2.5"));
    // Labels are plain windows: their text can be read from outside.
    HWND pair = nullptr;
    ASSERT_TRUE(testkit::WaitUntil([&] { return (pair = FindChild(c.main, "Static", "EURUSD")) != nullptr; }));
    ASSERT_TRUE(testkit::WaitUntil([&] { return FindChild(c.main, "Static", "2.5") != nullptr; }));
    EXPECT_EQ(c.term.Received(), "");

    HWND close = FindChild(c.main, "Button", "Close Order");
    ASSERT_NE(close, nullptr);
    testkit::PostClick(close);
    ASSERT_TRUE(c.term.WaitFor("|CLOSEORDER~8001"));
    EXPECT_EQ(c.term.Received(), "|CLOSEORDER~8001");

    c.term.Close();
    Box closed = testkit::DismissBox("Debug", c.proc.Pid());
    ASSERT_TRUE(closed.found());
    EXPECT_EQ(closed.text, "Debug -- Connection Closed!");
    // Still connected as far as the window knows: the send itself fails.
    testkit::PostClick(close);
    Box err = testkit::DismissBox("Error", c.proc.Pid());
    ASSERT_TRUE(err.found());
    EXPECT_EQ(err.text, "Error in send!");
    c.CloseAndExpectZeroExit();
}

TEST(Session, AResetConnectionIsReported)
{
    testkit::ResetPeer peer;
    ASSERT_NE(peer.Port(), 0);
    testkit::Process p = StartConsole(std::to_string(peer.Port()));
    ASSERT_TRUE(testkit::DismissBox("Startup", p.Pid()).found());
    HWND main = WaitTopWindow(p.Pid(), kMainTitle);
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(peer.Reset());
    Box box = testkit::DismissBox("Debug", p.Pid());
    ASSERT_TRUE(box.found());
    EXPECT_EQ(box.text, "Debug -- Error in socket!");
    EXPECT_TRUE(p.Running());
    CloseAndExpectZeroExit(p, main);
}

} // namespace
