// The whole system end to end: simterm.exe (the expert advisor in MT4's
// place) loads the real Ostrel.dll, which starts the real BrevaneTester.exe;
// the test is the trader at the console's windows and follows each request
// through the terminal's log and the console's controls.
#include "systemtest.h"

#include "boxdriver.h"
#include "pauseresume.h"

#include <cstdlib>

using namespace e2e;
using namespace testkit;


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
    ASSERT_TRUE(WaitUntil([&] { return TextOf(s.open.count) == "2"; }));
    EXPECT_EQ(TextOf(s.open.profit), "-4.5");
    EXPECT_EQ(SelectedRow(s.open.list), 1);  // the newest row has the cursor

    const int before = s.LogSize();
    PostClick(s.open.close);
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
    EXPECT_TRUE(WaitUntil([&] { return TextOf(s.open.count) == "1" && TextOf(s.open.profit) == "-1.5"; }));
    EXPECT_TRUE(WaitUntil([&] { return TextOf(s.closed.count) == "1" && TextOf(s.closed.profit) == "-3"; }));

    s.sim.Stop();
    ASSERT_TRUE(testkit::DismissBox("Debug", s.console).found());
    EXPECT_EQ(s.sim.Exit(), 0) << s.sim.log.Dump();  // every reply matched
}

TEST_F(System, PauseWaitsInTheLibraryUntilPlayIsPressedAgain)
{
    Launch();
    LiveSystem& s = S();
    int from = s.LogSize();
    PostClick(s.play);
    ASSERT_GE(s.Logged("RECV", "|PAUSE", from), 0);
    ASSERT_GE(s.Logged("NOTE", "paused: waiting in mt4Pause", from), 0);
    EXPECT_TRUE(WaitUntil([&] { return TextOf(s.play) == "Play"; }));  // PAUSEYES

    // A speed change while the expert advisor waits is lost.
    SendSliderSteps(s.slider, 1);
    Sleep(300);  // the speed command reaches the library on its own, during the pause
    ASSERT_TRUE(PressUntilResumed([&] { PostClick(s.play); },
                                  [&](DWORD ms) { return s.sim.log.WaitFor("SEND", "+PAUSENO", from, ms) >= 0; }))
        << s.sim.log.Dump();
    EXPECT_EQ(s.sim.log.Texts("CALL", "mt4Pause(").size(), 1u);
    EXPECT_EQ(s.sim.log.Texts("CALL", ") = |PAUSE").size(), 1u);
    EXPECT_TRUE(WaitUntil([&] { return TextOf(s.play) == "Pause"; }));  // PAUSENO
    EXPECT_TRUE(s.sim.log.Texts("RECV", "SPEED").empty()) << s.sim.log.Dump();

    // Running again, the next speed change arrives.
    from = s.LogSize();
    SendSliderSteps(s.slider, 1);
    EXPECT_GE(s.Logged("RECV", "|SPEED~12", from), 0) << s.sim.log.Dump();
    EXPECT_GE(s.Logged("NOTE", "speed 12: a tick every 450 ms", from), 0);
    SendSliderSteps(s.slider, -3);
    EXPECT_GE(s.Logged("NOTE", "speed 9: a tick every 600 ms", from), 0) << s.sim.log.Dump();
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
    EXPECT_TRUE(StillFalseAfter(500, [&] { return FindTopWindow(s.console, kMainTitle) == nullptr; }));
    EXPECT_EQ(s.open.Rows().size(), 1u);
    PostClick(s.open.close);
    const testkit::Box error = testkit::DismissBox("Error", s.console);
    ASSERT_TRUE(error.found());
    EXPECT_EQ(error.text, "Error in send!");
    EXPECT_TRUE(FindTopWindow(s.console, kMainTitle));
}

namespace {

// The messages of one logged text ("+A~1+B~2" gives "A~1" and "B~2").
std::vector<std::vector<std::string>> Messages(const std::string& text)
{
    std::vector<std::vector<std::string>> out;
    size_t start = 0;
    while ((start = text.find('+', start)) != std::string::npos) {
        const size_t end = text.find('+', start + 1);
        const std::string m = text.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
        std::vector<std::string> fields;
        size_t f = 0;
        for (;;) {
            const size_t tilde = m.find('~', f);
            fields.push_back(m.substr(f, tilde == std::string::npos ? std::string::npos : tilde - f));
            if (tilde == std::string::npos)
                break;
            f = tilde + 1;
        }
        out.push_back(fields);
        start = end;
    }
    return out;
}

bool Market(const std::string& type)
{
    return type == "Buy" || type == "Sell";
}

} // namespace

TEST_F(System, TicksKeepTheListsCurrentUntilTheTimeLimit)
{
    // A fast walk, the orders resent on every tick, stops that close orders:
    // the console must answer every FLUSH while the lists keep changing.
    Launch({"NEWORDER~INSTANT~BUY~0.5~0~0~[NULL]~0~0~3~0~0", "NEWORDER~INSTANT~SELL~0.3~0~0~[NULL]~0~4~0~0~0",
            "NEWORDER~INSTANT~BUY~0.2~0~0~[NULL]~0~0~0~6~6", "NEWORDER~PEND~SELLSTOP~0.1~0~0~[NULL]~0~0~0~1.0995~0~0"},
           "--seed 5 --step 2 --refresh 1 --speed 20 --seconds 8");
    LiveSystem& s = S();
    const testkit::Box box = testkit::DismissBox("Debug", s.console, 60000);
    ASSERT_TRUE(box.found()) << s.sim.log.Dump();
    EXPECT_EQ(box.text, "Debug -- Connection Closed!");
    ASSERT_EQ(s.sim.Exit(), 0) << s.sim.log.Dump();  // every reply came, in order
    EXPECT_EQ(s.sim.log.Texts("NOTE", "; 0 replies owed, 0 reply faults").size(), 1u) << s.sim.log.Dump();

    // The lists and totals show what the terminal sent last.
    const std::vector<std::string> sent = s.sim.log.Texts("SEND", "+FLUSH");
    ASSERT_GT(sent.size(), 20u);
    size_t open = 0, pending = 0, closed = 0;
    double profit = 0;
    for (const auto& m : Messages(sent.back()))
        if (m[0] == "ORDER" && m.size() >= 11) {
            Market(m[3]) ? ++open : ++pending;
            profit += Market(m[3]) ? std::atof(m[10].c_str()) : 0;
        }
    for (const std::string& text : s.sim.log.Texts("SEND", "+ORCLOSE"))
        for (const auto& m : Messages(text))
            closed += m[0] == "ORCLOSE" && m.size() >= 11 && Market(m[3]);
    EXPECT_GT(closed, 0u) << s.sim.log.Dump();
    EXPECT_EQ(s.open.Rows().size(), open);
    EXPECT_EQ(s.pend.Rows().size(), pending);
    EXPECT_EQ(s.closed.Rows().size(), closed);
    if (open > 0) {
        EXPECT_EQ(TextOf(s.open.count), std::to_string(open));
        EXPECT_NEAR(std::atof(TextOf(s.open.profit).c_str()), profit, 1e-6);
    }
    EXPECT_EQ(TextOf(s.closed.count), std::to_string(closed));
    EXPECT_TRUE(FindTopWindow(s.console, kMainTitle));
}
