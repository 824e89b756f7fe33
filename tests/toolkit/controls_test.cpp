// Buttons, drop lists, sliders, tabs and lists driven through their native
// controls.
#include "allwidgets.h"
#include "drive.h"
#include "wait.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <atomic>
#include <thread>

using namespace Upp;
using testkit::Pump;
using testkit::PumpUntil;
using testkit::TextOf;

TEST(Controls, ButtonRunsItsActionAtEveryPressOnly)
{
    AllWidgetsWindow w;
    w.buy.SetLabel("S&P");
    w.Open();
    HWND h = w.buy.GetHWND();
    EXPECT_EQ(TextOf(h), "S&&P");   // shown as written: no access letter
    EXPECT_TRUE(GetWindowLongPtrA(h, GWL_STYLE) & WS_BORDER);   // the black frame
    testkit::PostClick(h);
    testkit::PostClick(h);
    Pump();
    EXPECT_EQ(w.actions["buy"], 2);
    w.buy.SetLabel("Play");
    Pump();
    EXPECT_EQ(w.actions["buy"], 2);
    w.buy.Disable();
    Pump();
    EXPECT_FALSE(IsWindowEnabled(h));
    testkit::PostClick(h);
    Pump();
    EXPECT_EQ(w.actions["buy"], 2);   // a disabled button takes no press
    EXPECT_EQ(w.buy.GetLabel(), "Play");
}

TEST(Controls, DropListChoiceFromCodeAndFromTheUser)
{
    AllWidgetsWindow w;
    w.kind.Add("Instant Execution").Add("Pending Order");
    w.kind.SetIndex(0);
    w.Open();
    HWND h = w.kind.GetHWND();
    EXPECT_EQ(SendMessageA(h, CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageA(h, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(AsString(~w.kind), "Instant Execution");
    EXPECT_EQ(w.actions["kind"], 0);

    testkit::PostKey(h, VK_DOWN);   // the user picks the next entry
    Pump();
    EXPECT_EQ(AsString(~w.kind), "Pending Order");
    EXPECT_EQ(w.actions["kind"], 1);
    testkit::PostKey(h, VK_DOWN);   // already the last: nothing changes, nothing runs
    Pump();
    EXPECT_EQ(w.actions["kind"], 1);

    w.kind <<= "Instant Execution";
    Pump();
    EXPECT_EQ(SendMessageA(h, CB_GETCURSEL, 0, 0), 0);
    w.kind <<= Null;   // choose none
    Pump();
    EXPECT_EQ(SendMessageA(h, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_TRUE(IsNull(~w.kind));
    EXPECT_EQ(AsString(~w.kind), "");
    EXPECT_EQ(w.actions["kind"], 1);
}

TEST(Controls, SliderSendsEachUserChangeOfItsValueOnce)
{
    AllWidgetsWindow w;
    std::vector<int> sent;
    w.speed <<= [&] { sent.push_back((int)~w.speed); };
    w.speed.MinMax(1, 20);
    w.speed <<= 10;
    w.Open();
    HWND h = w.speed.GetHWND();
    EXPECT_EQ(SendMessageA(h, TBM_GETPOS, 0, 0), 10);
    EXPECT_TRUE(sent.empty());

    // Left and Up toward 1, Right and Down toward 20.
    for (UINT vk : { VK_RIGHT, VK_RIGHT, VK_LEFT, VK_UP, VK_DOWN }) testkit::PostKey(h, vk);
    Pump();
    EXPECT_EQ(sent, (std::vector<int>{ 11, 12, 11, 10, 11 }));

    // At an end a key that would pass it sends nothing.
    sent.clear();
    w.speed <<= 20;
    Pump();
    testkit::PostKey(h, VK_RIGHT);
    Pump();
    EXPECT_TRUE(sent.empty());

    // A click beside the thumb moves it one step toward the click.
    w.speed <<= 10;
    Pump();
    RECT thumb, channel;
    SendMessageA(h, TBM_GETTHUMBRECT, 0, (LPARAM)&thumb);
    SendMessageA(h, TBM_GETCHANNELRECT, 0, (LPARAM)&channel);
    RECT rc = testkit::ClientRect(h);
    int cy = (channel.top + channel.bottom) / 2;
    testkit::PostClickAt(h, channel.right - 3, cy);
    Pump();
    EXPECT_EQ(sent, (std::vector<int>{ 11 }));

    // Dragging the thumb far sends the value reached, once per movement.
    sent.clear();
    SendMessageA(h, TBM_GETTHUMBRECT, 0, (LPARAM)&thumb);
    int x = (thumb.left + thumb.right) / 2, y = (thumb.top + thumb.bottom) / 2;
    PostMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(rc.right + 50, y));
    PostMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(rc.right + 60, y));
    PostMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(rc.right + 60, y));
    Pump();
    EXPECT_EQ(sent, (std::vector<int>{ 20 }));
    EXPECT_EQ((int)~w.speed, 20);
}

TEST(Controls, ListKeepsCellsWholeAndTracksTheCursor)
{
    AllWidgetsWindow w;
    const char* headers[] = { "Ticket", "Time", "Type", "Size", "Price", "S/L", "T/P", "Expire", "Profit" };
    for (const char* c : headers) w.list.AddColumn(c);
    w.Open();
    HWND h = w.list.GetHWND();
    HWND header = (HWND)SendMessageA(h, LVM_GETHEADER, 0, 0);
    ASSERT_EQ(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), 9);
    int total = 0, first = (int)SendMessageA(h, LVM_GETCOLUMNWIDTH, 0, 0);
    for (int i = 0; i < 9; i++) {
        int cw = (int)SendMessageA(h, LVM_GETCOLUMNWIDTH, i, 0);
        EXPECT_LE(abs(cw - first), 1) << i;   // equal shares
        total += cw;
    }
    EXPECT_EQ(total, testkit::ClientRect(h).right);
    EXPECT_FALSE(w.list.IsCursor());

    std::string longText(700, 'x');
    longText += "END";
    w.list.Add("101", "2024.01.02 10:00", "Buy", "0.10", "1.2345", "0", "0", "", "S&P");
    w.list.Add("102", longText.c_str(), "Sell", 1, 2.5, "", "", "", "-3.20");
    Pump();
    EXPECT_EQ(SendMessageA(h, LVM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_EQ(w.list.GetCount(), 2);
    EXPECT_EQ(AsString(w.list.Get(1, 1)).ToStd(), longText);   // whole, past 260 bytes
    EXPECT_EQ(AsString(w.list.Get(1, 4)), "2.5");
    EXPECT_TRUE(w.list.Get(5, 0).IsVoid());
    char cell[64] = {};
    LVITEMA item = {};
    item.iSubItem = 8;
    item.pszText = cell;
    item.cchTextMax = sizeof cell;
    SendMessageA(h, LVM_GETITEMTEXTA, 0, (LPARAM)&item);
    EXPECT_STREQ(cell, "S&P");

    w.list.GoEnd();
    Pump();
    EXPECT_EQ(w.list.GetCursor(), 1);
    EXPECT_EQ(SendMessageA(h, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED), 1);

    // A click on a row moves the cursor; a click on the empty part keeps it.
    RECT row0 = {};
    row0.left = LVIR_BOUNDS;
    SendMessageA(h, LVM_GETITEMRECT, 0, (LPARAM)&row0);
    testkit::PostClickAt(h, row0.left + 5, (row0.top + row0.bottom) / 2);
    Pump();
    EXPECT_EQ(w.list.GetCursor(), 0);
    testkit::PostClickAt(h, 5, testkit::ClientRect(h).bottom - 3);
    Pump();
    EXPECT_EQ(w.list.GetCursor(), 0);
    EXPECT_EQ(SendMessageA(h, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED), 0);
    testkit::PostKey(h, VK_DOWN);
    Pump();
    EXPECT_EQ(w.list.GetCursor(), 1);

    // No cursor: no row stays marked; back on a row, that row alone.
    w.list.KillCursor();
    Pump();
    EXPECT_EQ(SendMessageA(h, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED), -1);
    EXPECT_EQ(SendMessageA(h, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_FOCUSED), -1);
    w.list.SetCursor(0);
    Pump();
    w.list.GoEnd();
    Pump();
    EXPECT_EQ(SendMessageA(h, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED), 1);
    EXPECT_EQ(SendMessageA(h, LVM_GETNEXTITEM, 1, LVNI_SELECTED), -1);
    EXPECT_EQ(SendMessageA(h, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_FOCUSED), 1);

    w.list.Clear();
    Pump();
    EXPECT_FALSE(w.list.IsCursor());
    EXPECT_EQ(w.list.GetCount(), 0);
    EXPECT_EQ(SendMessageA(h, LVM_GETITEMCOUNT, 0, 0), 0);
    w.list.GoEnd();   // nothing on an empty list
    EXPECT_FALSE(w.list.IsCursor());
    EXPECT_EQ(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), 9);   // columns stay
}

TEST(Controls, ListUpdatedFromAnotherThreadWhileItsWindowRuns)
{
    AllWidgetsWindow w;
    w.list.AddColumn("Ticket").AddColumn("Profit");
    std::atomic<bool> stop{ false };
    std::thread receiver([&] {
        // Before the window exists as well as while it runs.
        for (int i = 0; i < 200; i++) {
            if (i % 50 == 0) w.list.Clear();
            w.list.Add(AsString(i), AsString(i * 0.5));
            w.list.GoEnd();
            w.profit.SetText(AsString(i));
            w.profit.SetInk(i % 2 ? Red() : Green());
            if (i == 100) Sleep(50);
        }
        stop = true;
    });
    w.Open();
    ASSERT_TRUE(PumpUntil([&] { return stop.load(); }));
    receiver.join();
    Pump();
    HWND h = w.list.GetHWND();
    EXPECT_EQ(w.list.GetCount(), 50);
    EXPECT_EQ(AsString(w.list.Get(0, 0)), "150");
    EXPECT_EQ(SendMessageA(h, LVM_GETITEMCOUNT, 0, 0), 50);
    EXPECT_EQ(w.list.GetCursor(), 49);
    EXPECT_EQ(SendMessageA(h, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED), 49);
    EXPECT_EQ(TextOf(w.profit.GetHWND()), "199");
    EXPECT_EQ(w.profit.GetInk(), Red());
    EXPECT_EQ(w.TotalActions(), 0);
}

// The column widths: equal shares that fill the list, fitted again when a
// scroll bar comes and takes its room, when a width was changed behind the
// list's back (as a drag of a header's edge does), and kept hidden for a
// hidden list.
TEST(Controls, ListColumnsFillTheRowsWhateverChangedThem)
{
    AllWidgetsWindow w;
    for (const char* c : { "Ticket", "Time", "Type", "Size", "Price", "S/L", "T/P", "Expire", "Profit" })
        w.list.AddColumn(c);
    w.Open();
    HWND h = w.list.GetHWND();
    auto fills = [&] {
        int total = 0;
        for (int i = 0; i < 9; i++) total += (int)SendMessageA(h, LVM_GETCOLUMNWIDTH, i, 0);
        return total == testkit::ClientRect(h).right;
    };
    int wide = testkit::ClientRect(h).right;
    ASSERT_TRUE(fills());
    for (int i = 0; i < 60; i++) w.list.Add(AsString(i), "t", "Buy", 1, 2, 3, 4, 5, i);
    w.list.GoEnd();
    Pump();
    EXPECT_LT(testkit::ClientRect(h).right, wide);   // the scroll bar came
    EXPECT_TRUE(fills());
    EXPECT_TRUE(IsWindowVisible(h));
    EXPECT_EQ(SendMessageA(h, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED), 59);

    SendMessageA(h, LVM_SETCOLUMNWIDTH, 0, 10);
    ASSERT_FALSE(fills());
    w.list.Add("60", "t", "Buy", 1, 2, 3, 4, 5, 60);
    Pump();
    EXPECT_TRUE(fills());

    w.list.Clear();
    Pump();
    EXPECT_EQ(testkit::ClientRect(h).right, wide);   // gone again
    EXPECT_TRUE(fills());

    w.list.Hide();
    for (int i = 0; i < 60; i++) w.list.Add(AsString(i), "t", "Buy", 1, 2, 3, 4, 5, i);
    Pump();
    EXPECT_FALSE(GetWindowLongPtrA(h, GWL_STYLE) & WS_VISIBLE);
    w.list.Show();
    Pump();
    EXPECT_TRUE(IsWindowVisible(h));
    EXPECT_EQ(SendMessageA(h, LVM_GETITEMCOUNT, 0, 0), 60);
    EXPECT_TRUE(fills());
}

// Changes made inside a batch on another thread reach the window only where
// the batch left them: the list never shows the emptied state on the way.
// A flush shows what came so far and keeps the batch open.
TEST(Controls, ListChangedInABatchShowsOnlyWhereTheBatchLeftIt)
{
    AllWidgetsWindow w;
    w.list.AddColumn("Ticket").AddColumn("Profit");
    w.Open();
    HWND h = w.list.GetHWND();
    for (int i = 0; i < 3; i++) w.list.Add(AsString(i), "1");
    Pump();
    ASSERT_EQ(SendMessageA(h, LVM_GETITEMCOUNT, 0, 0), 3);

    std::atomic<int> step{ 0 };
    std::thread receiver([&] {
        SyncBatch batch;
        w.list.Clear();
        w.profit.SetText("cleared");
        step = 1;
        while (step != 2) Sleep(1);
        for (int i = 0; i < 30; i++) w.list.Add(AsString(100 + i), "2");
        w.list.GoEnd();
        FlushSyncBatch();
        step = 3;
        while (step != 4) Sleep(1);
        w.list.Add("130", "3");
        w.list.GoEnd();
        {
            SyncBatch inner;   // an inner batch ends without showing anything
            w.profit.SetText("done");
        }
        step = 5;
        while (step != 6) Sleep(1);
    });
    // The window's messages dispatched for a while, the list and the label
    // must not show what the batch holds back.
    ASSERT_TRUE(PumpUntil([&] { return step == 1; }));
    EXPECT_TRUE(testkit::StillFalseAfter(200, [&] {
        Pump();
        return SendMessageA(h, LVM_GETITEMCOUNT, 0, 0) != 3 || TextOf(w.profit.GetHWND()) == "cleared";
    }));
    EXPECT_EQ(SendMessageA(h, LVM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_NE(TextOf(w.profit.GetHWND()), "cleared");
    step = 2;
    ASSERT_TRUE(PumpUntil([&] { return step == 3; }));
    EXPECT_TRUE(PumpUntil([&] { return SendMessageA(h, LVM_GETITEMCOUNT, 0, 0) == 30; }));
    EXPECT_EQ(SendMessageA(h, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED), 29);
    EXPECT_EQ(TextOf(w.profit.GetHWND()), "cleared");
    step = 4;
    ASSERT_TRUE(PumpUntil([&] { return step == 5; }));
    EXPECT_TRUE(testkit::StillFalseAfter(200, [&] {
        Pump();
        return SendMessageA(h, LVM_GETITEMCOUNT, 0, 0) != 30 || TextOf(w.profit.GetHWND()) != "cleared";
    }));
    EXPECT_EQ(SendMessageA(h, LVM_GETITEMCOUNT, 0, 0), 30);
    EXPECT_EQ(TextOf(w.profit.GetHWND()), "cleared");
    step = 6;
    receiver.join();
    EXPECT_TRUE(PumpUntil([&] { return SendMessageA(h, LVM_GETITEMCOUNT, 0, 0) == 31; }));
    EXPECT_EQ(SendMessageA(h, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED), 30);
    EXPECT_TRUE(PumpUntil([&] { return TextOf(w.profit.GetHWND()) == "done"; }));
    EXPECT_EQ(w.TotalActions(), 0);
}

TEST(Controls, TabShowsTheFirstPageAndSwitchesOnAClick)
{
    Ctrl::InitWin32(nullptr);
    TopWindow win;
    TabCtrl tab;
    ParentCtrl open, pend;
    Button inOpen, inPend;
    int pressed = 0;
    inOpen <<= [&] { pressed++; };
    open.Add(inOpen.LeftPos(4, 80).TopPos(4, 20));
    pend.Add(inPend.LeftPos(4, 80).TopPos(4, 20));
    open.SetMinSize(Size(200, 100)).SetRect(0, 0, 200, 100);
    pend.SetMinSize(Size(200, 100)).SetRect(0, 0, 200, 100);
    win.Add(tab.LeftPos(8, 220).TopPos(8, 140));
    tab.Add(open, "Open").Add(pend, "Pending");
    win.SetMinSize(Size(240, 160));
    win.Open();
    HWND th = tab.GetHWND();
    EXPECT_EQ(TabCtrl_GetItemCount(th), 2);
    EXPECT_EQ(TabCtrl_GetCurSel(th), 0);
    EXPECT_TRUE(IsWindowVisible(open.GetHWND()));
    EXPECT_FALSE(IsWindowVisible(pend.GetHWND()));
    // A page keeps its own size inside the tab body.
    RECT pr = testkit::ClientRect(open.GetHWND());
    EXPECT_EQ(pr.right, 200);
    EXPECT_EQ(pr.bottom, 100);
    // The page's button reaches its action through the page.
    testkit::PostClick(inOpen.GetHWND());
    Pump();
    EXPECT_EQ(pressed, 1);

    RECT item;
    TabCtrl_GetItemRect(th, 1, &item);
    testkit::PostClickAt(th, (item.left + item.right) / 2, (item.top + item.bottom) / 2);
    Pump();
    EXPECT_EQ(tab.Get(), 1);
    EXPECT_FALSE(IsWindowVisible(open.GetHWND()));
    EXPECT_TRUE(IsWindowVisible(pend.GetHWND()));
}

TEST(Controls, ManyChangesWhileTheOwnerIsBusyShowTheLatestState)
{
    AllWidgetsWindow w;
    w.list.AddColumn("N");
    w.Open();
    std::thread sender([&] {
        for (int i = 0; i < 30000; i++) {
            w.list.Add(i);
            w.title.SetText(AsString(i));
        }
    });
    sender.join();   // the owner pumped nothing meanwhile
    Pump();
    EXPECT_EQ(SendMessageA(w.list.GetHWND(), LVM_GETITEMCOUNT, 0, 0), 30000);
    EXPECT_EQ(TextOf(w.title.GetHWND()), "29999");
    MSG m;
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));   // nothing left over
}
