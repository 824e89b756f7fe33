// Where the keyboard focus goes in the order dialogs, and how they look. The
// focus follows the active window and a screenshot shows whatever lies on
// top, so these cases run alone (no other window may take either).
#include "forms.h"

#include "screenshot.h"

#include <gtest/gtest.h>

using namespace dialogtest;
using namespace testkit;

namespace {

bool FocusReaches(HWND top, HWND want)
{
    return testkit::WaitUntil([&] { return Focus(top) == want; }, 60000);
}

class FocusTest : public DialogTest {
};

TEST_F(FocusTest, NewOrderStartsAtTheTypeListAndTabFollowsTheLayout)
{
    DialogThread<NewOrder> dlg;
    ASSERT_TRUE(dlg.Shown());
    NewOrderForm f(dlg.Window());
    // The controls that take the focus in the instant view, in layout order.
    const std::vector<HWND> order = {f.orderTypes, f.vol, f.tp, f.sl, f.comment, f.sell, f.buy,
                                     f.be, f.trail, f.play, f.slider, f.tpPips, f.slPips, f.orderTypes};
    ASSERT_TRUE(FocusReaches(dlg.Hwnd(), order[0]));
    for (size_t i = 1; i < order.size(); ++i) {
        HWND from = Focus(dlg.Hwnd());
        PostKey(from, VK_TAB);
        EXPECT_TRUE(FocusReaches(dlg.Hwnd(), order[i])) << "step " << i;
    }
    PostCloseBox(dlg.Hwnd());
    EXPECT_TRUE(dlg.WaitDone());
}

TEST_F(FocusTest, NewOrderRefusingToCloseFocusesTheFirstInvalidField)
{
    DialogThread<NewOrder> dlg;
    ASSERT_TRUE(dlg.Shown());
    NewOrderForm f(dlg.Window());
    SendRetype(f.tp, "1..2");
    SendRetype(f.sl, "-1");
    PostCloseBox(dlg.Hwnd());
    EXPECT_EQ("Invalid number !", DismissBox(PromptCaption()));
    EXPECT_TRUE(FocusReaches(dlg.Hwnd(), f.tp));
    SendRetype(f.tp, "1.2");
    PostCloseBox(dlg.Hwnd());
    EXPECT_EQ("Number must not be less than 0.", DismissBox(PromptCaption()));
    EXPECT_TRUE(FocusReaches(dlg.Hwnd(), f.sl));
    SendRetype(f.sl, "1");
    PostCloseBox(dlg.Hwnd());
    EXPECT_TRUE(dlg.WaitDone());
}

TEST_F(FocusTest, ModifyRefusingToCloseFocusesTheFirstInvalidField)
{
    ModValues v = Order();
    v.modTS = "-5";
    StoreModValues(v);
    DialogThread<modifyDlg> dlg;
    ASSERT_TRUE(dlg.Shown());
    ModifyForm f(dlg.Window());
    SendRetype(f.slPips, "-");
    PostClick(f.cancel);
    EXPECT_EQ("Invalid number !", DismissBox(PromptCaption()));
    EXPECT_TRUE(FocusReaches(dlg.Hwnd(), f.slPips));
    SendRetype(f.slPips, "3");
    PostClick(f.cancel);
    EXPECT_EQ("Number must be between 0 and 2147483647.", DismissBox(PromptCaption()));
    EXPECT_TRUE(FocusReaches(dlg.Hwnd(), f.trail));
    SendClear(f.trail);
    PostClick(f.cancel);
    EXPECT_TRUE(dlg.WaitDone());
}

TEST_F(FocusTest, ModifyReadOnlyFieldsThatTakeTheFocusByClick)
{
    StoreModValues(Order());
    DialogThread<modifyDlg> dlg;
    ASSERT_TRUE(dlg.Shown());
    ModifyForm f(dlg.Window());
    // Each click lands at the control's top-left corner.
    for (HWND h : {f.comment, f.ticket, f.profit}) {
        SendClickAt(h, 2, 2);
        EXPECT_TRUE(FocusReaches(dlg.Hwnd(), h));
    }
    // A click on a field that takes no focus leaves the focus where it was.
    SendClickAt(f.sl, 2, 2);
    ASSERT_TRUE(FocusReaches(dlg.Hwnd(), f.sl));
    for (HWND h : {f.sym, f.price, f.lots, f.type}) {
        SendClickAt(h, 2, 2);
        EXPECT_EQ(f.sl, Focus(dlg.Hwnd()));
    }
    PostCloseBox(dlg.Hwnd());
    EXPECT_TRUE(dlg.WaitDone());
}

// Saves the dialog as it is drawn now, for a person to look at.
void Picture(HWND top, const char* name)
{
    RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Sleep(300); // let the window manager draw the frame (the picture only)
    EXPECT_TRUE(testkit::SaveScreenshot(testkit::ArtifactPath(name), top));
}

TEST_F(FocusTest, PicturesOfBothDialogs)
{
    SetChartInfo("EURUSD", "H1");
    {
        DialogThread<NewOrder> dlg;
        ASSERT_TRUE(dlg.Shown());
        Picture(dlg.Hwnd(), "dialogs_new_order.png");
        NewOrderForm f(dlg.Window());
        SendPick(f.orderTypes, 1);
        SendPick(f.pendType, 2);
        Picture(dlg.Hwnd(), "dialogs_new_order_pending.png");
        PostCloseBox(dlg.Hwnd());
        ASSERT_TRUE(dlg.WaitDone());
    }
    StoreModValues(Order("Sell Stop"));
    DialogThread<modifyDlg> dlg;
    ASSERT_TRUE(dlg.Shown());
    Picture(dlg.Hwnd(), "dialogs_modify_order.png");
    PostCloseBox(dlg.Hwnd());
    EXPECT_TRUE(dlg.WaitDone());
}

} // namespace
