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
    // The layout is 468 by 300 units, scaled by the standard font's zoom; the window's client area
    // must match it exactly, so any frame sits outside those pixels.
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

    // Centred and stretched items follow the window's zoomed width (1:1 with
    // a 6-pixel-wide font: the box at 60, the label 56 wide, the profit at 272).
    auto x = [](int units) { return Ctrl::HorzLayoutZoom(units); };
    const int width = x(468);
    {
        RECT box = ChildRect(w.GetIndexChild(8)->GetHWND());
        // Children 8 and 10 are picked by their position among the window's children, so
        // reordering the layout file changes which controls these checks measure.
        EXPECT_EQ(box.left, (width - x(336)) / 2 + x(-6));
        EXPECT_EQ(box.right - box.left, x(336));
        RECT stop = ChildRect(w.GetIndexChild(10)->GetHWND());
        EXPECT_EQ(stop.left, x(28));
        // The stretched item keeps a 28-unit left margin and a 384-unit right margin, so only its
        // width follows the window's width.
        EXPECT_EQ(stop.right - stop.left, width - x(28) - x(384));
        RECT profit = ChildRect(w.profit.GetHWND());
        EXPECT_EQ(profit.left, (width - x(48)) / 2 + x(62));
    }
    EXPECT_EQ(TextOf(w.title.GetHWND()), "S&P 500");
    // SS_NOPREFIX makes the static control show the ampersand in "S&P 500" literally instead of
    // underlining the next letter.
    EXPECT_TRUE(GetWindowLongPtrA(w.title.GetHWND(), GWL_STYLE) & SS_NOPREFIX);
}
