// Every caption the trader reads, whole: each label's and button's text, in
// the control's own font, fits the control, in the main window (all three
// pages), the new-order dialog and the modify-order dialog. Wine's standard
// font is as high as Windows' but wider, so captions sized only by its height
// were cut at their right edge.
#include "liveconsole.h"
#include "trader.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <sstream>

using namespace consoletest;

namespace {

// What a caption needs and what its control gives it, in pixels.
struct Caption {
    std::string window, cls, text;
    SIZE need = {}, room = {};
};

// The text's size as the control draws it: one line, "&" shown as it stands
// in a label and as an access mark in a button.
SIZE TextSize(HWND h, const std::string& text, bool button)
{
    HFONT font = (HFONT)SendMessageA(h, WM_GETFONT, 0, 0);
    HDC dc = GetDC(h);
    HGDIOBJ old = SelectObject(dc, font ? (HGDIOBJ)font : GetStockObject(SYSTEM_FONT));
    RECT r = {0, 0, 0, 0};
    const bool noPrefix = !button && (GetWindowLongA(h, GWL_STYLE) & SS_NOPREFIX);
    DrawTextA(dc, text.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE | (noPrefix ? DT_NOPREFIX : 0));
    SelectObject(dc, old);
    ReleaseDC(h, dc);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

// The room a control leaves its caption: a label all of its client area; a
// push button or group box keeps its 3-D edge and, inside it, as much again
// for the focus mark or the frame's gap around the caption on either side.
SIZE RoomOf(HWND h, bool button)
{
    RECT c = testkit::ClientRect(h);
    const int edge = button ? 2 * GetSystemMetrics(SM_CXEDGE) : 0;
    return SIZE{c.right - 2 * edge, c.bottom};
}

// The captions of every label and button below top, shown or not (the main
// window's hidden pages too).
std::vector<Caption> CaptionsOf(HWND top, const std::string& window)
{
    std::vector<Caption> out;
    for (const char* cls : {"Static", "Button"})
        for (HWND h : testkit::Controls(top, cls)) {
            Caption c;
            c.window = window;
            c.cls = cls;
            c.text = testkit::TextOf(h);
            if (c.text.empty())
                continue; // the logo
            const bool button = c.cls == "Button";
            c.need = TextSize(h, c.text, button);
            c.room = RoomOf(h, button);
            out.push_back(c);
        }
    return out;
}

class Captions : public ::testing::Test {
protected:
    LiveConsole c;
    void SetUp() override { ASSERT_TRUE(c.Start()); }
};

TEST_F(Captions, EveryLabelAndButtonShowsItsWholeCaption)
{
    struct Window {
        const char* title;
        std::function<void()> open, close;
        size_t atLeast; // captions it shows, so a window read empty fails
    };
    const Window windows[] = {
        {testkit::kMainTitle, [] {}, [] {}, 29},
        {"New Order", [&] { LiveConsole::PostClick(c.win->newOrder); },
         [] { testkit::PostCloseBox(testkit::FindTopWindow(testkit::ThisProcess(), "New Order")); }, 23},
        {"Modify Order",
         [&] { c.Dispatch("+MODDATA~EURUSD~1.5~0.1~Buy~1.4~12~1.6~21~my note~5~3~4711~-2.5~0.0001"); },
         [] { CloseModifyDialogs(); }, 21},
    };
    std::vector<Caption> cut;
    std::ostringstream all;
    for (const Window& w : windows) {
        SCOPED_TRACE(w.title);
        w.open();
        HWND top = testkit::WaitTopWindow(testkit::ThisProcess(), w.title);
        ASSERT_TRUE(top);
        const std::vector<Caption> captions = CaptionsOf(top, w.title);
        EXPECT_GE(captions.size(), w.atLeast);
        for (const Caption& cap : captions) {
            all << w.title << " | " << cap.cls << " \"" << cap.text << "\": " << cap.need.cx << " x " << cap.need.cy
                << " in " << cap.room.cx << " x " << cap.room.cy << "\n";
            if (cap.need.cx > cap.room.cx || cap.need.cy > cap.room.cy)
                cut.push_back(cap);
        }
        w.close();
        if (w.title != std::string(testkit::kMainTitle)) {
            EXPECT_TRUE(testkit::WaitTopWindowGone(testkit::ThisProcess(), w.title));
        }
    }
    for (const Caption& cap : cut)
        ADD_FAILURE() << cap.window << ": \"" << cap.text << "\" needs " << cap.need.cx << " x " << cap.need.cy
                      << " px, its " << cap.cls << " gives " << cap.room.cx << " x " << cap.room.cy;
    if (!cut.empty())
        std::cout << "Every caption measured:\n" << all.str();
}

} // namespace
