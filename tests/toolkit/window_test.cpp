// Top-level windows: size, minimum, placement, Tab order, and a picture of
// every widget for a person to look at.
#include "allwidgets.h"
#include "drive.h"
#include "screenshot.h"
#include "wait.h"

#include <gtest/gtest.h>

using namespace Upp;
using testkit::Pump;

// SPI_GETWORKAREA gives the desktop area not covered by taskbars, which the placement checks
// compare against.
static RECT WorkArea()
{
    RECT r;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0);
    return r;
}

TEST(Window, DialogHasItsLayoutSizeAsFixedSizeAndOnlyACloseBox)
{
    AllWidgetsWindow w;
    w.Open();
    HWND h = w.GetHWND();
    LONG_PTR style = GetWindowLongPtrA(h, GWL_STYLE);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_MINIMIZEBOX);
    EXPECT_TRUE(style & WS_SYSMENU);
    RECT c = testkit::ClientRect(h);
    EXPECT_EQ(c.right, Ctrl::HorzLayoutZoom(468));
    EXPECT_EQ(c.bottom, Ctrl::VertLayoutZoom(300));
    // Centred in the work area (no owner).
    RECT wr, work = WorkArea();
    GetWindowRect(h, &wr);
    // A tolerance of one pixel allows for integer halving when the window is centred.
    EXPECT_LE(abs((wr.left + wr.right) / 2 - (work.left + work.right) / 2), 1);
    EXPECT_LE(abs((wr.top + wr.bottom) / 2 - (work.top + work.bottom) / 2), 1);
}

TEST(Window, SizeableWindowGrowsButNotBelowItsLayoutAndControlsStay)
{
    AllWidgetsWindow w;
    // The style setters run before Open so that the native window is created with the frame and
    // boxes they ask for.
    w.Sizeable().MaximizeBox().MinimizeBox();
    w.Open();
    HWND h = w.GetHWND();
    LONG_PTR style = GetWindowLongPtrA(h, GWL_STYLE);
    EXPECT_TRUE(style & WS_THICKFRAME);
    EXPECT_TRUE(style & WS_MAXIMIZEBOX);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    RECT before;
    GetWindowRect(w.list.GetHWND(), &before);
    MapWindowPoints(nullptr, h, (POINT*)&before, 2);
    MINMAXINFO mmi = {};
    // The minimum track size the window reports must equal its opened outer size, so dragging
    // cannot shrink it below its layout.
    SendMessageA(h, WM_GETMINMAXINFO, 0, (LPARAM)&mmi);
    RECT wr;
    GetWindowRect(h, &wr);
    EXPECT_EQ(mmi.ptMinTrackSize.x, wr.right - wr.left);
    EXPECT_EQ(mmi.ptMinTrackSize.y, wr.bottom - wr.top);
    // After growing the window by 100 by 80 pixels, the list's rectangle in the window's client
    // coordinates must be unchanged: growing does not move or stretch it.
    SetWindowPos(h, nullptr, 0, 0, wr.right - wr.left + 100, wr.bottom - wr.top + 80, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    RECT after;
    GetWindowRect(w.list.GetHWND(), &after);
    MapWindowPoints(nullptr, h, (POINT*)&after, 2);
    EXPECT_TRUE(EqualRect(&before, &after));
}

TEST(Window, TabOrderIsLayoutOrderAndFramesStayBehind)
{
    AllWidgetsWindow w;
    w.kind.Add("a");
    w.Open();
    HWND h = w.GetHWND();
    std::vector<HWND> expected = { w.price.GetHWND(), w.pips.GetHWND(), w.comment.GetHWND(), w.signedPips.GetHWND(),
                                   w.kind.GetHWND(), w.speed.GetHWND(), w.buy.GetHWND(), w.list.GetHWND() };
    HWND first = GetNextDlgTabItem(h, nullptr, FALSE);
    std::vector<HWND> order;
    // The walk stops when the next item would wrap back to the first one, and it is capped at 20
    // so a cycle that never returns cannot loop forever.
    for (HWND c = first; c && order.size() < 20; c = GetNextDlgTabItem(h, c, FALSE)) {
        order.push_back(c);
        if (GetNextDlgTabItem(h, c, FALSE) == first) break;
    }
    EXPECT_EQ(order, expected);   // the label, the read-only field and the frame take no focus
    // The box with a caption is the last child in Z order, behind what it frames.
    HWND box = w.GetIndexChild(8)->GetHWND();
    EXPECT_EQ(GetWindow(h, GW_CHILD) != box, true);
    // GW_HWNDNEXT returning null means the box is at the bottom of the Z order, so every control
    // it frames is drawn over it.
    EXPECT_EQ(GetWindow(box, GW_HWNDNEXT), nullptr);
}

TEST(Window, PictureOfEveryWidget)
{
    AllWidgetsWindow w;
    // Every widget gets sample content so the saved picture shows each one filled in, not empty.
    w.price <<= 1.2345;
    w.pips <<= 20;
    w.signedPips <<= -5;
    w.comment <<= "free text, S&P";
    w.kind.Add("Instant Execution").Add("Pending Order").SetIndex(0);
    w.speed.MinMax(1, 20);
    w.speed <<= 10;
    w.readOnly <<= "read only";
    w.profit.SetText("-12.5");
    for (const char* c : { "Ticket", "Time", "Type", "Size", "Price", "S/L", "T/P", "Expire", "Profit" })
        w.list.AddColumn(c);
    w.list.Add("1001", "2024.03.01 10:00", "Buy", "0.10", "1.08450", "1.08", "1.09", "", "12.50");
    w.list.Add("1002", "2024.03.01 10:05", "Sell", "0.20", "1.08460", "0", "0", "", "-3.20");
    w.list.GoEnd();
    w.menu.Set([](Bar& bar) { bar.Add("File", [](Bar& sub) { sub.Add("Quit", [] {}); }); });
    w.Open();
    Pump();
    UpdateWindow(w.GetHWND());
    // The pause and second Pump let late paint messages be handled before the capture.
    Sleep(200);
    Pump();
    std::string path = testkit::ArtifactPath("toolkit_all_widgets.png");
    ASSERT_TRUE(testkit::SaveScreenshot(path, w.GetHWND()));
    EXPECT_NE(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(Window, NeverLargerThanTheWorkArea)
{
    Ctrl::InitWin32(nullptr);
    TopWindow w;
    // A minimum size of 6000 by 5000 is far larger than any work area; the window must still open
    // entirely inside it.
    w.SetMinSize(Size(6000, 5000));
    w.Open();
    RECT wr, work = WorkArea();
    GetWindowRect(w.GetHWND(), &wr);
    EXPECT_GE(wr.left, work.left);
    EXPECT_GE(wr.top, work.top);
    EXPECT_LE(wr.right, work.right);
    EXPECT_LE(wr.bottom, work.bottom);
}

TEST(Window, FontsAreTheStandardFontAtTheGivenHeights)
{
    AllWidgetsWindow w;
    w.Open();
    auto logFont = [](HWND h) {
        LOGFONTA lf = {};
        // WM_GETFONT returns the control's HFONT, and GetObjectA copies that font's LOGFONT out
        // for comparison.
        GetObjectA((HFONT)SendMessageA(h, WM_GETFONT, 0, 0), sizeof lf, &lf);
        return lf;
    };
    NONCLIENTMETRICSA ncm = {};
    ncm.cbSize = sizeof ncm;
    // The message font from the non-client metrics is the face and height the standard font is
    // compared against.
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0);
    LOGFONTA title = logFont(w.title.GetHWND());      // standard 14, bold
    LOGFONTA profit = logFont(w.profit.GetHWND());    // standard, bold
    LOGFONTA plain = logFont(w.comment.GetHWND());
    EXPECT_STREQ(title.lfFaceName, ncm.lfMessageFont.lfFaceName);
    // A negative lfHeight is a character height rather than a cell height; here it is 14 layout
    // units zoomed.
    EXPECT_EQ(title.lfHeight, -Ctrl::VertLayoutZoom(14));
    EXPECT_EQ(title.lfWeight, FW_BOLD);
    EXPECT_EQ(profit.lfHeight, ncm.lfMessageFont.lfHeight);
    EXPECT_EQ(profit.lfWeight, FW_BOLD);
    EXPECT_EQ(plain.lfHeight, ncm.lfMessageFont.lfHeight);
    EXPECT_NE(plain.lfWeight, FW_BOLD);
}

// Layouts are drawn against a font whose average character is 6 x 13 pixels:
// a hundred such characters of room hold a hundred of the standard font's,
// across by its average width and down by its line height.
TEST(Window, LayoutZoomFollowsTheStandardFontsWidthAndHeight)
{
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, StdFont().GetHFONT());
    TEXTMETRICA tm = {};
    SIZE letters = {};
    ASSERT_TRUE(GetTextMetricsA(dc, &tm));
    ASSERT_TRUE(GetTextExtentPoint32A(dc, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &letters));
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // Adding 26, half of 52, rounds the average letter width to the nearest pixel: 330 pixels give
    // (330+26)/52 = 6 and 350 give 376/52 = 7.
    const int average = (letters.cx + 26) / 52;
    // With 600 units being a hundred 6-unit characters, the zoom must map them to exactly a
    // hundred average widths, which checks that the scaling is linear.
    EXPECT_EQ(Ctrl::HorzLayoutZoom(6 * 100), average * 100);
    EXPECT_EQ(Ctrl::VertLayoutZoom(13 * 100), tm.tmHeight * 100);
    EXPECT_EQ(Ctrl::LayoutZoom(6, 13), Size(average, tm.tmHeight));
}

TEST(Window, CurrentDirectoryAsWindowsGivesIt)
{
    char before[MAX_PATH];
    GetCurrentDirectoryA(sizeof before, before);
    EXPECT_EQ(Upp::GetCurrentDirectory(), before);
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\"));
    // At a drive root the Win32 path keeps its trailing backslash, and Upp::GetCurrentDirectory
    // must return it unchanged.
    EXPECT_EQ(Upp::GetCurrentDirectory(), "C:\\");
    SetCurrentDirectoryA(before);
    EXPECT_NE(Upp::GetCurrentDirectory().ToStd().back(), '\\');
}

// True when some pixel of the control's client area has this colour.
static bool ShowsColour(HWND h, COLORREF c)
{
    // Pixels are read with GetPixel on the control's own DC, row by row, and the scan stops at the
    // first match.
    RECT r = testkit::ClientRect(h);
    HDC dc = GetDC(h);
    bool found = false;
    for (int y = 0; y < r.bottom && !found; y++)
        for (int x = 0; x < r.right && !found; x++) found = GetPixel(dc, x, y) == c;
    ReleaseDC(h, dc);
    return found;
}

TEST(Window, LabelsDrawTheirInk)
{
    AllWidgetsWindow w;
    // Wide letters give the label enough ink pixels to be found.
    w.profit.SetText("MMMM");
    w.Open();
    // UpdateWindow handles any pending paint at once, so the pixels exist before they are read.
    UpdateWindow(w.GetHWND());
    EXPECT_TRUE(ShowsColour(w.profit.GetHWND(), RGB(255, 0, 0)));   // SLtRed from the layout
    w.profit.SetInk(Green());
    UpdateWindow(w.profit.GetHWND());
    EXPECT_TRUE(ShowsColour(w.profit.GetHWND(), RGB(0, 128, 0)));
    // The old red must be gone as well, which shows the label was fully redrawn in the new ink.
    EXPECT_FALSE(ShowsColour(w.profit.GetHWND(), RGB(255, 0, 0)));
    w.profit.SetInk(Red());
    UpdateWindow(w.profit.GetHWND());
    // Red() is checked as RGB(128, 0, 0), a different colour from the layout's RGB(255, 0, 0), so
    // this can only pass if the new ink was applied.
    EXPECT_TRUE(ShowsColour(w.profit.GetHWND(), RGB(128, 0, 0)));
}
