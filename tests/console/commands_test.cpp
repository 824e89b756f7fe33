// The trader's commands in the main window, given through its real controls:
// the File menu, Play/Pause, the speed slider, Close Order and Modify Order.
#include "drive.h"
#include "liveconsole.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

using namespace consoletest;
using testkit::Box;
using testkit::ThisProcess;

namespace {

class Commands : public ::testing::Test {
protected:
    LiveConsole c;
    void SetUp() override { ASSERT_TRUE(c.Start()); }

    std::string SentSoFar() { return c.SentUntilNow(); }

    // Presses a button and answers the prompt it brings; returns its text.
    std::string PromptFrom(Ctrl& button)
    {
        LiveConsole::PostClick(button);
        Box box = testkit::DismissBox(PromptCaption(), ThisProcess());
        EXPECT_TRUE(box.found()) << "no prompt";
        return box.text;
    }
};

bool SameImage(const Image& a, const Image& b)
{
    if (a.GetSize() != b.GetSize() || a.IsEmpty())
        return false;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x) {
            Image::RGBA p = a.GetPixel(x, y), q = b.GetPixel(x, y);
            if (p.r != q.r || p.g != q.g || p.b != q.b || p.a != q.a)
                return false;
        }
    return true;
}

TEST_F(Commands, PlayPauseSendsPauseAtEveryPressAndKeepsItsCaption)
{
    LiveConsole::SendClick(c.win->btnPlay);
    LiveConsole::SendClick(c.win->btnPlay);
    EXPECT_EQ(SentSoFar(), "|PAUSE|PAUSE");
    EXPECT_EQ(c.win->btnPlay.GetLabel().ToStd(), "Play/Pause");
}

TEST_F(Commands, TheSliderSendsEachChangeTheUserMakes)
{
    auto& slider = c.win->mySlider;
    EXPECT_EQ((int)~slider, 10);
    EXPECT_EQ(slider.GetMin(), 1);
    EXPECT_EQ(slider.GetMax(), 20);
    EXPECT_EQ(SentSoFar(), ""); // the initial 10 sent nothing

    HWND h = slider.GetHWND();
    testkit::SendKey(h, VK_RIGHT);
    testkit::SendKey(h, VK_DOWN);
    testkit::SendKey(h, VK_LEFT);
    testkit::SendKey(h, VK_UP);
    testkit::SendKey(h, VK_UP);
    EXPECT_EQ(SentSoFar(), "|SPEED~11|SPEED~12|SPEED~11|SPEED~10|SPEED~9");
    EXPECT_EQ((int)~slider, 9);

    // At an end a key changes nothing and sends nothing. (A value set from
    // this thread reaches the native slider through its own thread.)
    slider.SetData(20);
    ASSERT_TRUE(testkit::WaitUntil([&] { return SendMessageA(h, TBM_GETPOS, 0, 0) == 20; }));
    testkit::SendKey(h, VK_RIGHT);
    testkit::SendKey(h, VK_DOWN);
    testkit::SendKey(h, VK_LEFT);
    EXPECT_EQ(SentSoFar(), "|SPEED~19");

    // A click beside the thumb moves it one step toward the click.
    RECT thumb = {};
    SendMessageA(h, TBM_GETTHUMBRECT, 0, (LPARAM)&thumb);
    testkit::SendClickAt(h, thumb.left - 8 > 2 ? thumb.left - 8 : 2, (thumb.top + thumb.bottom) / 2);
    EXPECT_EQ(SentSoFar(), "|SPEED~18");
}

TEST_F(Commands, FileMenuSwitchesTheHudAndQuits)
{
    Bar bar;
    ConsoleProbe::MainMenu(*c.win, bar);
    ASSERT_EQ(bar.GetCount(), 1);
    EXPECT_EQ(bar[0].text.ToStd(), "File");
    ASSERT_TRUE(bool(bar[0].submenu));

    auto file = [&] {
        auto items = std::make_shared<Bar>();
        bar[0].submenu(*items);
        return items;
    };
    auto first = file();
    ASSERT_EQ(first->GetCount(), 3);
    EXPECT_EQ((*first)[0].text.ToStd(), "Show HUD On Chart");
    EXPECT_TRUE(SameImage((*first)[0].image, CtrlImg::Check1()));
    EXPECT_TRUE((*first)[1].separator);
    EXPECT_EQ((*first)[2].text.ToStd(), "Quit");
    EXPECT_TRUE((*first)[2].image.IsEmpty());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ((*first)[i].text.Find('&'), -1); // no access letters

    (*first)[0].action();
    auto second = file(); // built anew: the image follows the switch
    EXPECT_TRUE(SameImage((*second)[0].image, CtrlImg::Check0p()));
    EXPECT_FALSE(showHUD);
    (*second)[0].action();
    EXPECT_TRUE(SameImage((*file())[0].image, CtrlImg::Check1()));
    EXPECT_TRUE(showHUD);
    EXPECT_EQ(SentSoFar(), "|TOGGLEHUD|TOGGLEHUD");

    (*file())[2].action();
    EXPECT_TRUE(testkit::WaitUntil([&] { return c.runResult == 6; }));
    EXPECT_EQ(c.term.Received(), ""); // the window is gone: nothing to ask it
}

TEST_F(Commands, CloseOrderNeedsARowAndSendsItsTicketAsItStands)
{
    auto& open = c.Open();
    EXPECT_EQ(PromptFrom(open.closeOrderBtn), "Must Select An Order To Close");
    EXPECT_EQ(SentSoFar(), "");

    c.Dispatch("+ORDER~ 12 ~t~Buy~1~2~3~4~5~6~0");
    LiveConsole::SendClick(open.closeOrderBtn);
    EXPECT_EQ(SentSoFar(), "|CLOSEORDER~ 12 ");
    EXPECT_EQ(open.openOrders.GetCount(), 1); // only the terminal changes the lists

    c.win->tab.Set(1);
    auto& pend = c.Pend();
    EXPECT_EQ(PromptFrom(pend.closeOrderBtn), "Must Select An Order To Close");
    c.Dispatch("+ORDER~P&1~t~Buy Stop~1~2~3~4~5~6~0");
    LiveConsole::SendClick(pend.closeOrderBtn);
    EXPECT_EQ(SentSoFar(), "|CLOSEORDER~P&1");
}

TEST_F(Commands, ModifyOrderNeedsARowAndOnlyAsks)
{
    auto& open = c.Open();
    auto& pend = c.Pend();
    EXPECT_EQ(PromptFrom(open.btnModify), "You must select an open order to modify.");
    c.win->tab.Set(1);
    EXPECT_EQ(PromptFrom(pend.btnModify), "You must select an open order to modify.");
    EXPECT_EQ(SentSoFar(), "");

    c.Dispatch("+ORDER~55~t~Sell~1~2~3~4~5~6~0+ORDER~66~t~Sell Limit~1~2~3~4~5~6~0");
    LiveConsole::SendClick(pend.btnModify);
    c.win->tab.Set(0);
    LiveConsole::SendClick(open.btnModify);
    EXPECT_EQ(SentSoFar(), "|MODREQUEST~66|MODREQUEST~55");
}

TEST_F(Commands, TheNewestRowTakesTheCursorFromTheTradersChoice)
{
    auto& list = c.Open().openOrders;
    c.Dispatch("+ORDER~1~t~Buy~1~2~3~4~5~6~0+ORDER~2~t~Buy~1~2~3~4~5~6~0");
    list.SetCursor(0);
    LiveConsole::SendClick(c.Open().closeOrderBtn);
    EXPECT_EQ(SentSoFar(), "|CLOSEORDER~1");
    c.Dispatch("+ORDER~3~t~Sell~1~2~3~4~5~6~0");
    EXPECT_EQ(list.GetCursor(), 2);
    LiveConsole::SendClick(c.Open().closeOrderBtn);
    EXPECT_EQ(SentSoFar(), "|CLOSEORDER~3");
}

// Refreshes from the terminal ("FLUSH", a pending order, the open orders)
// while the trader presses Close Order on the Pending page each time a new
// order shows: every press sends the ticket of a row that was there, or finds
// the list empty and prompts; never an empty ticket.
TEST_F(Commands, CloseOrderDuringRefreshesNamesATicketThatWasSent)
{
    std::atomic<bool> pressing{true};
    std::set<std::string> pending; // the tickets sent to the Pending list
    std::thread terminal([&] {
        for (int i = 0; pressing; ++i) {
            std::string ticket = "P" + std::to_string(i);
            pending.insert(ticket);
            std::string refresh = "+FLUSH+ORDER~" + ticket + "~t~Buy Stop~1~2~3~4~5~6~0";
            for (int j = 0; j < 100; ++j)
                refresh += "+ORDER~" + std::to_string(j) + "~t~Buy~1~2~3~4~5~6~0";
            c.term.Send(refresh);
        }
    });
    std::string otherPrompts; // written by the prompts thread only
    std::thread prompts([&] {
        HWND answered = nullptr; // may still be closing
        while (pressing) {
            Box box = testkit::WaitForBox(PromptCaption(), ThisProcess(), 0);
            if (!box.found() || box.hwnd == answered) {
                Sleep(0);
                continue;
            }
            if (box.text != "Must Select An Order To Close")
                otherPrompts += "\"" + box.text + "\" ";
            testkit::PressOk(box);
            answered = box.hwnd;
        }
    });

    c.win->tab.Set(1);
    auto& list = c.Pend().pendOrders;
    // The click's notification to the page: the button's own drawing of a
    // press would hold the trader back to a few presses a second.
    HWND button = c.Pend().closeOrderBtn.GetHWND();
    WPARAM click = MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED);
    // Each press waits for a refresh, so a loaded machine takes minutes for
    // them all: it presses for at most a minute and a half instead of running
    // past the test's time limit (fewer presses, the same checks).
    const DWORD started = GetTickCount();
    for (int i = 0; i < 800 && GetTickCount() - started < 90000; ++i) {
        // Pressed as soon as a refresh shows its pending order, so that many
        // presses come close before the next refresh empties the list.
        String shown = AsString(list.Get(0, 0));
        for (int look = 0; look < 1000000 && AsString(list.Get(0, 0)) == shown; ++look) {
        }
        SendMessageA(GetParent(button), WM_COMMAND, click, (LPARAM)button);
    }
    pressing = false;
    terminal.join();
    prompts.join();
    // Once the terminal's last text is answered, every press has been sent.
    ASSERT_TRUE(c.term.Send("+CLOSED"));
    ASSERT_TRUE(c.term.WaitFor("|COK", 180000));

    const std::string close = "CLOSEORDER~";
    int closes = 0;
    for (const std::string& cmd : c.Commands()) {
        if (cmd.compare(0, close.size(), close) != 0)
            continue;
        ++closes;
        EXPECT_TRUE(pending.count(cmd.substr(close.size()))) << "sent \"" << cmd << "\"";
    }
    EXPECT_GT(closes, 0);
    EXPECT_EQ(otherPrompts, "");
}

TEST_F(Commands, TicketsTheTerminalCouldNotReadBackAreRefused)
{
    auto& open = c.Open();
    const std::string fits(500, '9'); // "CLOSEORDER~" + 500 = 511 bytes
    c.Dispatch("+ORDER~" + fits + "~t~Buy~1~2~3~4~5~6~0");
    LiveConsole::SendClick(open.closeOrderBtn);
    std::string sent = SentSoFar();
    EXPECT_EQ(sent, "|CLOSEORDER~" + fits);
    EXPECT_EQ(sent.size(), 512u);

    struct Case {
        std::string ticket;
        const char* refusal;
    };
    const Case cases[] = {
        {std::string(501, '9'), "Command too long to send (over 511 characters)."},
        {"12|PAUSE", wire::HAS_BAR_TEXT},
    };
    for (const auto& k : cases) {
        c.Dispatch("+ORDER~" + k.ticket + "~t~Buy~1~2~3~4~5~6~0");
        EXPECT_EQ(PromptFrom(open.closeOrderBtn), k.refusal);
        EXPECT_EQ(PromptFrom(open.btnModify), k.refusal);
        EXPECT_EQ(SentSoFar(), "");
    }
}

} // namespace
