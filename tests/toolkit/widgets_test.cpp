// Windows built from a layout file: native controls, placement, Tab order.
#include "allwidgets.h"
#include "windowread.h"

#include <gtest/gtest.h>

using namespace Upp;
using testkit::ClassOf;
using testkit::TextOf;

static RECT ChildRect(HWND h)
{
    RECT r;
    GetWindowRect(h, &r);
    MapWindowPoints(nullptr, GetParent(h), (POINT*)&r, 2);
    return r;
}

TEST(Layout, GeneratesMembersSizeAndPlacement)
{
    EXPECT_EQ(AllWidgetsWindow::GetLayoutSize(), Ctrl::LayoutZoom(468, 300));
    AllWidgetsWindow w;
    w.Open();
    HWND h = w.GetHWND();
    ASSERT_TRUE(h);
    RECT client;
    GetClientRect(h, &client);
    Size sz = AllWidgetsWindow::GetLayoutSize();
    EXPECT_EQ(client.right, sz.cx);
    EXPECT_EQ(client.bottom, sz.cy);
    EXPECT_EQ(TextOf(h), "All Widgets");

    EXPECT_EQ(ClassOf(w.title.GetHWND()), "Static");
    EXPECT_EQ(ClassOf(w.buy.GetHWND()), "Button");
    EXPECT_EQ(ClassOf(w.comment.GetHWND()), "Edit");
    EXPECT_EQ(ClassOf(w.kind.GetHWND()), "ComboBox");
    EXPECT_EQ(ClassOf(w.speed.GetHWND()), "msctls_trackbar32");
    EXPECT_EQ(ClassOf(w.list.GetHWND()), "SysListView32");

    // 1:1 with the default GUI font at 96 DPI (the test display's).
    ASSERT_EQ(sz, Size(468, 300));
    {
        // At width 468 the centred box lands at 60 and the stretched label is 56 wide.
        RECT box = ChildRect(w.GetIndexChild(8)->GetHWND());
        EXPECT_EQ(box.left, 60);
        EXPECT_EQ(box.right - box.left, 336);
        RECT stop = ChildRect(w.GetIndexChild(10)->GetHWND());
        EXPECT_EQ(stop.left, 28);
        EXPECT_EQ(stop.right - stop.left, 56);
        RECT profit = ChildRect(w.profit.GetHWND());
        EXPECT_EQ(profit.left, 272);
    }
    EXPECT_EQ(TextOf(w.title.GetHWND()), "S&P 500");
    EXPECT_TRUE(GetWindowLongPtrA(w.title.GetHWND(), GWL_STYLE) & SS_NOPREFIX);
}
