// What both order dialogs show at their first opening, apart from their own
// fields (each dialog's test checks those): the frame, the playback controls
// and a terminal that hears nothing from opening or closing them.
#include "forms.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <functional>

using namespace dialogtest;
using namespace testkit;

namespace {

struct Frame {
    std::string title;
    bool sizable = true, minimize = true, maximize = true, systemMenu = false;
    Size client;
    int speed = 0;     // its own slider
    std::string play;  // its Play/Pause button
};

// Opens a dialog of type W as the console does, reads its frame and closes it.
template <class W>
Frame FirstFrame()
{
    DialogThread<W> dlg;
    EXPECT_TRUE(dlg.Shown());
    if (!dlg.Shown())
        return Frame();
    Frame f;
    HWND h = dlg.Hwnd();
    f.title = TextOf(h);
    const LONG style = GetWindowLongA(h, GWL_STYLE);
    f.sizable = style & WS_THICKFRAME;
    f.minimize = style & WS_MINIMIZEBOX;
    f.maximize = style & WS_MAXIMIZEBOX;
    f.systemMenu = style & WS_SYSMENU;
    RECT client;
    GetClientRect(h, &client);
    f.client = Size(client.right, client.bottom);
    f.speed = (int)SendMessageA(dlg.Window().mySlider.GetHWND(), TBM_GETPOS, 0, 0);
    f.play = TextOf(dlg.Window().btnPlay.GetHWND());
    EXPECT_TRUE(dlg.CloseAndWait()) << f.title;
    return f;
}

class OrderDialogs : public DialogTest {
};

TEST_F(OrderDialogs, FirstOpeningShowsAFixedFrameThePlaybackControlsAndSendsNothing)
{
    struct Opening {
        std::function<Frame()> open;
        const char* title;
        Size layout; // the client area at the layout's zoom
    };
    const Opening openings[] = {
        {FirstFrame<NewOrder>, "New Order", Size(468, 456)},
        {FirstFrame<modifyDlg>, "Modify Order", Size(376, 436)},
    };
    StoreModValues(Order());
    for (const Opening& o : openings) {
        SCOPED_TRACE(o.title);
        const Frame f = o.open();
        EXPECT_EQ(o.title, f.title);
        EXPECT_FALSE(f.sizable);
        EXPECT_FALSE(f.minimize);
        EXPECT_FALSE(f.maximize);
        EXPECT_TRUE(f.systemMenu);
        EXPECT_EQ(Ctrl::LayoutZoom(o.layout.cx, o.layout.cy), f.client);
        EXPECT_EQ(10, f.speed);
        EXPECT_EQ("Pause", f.play);
    }
    EXPECT_TRUE(link.Settled().empty());
}

} // namespace
