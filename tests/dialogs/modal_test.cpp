// The console program itself with its dialogs open at once: the main window,
// the new-order dialog and two modify-order dialogs, each app-modal.
#include "boxdriver.h"
#include "faketerminal.h"
#include "programs.h"
#include "trader.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using testkit::PostCloseBox;
using testkit::Enabled;

// Waits for a visible window of pid with this title that is not in known.
HWND WaitNewTop(DWORD pid, const std::string& title, const std::vector<HWND>& known = {})
{
    HWND result = nullptr;
    testkit::WaitUntil([&] {
        for (HWND h : testkit::TopWindows(pid, title))
            if (std::find(known.begin(), known.end(), h) == known.end()) {
                result = h;
                return true;
            }
        return false;
    });
    return result;
}

// A control anywhere inside top whose text is this.
HWND ChildWithText(HWND top, const std::string& text) { return testkit::FindChild(top, "", text, false); }

// The (first) speed slider inside top.
HWND Slider(HWND top) { return testkit::FindChild(top, TRACKBAR_CLASSA, "", false); }

int SliderPos(HWND top) { return (int)SendMessageA(Slider(top), TBM_GETPOS, 0, 0); }

bool WaitGone(HWND h)
{
    return testkit::WaitUntil([&] { return !IsWindow(h) || !IsWindowVisible(h); });
}

POINT Centre(HWND h)
{
    RECT r;
    GetWindowRect(h, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

const char* const MODDATA1 = "+MODDATA~EURUSD~1.5~0.10~Buy~1.4~10~1.6~10~first~0~0~111~-1.25~0.125";
const char* const MODDATA2 = "+MODDATA~GBPUSD~2.5~0.20~Sell~2.6~10~2.4~10~second~0~0~222~3.50~0.5";

TEST(ConsoleDialogs, AppModalWithTheMainWindowANewOrderAndTwoModifyDialogs)
{
    testkit::FakeTerminal term;
    ASSERT_TRUE(term.Listening());
    testkit::Process console =
        testkit::Process::Start(testkit::ProgramFolder() + "\\BrevaneTester.exe", std::to_string(term.Port()));
    ASSERT_TRUE(console.Started());
    DWORD pid = console.Pid();
    ASSERT_TRUE(testkit::DismissBox("Startup", pid).found());
    ASSERT_TRUE(term.Accept());

    HWND main = WaitNewTop(pid, testkit::kMainTitle);
    ASSERT_TRUE(main);
    // The main slider at 3: every dialog's own slider still opens at 10.
    for (int i = 0; i < 7; ++i) {
        testkit::SendKey(Slider(main), VK_LEFT);
    }
    EXPECT_EQ(3, SliderPos(main));
    const std::string speeds = "|SPEED~9|SPEED~8|SPEED~7|SPEED~6|SPEED~5|SPEED~4|SPEED~3";
    ASSERT_TRUE(term.WaitFor(speeds));

    HWND placeNew = ChildWithText(main, "Place New Order");
    ASSERT_TRUE(placeNew);
    testkit::PostClick(placeNew);
    HWND newOrder = WaitNewTop(pid, "New Order");
    ASSERT_TRUE(newOrder);
    EXPECT_TRUE(testkit::WaitUntil([&] { return !Enabled(main); }));
    EXPECT_TRUE(Enabled(newOrder));
    EXPECT_EQ(10, SliderPos(newOrder));
    // Its own slider sends its own value; the main one stays where it was.
    testkit::SendKey(Slider(newOrder), VK_RIGHT);
    ASSERT_TRUE(term.WaitFor(speeds + "|SPEED~11"));
    EXPECT_EQ(3, SliderPos(main));
    // Centred over the main window.
    POINT m = Centre(main), n = Centre(newOrder);
    EXPECT_LE(std::abs(m.x - n.x), 2);
    EXPECT_LE(std::abs(m.y - n.y), 2);

    ASSERT_TRUE(term.Send(MODDATA1));
    HWND first = WaitNewTop(pid, "Modify Order");
    ASSERT_TRUE(first);
    EXPECT_TRUE(ChildWithText(first, "111")); // its own message's ticket
    EXPECT_EQ(10, SliderPos(first));
    EXPECT_TRUE(testkit::WaitUntil([&] { return !Enabled(newOrder); }));
    EXPECT_FALSE(Enabled(main));
    EXPECT_TRUE(Enabled(first));

    ASSERT_TRUE(term.Send(MODDATA2));
    HWND second = WaitNewTop(pid, "Modify Order", {first});
    ASSERT_TRUE(second);
    EXPECT_TRUE(ChildWithText(second, "222"));
    EXPECT_TRUE(testkit::WaitUntil([&] { return !Enabled(first); }));
    EXPECT_FALSE(Enabled(newOrder));
    EXPECT_FALSE(Enabled(main));
    EXPECT_TRUE(Enabled(second));

    // The main window goes on following the terminal behind the dialogs.
    ASSERT_TRUE(term.Send("+THEINFO~USDJPY~H4"));
    EXPECT_TRUE(testkit::WaitUntil([&] { return ChildWithText(main, "USDJPY") != nullptr; }));

    PostCloseBox(second);
    ASSERT_TRUE(WaitGone(second));
    EXPECT_TRUE(testkit::WaitUntil([&] { return Enabled(first); }));
    EXPECT_FALSE(Enabled(newOrder));
    EXPECT_FALSE(Enabled(main));

    PostCloseBox(first);
    ASSERT_TRUE(WaitGone(first));
    EXPECT_TRUE(testkit::WaitUntil([&] { return Enabled(newOrder); }));
    EXPECT_FALSE(Enabled(main));

    PostCloseBox(newOrder);
    ASSERT_TRUE(WaitGone(newOrder));
    EXPECT_TRUE(testkit::WaitUntil([&] { return Enabled(main); }));

    // Opening and closing the three windows sent nothing: after the speeds,
    // the next bytes that reach the terminal are those of this press.
    HWND play = ChildWithText(main, "Play/Pause");
    ASSERT_TRUE(play);
    testkit::PostClick(play);
    ASSERT_TRUE(term.WaitFor("|PAUSE"));
    EXPECT_EQ(speeds + "|SPEED~11|PAUSE", term.Received());
    EXPECT_EQ(3, SliderPos(main));

    console.Kill();
}

} // namespace
