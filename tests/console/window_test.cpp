// The main window as the trader first sees it: title, size, items, pages,
// lists and labels, and a picture of it with orders in each list (the logo:
// logo_test.cpp).
#include "liveconsole.h"
#include "trader.h"

#include <commctrl.h>
#include <gtest/gtest.h>

using namespace consoletest;

namespace {

// Reads a label through its toolkit object, for string comparison.
std::string Text(const StaticText& label) { return label.GetText().ToStd(); }

// Each test starts a fresh console. SetUp asserts the start, so the bodies may use c.win freely.
class MainWindow : public ::testing::Test {
protected:
    LiveConsole c;
    void SetUp() override { ASSERT_TRUE(c.Start()); }
};

// A control below top with this class and text, shown or not.
HWND Child(HWND top, const char* cls, const char* text) { return testkit::FindChild(top, cls, text, false); }

// With a null source window, MapWindowPoints treats the RECT as two screen points and maps both
// into top's client coordinates.
RECT ClientRectIn(HWND child, HWND top)
{
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, top, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

TEST_F(MainWindow, OpensWithItsTitleSizeAndItems)
{
    BrevaneTester& w = *c.win;
    HWND main = w.GetHWND();
    EXPECT_EQ(testkit::TextOf(main), "Brevane Tester Pro v1.0");
    RECT client;
    GetClientRect(main, &client);
    // The toolkit scales the 540 by 420 layout for the current font, so sizes are compared with
    // the scaled values.
    Size layout = Ctrl::LayoutZoom(540, 420);
    EXPECT_EQ(client.right, layout.cx);
    EXPECT_EQ(client.bottom, layout.cy);
    LONG style = GetWindowLongA(main, GWL_STYLE);
    EXPECT_TRUE(style & WS_THICKFRAME);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_TRUE(style & WS_MAXIMIZEBOX);

    EXPECT_EQ(w.newOrder.GetLabel().ToStd(), "Place New Order");
    EXPECT_TRUE(w.newOrder.GetFont().IsBold());
    EXPECT_EQ(w.newOrder.GetFont().GetHeight(), 17);
    EXPECT_EQ(w.btnPlay.GetLabel().ToStd(), "Play/Pause");
    // The speed slider's value, read with the toolkit's ~ operator, starts at 10.
    EXPECT_EQ((int)~w.mySlider, 10);
    HWND slowest = Child(main, "Static", "Slowest");
    HWND fastest = Child(main, "Static", "Fastest");
    ASSERT_TRUE(slowest && fastest);
    EXPECT_LT(ClientRectIn(slowest, main).left, ClientRectIn(fastest, main).left);
    // The group box caption has two spaces on each side, and the match is exact.
    EXPECT_NE(Child(main, "Button", "  Playback Controls  "), nullptr);
    // The menu bar fills a zoomed 228 by 21 strip at the top-left corner.
    EXPECT_EQ(w.menu.GetRect(), Rect(0, 0, Ctrl::HorzLayoutZoom(228), Ctrl::VertLayoutZoom(21)));

    ASSERT_EQ(w.tab.GetCount(), 3);
    EXPECT_EQ(w.tab.GetCaption(0).ToStd(), "Open");
    EXPECT_EQ(w.tab.GetCaption(1).ToStd(), "Pending");
    EXPECT_EQ(w.tab.GetCaption(2).ToStd(), "Closed");
    EXPECT_EQ(w.tab.Get(), 0);
}

TEST_F(MainWindow, EnlargingMovesNothingAndItCannotShrink)
{
    BrevaneTester& w = *c.win;
    HWND main = w.GetHWND();
    RECT before = ClientRectIn(w.newOrder.GetHWND(), main);
    RECT list = ClientRectIn(c.Open().openOrders.GetHWND(), main);
    RECT win;
    GetWindowRect(main, &win);
    // Grows the window by 150 by 120 pixels in place. The layout is fixed, so the button and the
    // list keep their rectangles.
    SetWindowPos(main, nullptr, 0, 0, win.right - win.left + 150, win.bottom - win.top + 120,
                 SWP_NOMOVE | SWP_NOZORDER);
    RECT after = ClientRectIn(w.newOrder.GetHWND(), main);
    RECT listAfter = ClientRectIn(c.Open().openOrders.GetHWND(), main);
    EXPECT_TRUE(EqualRect(&before, &after));
    EXPECT_TRUE(EqualRect(&list, &listAfter));

    // Asks for 100 by 100. The client area still stays at least the layout size, so the window
    // enforces a minimum.
    SetWindowPos(main, nullptr, 0, 0, 100, 100, SWP_NOMOVE | SWP_NOZORDER);
    RECT client;
    GetClientRect(main, &client);
    Size layout = Ctrl::LayoutZoom(540, 420);
    EXPECT_GE(client.right, layout.cx);
    EXPECT_GE(client.bottom, layout.cy);
}

TEST_F(MainWindow, PagesStartWithNotAvailableAndEmptyLists)
{
    auto& open = c.Open();
    auto& pend = c.Pend();
    auto& closed = c.Closed();
    // The pair and time labels on all three pages start as "N/A", bold and 14 high.
    for (const StaticText* label : {&open.myOpenPair, &open.myOpenTime, &pend.myPendPair, &pend.myPendTime,
                                    &closed.myClosePair, &closed.myCloseTime}) {
        EXPECT_EQ(Text(*label), "N/A");
        EXPECT_TRUE(label->GetFont().IsBold());
        EXPECT_EQ(label->GetFont().GetHeight(), 14);
    }
    // Both profit labels start in the toolkit's light red.
    for (auto* page : {&open.accOrderProfit, &closed.accOrderProfit}) {
        EXPECT_EQ(Text(*page), "N/A");
        EXPECT_EQ(page->GetInk(), SLtRed());
    }
    for (auto* count : {&open.accOpenOrders, &closed.accOpenOrders}) {
        EXPECT_EQ(Text(*count), "N/A");
        // A Null ink means the label was given no colour of its own.
        EXPECT_TRUE(IsNull(count->GetInk())); // the default ink
    }
    const char* headers[] = {"Ticket", "Time", "Type", "Size", "Price", "S/L", "T/P", "Expire", "Profit"};
    for (ArrayCtrl* list : {&open.openOrders, &pend.pendOrders, &closed.closedOrders}) {
        EXPECT_EQ(list->GetCount(), 0);
        EXPECT_FALSE(list->IsCursor());
        ASSERT_EQ(list->GetColumnCount(), 9);
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(list->GetColumnText(i).ToStd(), headers[i]);
    }
    // The nine columns share the width equally.
    HWND lv = open.openOrders.GetHWND();
    // The other columns must lie within one pixel of the first, which leaves room for rounding
    // when the width is split nine ways.
    int first = (int)SendMessageA(lv, LVM_GETCOLUMNWIDTH, 0, 0);
    EXPECT_GT(first, 0);
    for (int i = 1; i < 9; ++i)
        EXPECT_LE(std::abs((int)SendMessageA(lv, LVM_GETCOLUMNWIDTH, i, 0) - first), 1) << i;

    // The Pending page has no totals, the Closed page no buttons.
    HWND pendPage = pend.pendOrders.GetParent()->GetHWND();
    // Child also finds hidden controls, so a null result means the page has no such control at
    // all.
    EXPECT_EQ(Child(pendPage, "Static", "Open Orders:"), nullptr);
    HWND closedPage = closed.closedOrders.GetParent()->GetHWND();
    EXPECT_EQ(Child(closedPage, "Button", "Close Order"), nullptr);
    // The Closed page keeps its own profit total, unlike the Pending page.
    EXPECT_NE(Child(closedPage, "Static", "Closed Orders Profit/Loss:"), nullptr);
}

} // namespace
