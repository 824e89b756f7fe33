// A picture of the main window with orders on every page (a test artifact,
// looked at by eye). The screen is copied, so it runs alone.
#include "liveconsole.h"
#include "screenshot.h"
#include "windowread.h"

#include <commctrl.h>
#include <gtest/gtest.h>

using namespace consoletest;

namespace {

TEST(MainWindowPicture, OrdersOnEveryPage)
{
    LiveConsole c;
    ASSERT_TRUE(c.Start());
    c.Dispatch("+Connected!! Your IP is 127.0.0.1 -- 1\r\n+THEINFO~EURUSD~H1"
               "+ORDER~1001~2024.01.02 10:00~Buy~0.10~1.10250~1.09000~1.12000~0~x~12.50"
               "+ORDER~1002~2024.01.02 11:30~Sell~0.25~1.10400~1.11000~1.09500~0~x~-4.75"
               "+ORDER~1003~2024.01.02 12:00~Buy Limit~0.10~1.09500~1.09000~1.10500~2024.01.05~x~0"
               "+ORDER~1004~2024.01.02 12:05~Sell Stop~0.30~1.09000~1.09500~1.08000~0~x~0"
               "+ORCLOSE~990~2024.01.01 09:00~Buy~0.50~1.09800~0~0~0~x~31.20"
               "+ORCLOSE~991~2024.01.01 15:10~Sell~0.20~1.10100~0~0~0~x~-8.40");
    HWND main = c.win->GetHWND();
    // The window's thread shows the changes: wait until its controls do.
    auto shows = [](const Ctrl& label, const char* text) { return testkit::TextOf(label.GetHWND()) == text; };
    auto rows = [](const ArrayCtrl& list) { return SendMessageA(list.GetHWND(), LVM_GETITEMCOUNT, 0, 0); };
    ASSERT_TRUE(testkit::WaitUntil([&] {
        return shows(c.Open().accOrderProfit, "7.75") && shows(c.Closed().accOrderProfit, "22.8") &&
               shows(c.Pend().myPendPair, "EURUSD") && rows(c.Open().openOrders) == 2 &&
               rows(c.Pend().pendOrders) == 2 && rows(c.Closed().closedOrders) == 2;
    }));
    const char* names[] = {"console_main_open.png", "console_main_pending.png", "console_main_closed.png"};
    for (int page = 0; page < 3; ++page) {
        c.win->tab.Set(page);
        // The page shows through the window's own thread; then paint it all.
        ASSERT_TRUE(testkit::WaitUntil([&] { return IsWindowVisible(c.win->tab.GetPage(page)->GetHWND()); }));
        RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        EXPECT_TRUE(testkit::SaveScreenshot(testkit::ArtifactPath(names[page]), main)) << names[page];
    }
    EXPECT_EQ(c.Open().openOrders.GetCount(), 2);
    EXPECT_EQ(c.Pend().pendOrders.GetCount(), 2);
    EXPECT_EQ(c.Closed().closedOrders.GetCount(), 2);
}

} // namespace
