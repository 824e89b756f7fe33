// The whole system end to end: simterm.exe (the expert advisor in MT4's
// place) loads the real Ostrel.dll, which starts the real BrevaneTester.exe;
// the test is the trader at the console's windows and follows each request
// through the terminal's log and the console's controls.
#include "livesystem.h"
#include "testname.h"

#include "boxdriver.h"
#include "screenshot.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace e2e;

namespace {

const char* const kInstantBuy = "NEWORDER~INSTANT~BUY~0.1~0~0~[NULL]~0~0~0~0~0";
const char* const kInstantSell = "NEWORDER~INSTANT~SELL~0.2~0~0~[NULL]~0~0~0~0~0";

// A terminal with a frozen price that sends only what the trader's commands
// cause, after running the script lines given.
class System : public ::testing::Test {
protected:
    void Launch(const std::vector<std::string>& script = {})
    {
        std::string args = "--step 0 --refresh 0";
        if (!script.empty()) {
            const std::string path = FullPath(testkit::ArtifactPath(TestName() + ".script"));
            std::ofstream out(path);
            for (const std::string& line : script)
                out << "command " << line << "\n";
            args += " --script " + Quote(path);
        }
        sys_.reset(new LiveSystem(TestName(), args));
        std::string why;
        ASSERT_TRUE(sys_->Start(why)) << why;
    }
    LiveSystem& S() { return *sys_; }

    // The cell texts of one row that the test checks: ticket, type, size,
    // price, S/L, T/P, profit (time and expiry left out).
    static std::vector<std::string> Key(const std::vector<std::string>& row)
    {
        return {row.at(0), row.at(2), row.at(3), row.at(4), row.at(5), row.at(6), row.at(8)};
    }

    std::unique_ptr<LiveSystem> sys_;
};

using Row = std::vector<std::string>;

} // namespace

TEST_F(System, StartConnectsAndShowsTheChart)
{
    Launch();
    LiveSystem& s = S();
    // setupSocket, runTester and acceptSocket, in this order, on one port.
    const auto calls = s.sim.log.Texts("CALL");
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0].rfind("setupSocket(", 0), 0u);
    EXPECT_EQ(calls[1].rfind("runTester(", 0), 0u);
    EXPECT_EQ(calls[2].rfind("acceptSocket(", 0), 0u);
    EXPECT_EQ(calls[0].substr(12, calls[0].find(')') - 12), calls[1].substr(10, calls[1].find(')') - 10));
    for (const Page* p : {&s.open, &s.pend, &s.closed}) {
        EXPECT_EQ(TextOf(p->pair), "EURUSD");
        EXPECT_EQ(TextOf(p->period), "M15");
    }
    // The greeting was ignored: nothing came back but the reply to FLUSH.
    ASSERT_GE(s.Logged("RECV", "|FLUSHOK"), 0) << s.sim.log.Dump();
    EXPECT_EQ(s.sim.log.Texts("RECV").size(), 1u) << s.sim.log.Dump();
    EXPECT_EQ(TextOf(s.open.count), "N/A");  // ZERO: no market order
    EXPECT_TRUE(s.open.Rows().empty());
}

TEST_F(System, CloseOrderTravelsTheWholeRoad)
{
    Launch({kInstantBuy, kInstantSell});
    LiveSystem& s = S();
    ASSERT_TRUE(s.WaitRows(s.open, 2));
    EXPECT_EQ(Key(s.open.Rows()[0]), (Row{"1", "Buy", "0.10", "1.10015", "0.00000", "0.00000", "-1.50"}));
    EXPECT_EQ(Key(s.open.Rows()[1]), (Row{"2", "Sell", "0.20", "1.10000", "0.00000", "0.00000", "-3.00"}));
    ASSERT_TRUE(Eventually([&] { return TextOf(s.open.count) == "2"; }));
    EXPECT_EQ(TextOf(s.open.profit), "-4.5");
    EXPECT_EQ(SelectedRow(s.open.list), 1);  // the newest row has the cursor

    const int before = s.LogSize();
    Click(s.open.close);
    const int asked = s.Logged("RECV", "|CLOSEORDER~2", before);
    ASSERT_GE(asked, 0) << s.sim.log.Dump();
    const int answered = s.Logged("SEND", "+CLOSED+FLUSH+ORDER~1~", asked);
    ASSERT_GT(answered, asked);
    EXPECT_NE(s.sim.log.Lines()[answered].text.find("+ORCLOSE~2~"), std::string::npos);
    EXPECT_GT(s.Logged("RECV", "COK", answered), answered);
    EXPECT_GT(s.Logged("RECV", "FLUSHOK", answered), answered);

    ASSERT_TRUE(s.WaitRows(s.open, 1));
    EXPECT_EQ(s.open.Rows()[0][0], "1");
    ASSERT_TRUE(s.WaitRows(s.closed, 1));
    EXPECT_EQ(Key(s.closed.Rows()[0]), (Row{"2", "Sell", "0.20", "1.10000", "0.00000", "0.00000", "-3.00"}));
    EXPECT_TRUE(Eventually([&] { return TextOf(s.open.count) == "1" && TextOf(s.open.profit) == "-1.5"; }));
    EXPECT_TRUE(Eventually([&] { return TextOf(s.closed.count) == "1" && TextOf(s.closed.profit) == "-3"; }));

    s.sim.Stop();
    ASSERT_TRUE(testkit::DismissBox("Debug", s.console).found());
    EXPECT_EQ(s.sim.Exit(), 0) << s.sim.log.Dump();  // every reply matched
}

TEST_F(System, NewInstantAndPendingOrdersFromTheDialog)
{
    Launch();
    LiveSystem& s = S();
    Click(s.newOrder);
    HWND dlg = WaitTopWindow(s.console, "New Order");
    ASSERT_TRUE(dlg);
    EXPECT_TRUE(Eventually([&] { return !Enabled(s.main); }));  // app-modal

    HWND volume = FieldRightOf(dlg, "Volume:");
    HWND slPips = FieldRightOf(dlg, "Stop Loss", 1);
    ASSERT_TRUE(volume && slPips);
    Retype(volume, "0.3");
    Retype(slPips, "20");
    const std::vector<HWND> buy = Controls(dlg, "Button", "BUY");
    ASSERT_EQ(buy.size(), 1u);
    int from = s.LogSize();
    Click(buy[0]);
    ASSERT_GE(s.Logged("RECV", "|NEWORDER~INSTANT~BUY~0.3~0~0~[NULL]~0~0~0~20~0", from), 0) << s.sim.log.Dump();
    ASSERT_TRUE(s.WaitRows(s.open, 1));
    EXPECT_EQ(Key(s.open.Rows()[0]), (Row{"1", "Buy", "0.30", "1.10015", "1.09815", "0.00000", "-4.50"}));

    // Pending: the form switches, a type and a price, PLACE ORDER.
    const std::vector<HWND> combos = Controls(dlg, "ComboBox", "", true);
    ASSERT_FALSE(combos.empty());
    ASSERT_TRUE(Pick(combos[0], "Pending Order"));
    std::vector<HWND> place;
    ASSERT_TRUE(Eventually([&] { return (place = Controls(dlg, "Button", "PLACE ORDER", true)).size() == 1; }));
    const std::vector<HWND> pendCombos = Controls(dlg, "ComboBox", "", true);
    ASSERT_EQ(pendCombos.size(), 2u);
    ASSERT_TRUE(Pick(pendCombos[1], "Buy Limit"));
    HWND price = FieldRightOf(dlg, "At Price:");
    ASSERT_TRUE(price);
    Retype(price, "1.095");
    from = s.LogSize();
    Click(place[0]);
    ASSERT_GE(s.Logged("RECV", "|NEWORDER~PEND~BUYLIMIT~0.3~0~0~[NULL]~0~0~1.095~20~0", from), 0)
        << s.sim.log.Dump();
    ASSERT_TRUE(s.WaitRows(s.pend, 1));
    EXPECT_EQ(Key(s.pend.Rows()[0]), (Row{"2", "Buy Limit", "0.30", "1.09500", "1.09300", "0.00000", "0.00"}));
    EXPECT_EQ(s.open.Rows().size(), 1u);  // the refresh sent the open order again

    // A price on the wrong side: the terminal refuses with a message.
    ASSERT_TRUE(Pick(pendCombos[1], "Buy Stop"));
    from = s.LogSize();
    Click(place[0]);
    const testkit::Box box = testkit::DismissBox("Response", s.console);
    ASSERT_TRUE(box.found()) << s.sim.log.Dump();
    EXPECT_EQ(box.text, "Order refused: Invalid price for Buy Stop: 1.09500 must be above 1.10015");
    EXPECT_GE(s.Logged("RECV", "OMOK", from), 0);

    CloseBox(dlg);
    EXPECT_TRUE(WaitTopWindowGone(s.console, "New Order"));
    EXPECT_TRUE(Eventually([&] { return Enabled(s.main); }));
}

TEST_F(System, ModifyGoesThroughTheTerminalsData)
{
    Launch({kInstantBuy});
    LiveSystem& s = S();
    ASSERT_TRUE(s.WaitRows(s.open, 1));
    int from = s.LogSize();
    Click(s.open.modify);
    ASSERT_GE(s.Logged("RECV", "|MODREQUEST~1", from), 0) << s.sim.log.Dump();
    ASSERT_GE(s.Logged("SEND", "+MODDATA~EURUSD~1.10015~0.10~Buy~0.00000~0~0.00000~0~[NULL]~0~0~1~-1.50~0.0001", from),
              0);
    HWND dlg = WaitTopWindow(s.console, "Modify Order");
    ASSERT_TRUE(dlg);
    EXPECT_EQ(TextOf(FieldRightOf(dlg, "Symbol")), "EURUSD");
    EXPECT_EQ(TextOf(FieldRightOf(dlg, "Order Ticket")), "1");

    HWND sl = FieldRightOf(dlg, "Stop Loss");
    HWND tp = FieldRightOf(dlg, "Take Profit");
    ASSERT_TRUE(sl && tp);
    Retype(sl, "1.099");
    Retype(tp, "1.103");
    const std::vector<HWND> apply = Controls(dlg, "Button", "Modify Order");
    ASSERT_EQ(apply.size(), 1u);
    from = s.LogSize();
    Click(apply[0]);
    ASSERT_GE(s.Logged("RECV", "|MODORDER~1~1.099~1.103~[NULL]~0~0", from), 0) << s.sim.log.Dump();
    EXPECT_GE(s.Logged("NOTE", "#1 modified", from), 0);
    ASSERT_TRUE(Eventually([&] {
        const auto rows = s.open.Rows();
        return rows.size() == 1 && rows[0][5] == "1.09900" && rows[0][6] == "1.10300";
    })) << s.sim.log.Dump();
    CloseBox(dlg);
    EXPECT_TRUE(WaitTopWindowGone(s.console, "Modify Order"));
}

TEST_F(System, PauseWaitsInTheLibraryUntilPlayIsPressedAgain)
{
    Launch();
    LiveSystem& s = S();
    int from = s.LogSize();
    Click(s.play);
    ASSERT_GE(s.Logged("RECV", "|PAUSE", from), 0);
    ASSERT_GE(s.Logged("NOTE", "paused: waiting in mt4Pause", from), 0);
    EXPECT_TRUE(Eventually([&] { return TextOf(s.play) == "Play"; }));  // PAUSEYES

    // A speed change while the expert advisor waits is lost.
    SliderSteps(s.slider, 1);
    Sleep(300);
    bool resumed = false;
    for (int press = 0; press < 5 && !resumed; ++press) {
        Click(s.play);  // pressed again should the resume have been glued to the speed command
        resumed = s.sim.log.WaitFor("SEND", "+PAUSENO", from, 5000) >= 0;
    }
    ASSERT_TRUE(resumed) << s.sim.log.Dump();
    EXPECT_EQ(s.sim.log.Texts("CALL", "mt4Pause(").size(), 1u);
    EXPECT_EQ(s.sim.log.Texts("CALL", ") = |PAUSE").size(), 1u);
    EXPECT_TRUE(Eventually([&] { return TextOf(s.play) == "Pause"; }));  // PAUSENO
    EXPECT_TRUE(s.sim.log.Texts("RECV", "SPEED").empty()) << s.sim.log.Dump();

    // Running again, the next speed change arrives.
    from = s.LogSize();
    SliderSteps(s.slider, 1);
    EXPECT_GE(s.Logged("RECV", "|SPEED~12", from), 0) << s.sim.log.Dump();
    EXPECT_GE(s.Logged("NOTE", "speed 12: a tick every 450 ms", from), 0);
    SliderSteps(s.slider, -3);
    EXPECT_GE(s.Logged("NOTE", "speed 9: a tick every 600 ms", from), 0) << s.sim.log.Dump();
}

TEST_F(System, HudSwitchFromTheFileMenu)
{
    Launch();
    LiveSystem& s = S();
    const int from = s.LogSize();
    ASSERT_TRUE(ChooseMenuItem(s.main, 0));
    const int off = s.Logged("NOTE", "HUD off", from);
    ASSERT_GE(off, 0) << s.sim.log.Dump();
    EXPECT_GE(s.Logged("RECV", "|TOGGLEHUD", from), 0);
    ASSERT_TRUE(ChooseMenuItem(s.main, 0));
    EXPECT_GT(s.Logged("NOTE", "HUD on", off), off) << s.sim.log.Dump();
}

TEST_F(System, TerminalEndLeavesTheConsoleOpen)
{
    Launch({kInstantBuy});
    LiveSystem& s = S();
    ASSERT_TRUE(s.WaitRows(s.open, 1));
    s.sim.Stop();
    const testkit::Box box = testkit::DismissBox("Debug", s.console);
    ASSERT_TRUE(box.found()) << s.sim.log.Dump();
    EXPECT_EQ(box.text, "Debug -- Connection Closed!");
    EXPECT_EQ(s.sim.Exit(), 0);
    EXPECT_EQ(s.sim.log.Texts("CALL", "socketCleanup(").size(), 1u);

    // The console stays open with its lists; a command now fails at the send.
    Sleep(500);
    EXPECT_TRUE(FindTopWindow(s.console, kMainTitle));
    EXPECT_EQ(s.open.Rows().size(), 1u);
    Click(s.open.close);
    const testkit::Box error = testkit::DismissBox("Error", s.console);
    ASSERT_TRUE(error.found());
    EXPECT_EQ(error.text, "Error in send!");
    EXPECT_TRUE(FindTopWindow(s.console, kMainTitle));
}
