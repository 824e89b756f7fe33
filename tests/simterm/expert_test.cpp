// The simulated terminal as a program, with the real bridge library, and a
// bare TCP client in the console's place: the expert advisor's answers to
// each command, its pause, its ends and its failures.
#include "rawclient.h"

#include "boxdriver.h"
#include "pauseresume.h"
#include "screenshot.h"
#include "simrun.h"
#include "testname.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using testkit::Quote;
using testkit::TestName;

// A run without a console: a bare client connects in its place.
struct Sim : testkit::SimRun {
    explicit Sim(const std::string& args, const std::string& folder = testkit::ProgramFolder())
        : SimRun(TestName(), args, folder)
    {
    }
};

const char* kQuiet = "--no-console --step 0 --refresh 0 ";

// Connects a client and waits for the start of the conversation.
void Connect(Sim& sim, RawClient& client)
{
    ASSERT_TRUE(sim.proc.Started());
    // ASSERT_* in a void helper returns only from the helper, not from the test, so a failed
    // connect leaves the calling test running. Its later waits then fail too, and the log dumps on
    // those failures show why.
    const int port = sim.log.WaitForPort();
    // A port above zero means the program logged the socket it listens on; the log dump shows how
    // far the start got when it did not.
    ASSERT_GT(port, 0) << sim.log.Dump();
    ASSERT_TRUE(client.Connect(port));
    // The conversation opens with the chart's symbol and timeframe and then a refresh. The refresh
    // is FLUSH followed at once by ZERO, with no order rows between, because the book is still
    // empty.
    ASSERT_NE(client.WaitFor("+THEINFO~EURUSD~M15+FLUSH+ZERO"), std::string::npos) << client.Received();
}

} // namespace

TEST(Expert, AnswersEveryCommandOfTheConsole)
{
    Sim sim(kQuiet);
    RawClient c;
    Connect(sim, c);
    EXPECT_EQ(c.Received().rfind("+Connected!! Your IP is 127.0.0.1 -- ", 0), 0u) << c.Received();
    // FLUSHOK answers the FLUSH of the opening refresh. Every reply the program is owed must come
    // in the order its messages went out, or it is counted as a fault.
    ASSERT_TRUE(c.Send("|FLUSHOK"));

    // A new instant order: stops from pips, then the lists are refreshed.
    size_t at = c.Received().size();
    // The fields are side, lots 0.1, S/L and T/P prices 0, no comment, then breakeven 0, trail 0,
    // S/L pips 20 and T/P pips 0. The stop is taken from pips: 1.10015 - 20 pips = 1.09815.
    ASSERT_TRUE(c.Send("|NEWORDER~INSTANT~BUY~0.1~0~0~[NULL]~0~0~0~20~0"));
    // Passing at, the size before the send, makes WaitFor search only text that arrived after it.
    // This keeps the opening refresh from matching here.
    ASSERT_NE(c.WaitFor("+FLUSH+ORDER~1~", at), std::string::npos) << c.Received();
    // The row reads: Buy, 0.10 lots, opened at the ask 1.10015, S/L 1.09815, no T/P, and "-"
    // holding the empty comment's place. The profit is -1.50, which is the 1.5-pip spread on 0.1
    // lots.
    EXPECT_NE(c.WaitFor("~Buy~0.10~1.10015~1.09815~0.00000~0~-~-1.50", at), std::string::npos) << c.Received();

    // Modify: the request gets the 14 fields, the change a refreshed row.
    at = c.Received().size();
    // The FLUSHOK pays for the refresh the new order caused. It has to be sent before MODREQUEST
    // so the reply order stays right.
    ASSERT_TRUE(c.Send("|FLUSHOK|MODREQUEST~1"));
    // The modify data carries the stop both as a price (1.09815) and as its distance of 20 pips
    // from the open price, then ticket 1 and the current profit.
    EXPECT_NE(c.WaitFor("+MODDATA~EURUSD~1.10015~0.10~Buy~1.09815~20~0.00000~0~[NULL]~0~0~1~-1.50~0.0001", at),
              std::string::npos)
        << c.Received();
    at = c.Received().size();
    // MODORDER fields are ticket, S/L, T/P, comment, then trail 15 and breakeven 10. This is the
    // reverse of the NEWORDER order for those two.
    ASSERT_TRUE(c.Send("|MODORDER~1~1.099~1.102~note~15~10"));
    EXPECT_NE(c.WaitFor("~Buy~0.10~1.10015~1.09900~1.10200~0~note~-1.50", at),
              std::string::npos)
        << c.Received();

    // Close: CLOSED, the refresh with no market order left, the closed row.
    at = c.Received().size();
    // The leading FLUSHOK answers the refresh that the modification caused.
    ASSERT_TRUE(c.Send("|FLUSHOK|CLOSEORDER~1"));
    // CLOSED comes first, then a refresh whose FLUSH is followed directly by ZERO because no
    // market order is left, then the closed row of ticket 1.
    EXPECT_NE(c.WaitFor("+CLOSED+FLUSH+ZERO+ORCLOSE~1~", at), std::string::npos) << c.Received();
    // COK then FLUSHOK: the order in which CLOSED and FLUSH were sent.
    ASSERT_TRUE(c.Send("|COK|FLUSHOK"));
    // Waiting until the program has logged these replies ensures none is still owed when Stop ends
    // the run.
    ASSERT_GE(sim.log.WaitFor("RECV", "|COK|FLUSHOK"), 0);

    // Stopping from the program's side has to close the socket, which the client sees as the
    // connection ending.
    sim.Stop();
    EXPECT_TRUE(c.WaitClosed());
    EXPECT_EQ(sim.Exit(), 0);
    // Every text that came in is in the log, in order (commands sent close
    // together may come through one receive).
    std::string recv;
    // Several commands may arrive in one receive, so the log entries are joined before comparing
    // the whole stream.
    for (const std::string& t : sim.log.Texts("RECV"))
        recv += t;
    EXPECT_EQ(recv, "|FLUSHOK|NEWORDER~INSTANT~BUY~0.1~0~0~[NULL]~0~0~0~20~0|FLUSHOK|MODREQUEST~1"
                    "|MODORDER~1~1.099~1.102~note~15~10|FLUSHOK|CLOSEORDER~1|COK|FLUSHOK");
    EXPECT_EQ(sim.log.Texts("SEND").size(), 6u) << sim.log.Dump();
    // The closing note is written once at the end: nothing is still owed and no reply was out of
    // order.
    EXPECT_EQ(sim.log.Texts("NOTE", "0 replies owed, 0 reply faults").size(), 1u) << sim.log.Dump();
    // The socket is cleaned up exactly once on the way out.
    EXPECT_EQ(sim.log.Texts("CALL", "socketCleanup(").size(), 1u);
}

TEST(Expert, RefusesWhatItCannotDoWithAMessage)
{
    Sim sim(kQuiet);
    RawClient c;
    Connect(sim, c);
    ASSERT_TRUE(c.Send("|FLUSHOK"));
    // Each command is refused with an ORDERMESSAGE and nothing else is checked. For example, a Buy
    // Limit at 1.2 is refused because a limit must sit below the ask 1.10015.
    const struct {
        const char* command;
        const char* message;
    } cases[] = {
        {"NEWORDER~PEND~~0.1~0~0~[NULL]~0~0~0~1.1~0~0", "Order refused: No pending order type chosen"},
        {"NEWORDER~INSTANT~SELL~0~0~0~[NULL]~0~0~0~0~0", "Order refused: Invalid volume: 0.01 to 100 lots"},
        {"NEWORDER~INSTANT~BUY~0.1~1.2~0~[NULL]~0~0~0~0~0",
         "Order refused: Invalid stop loss 1.20000 for Buy at 1.10000"},
        {"NEWORDER~PEND~BUYLIMIT~0.1~0~0~[NULL]~0~0~0~1.2~0~0",
         "Order refused: Invalid price for Buy Limit: 1.20000 must be below 1.10015"},
        {"CLOSEORDER~5", "Order #5 not found"},
        {"MODREQUEST~abc", "Unknown order: abc"},
        {"MODORDER~9~0~0~~0~0", "Order #9 not found"},
    };
    for (const auto& k : cases) {
        // A fresh start point for each case keeps an earlier case's message from satisfying a
        // later one.
        const size_t at = c.Received().size();
        ASSERT_TRUE(c.Send(std::string("|") + k.command));
        EXPECT_NE(c.WaitFor(std::string("+ORDERMESSAGE~") + k.message, at), std::string::npos)
            << k.command << "\n" << c.Received().substr(at);
        // Every ORDERMESSAGE is owed an OMOK. Skipping it would turn the next case's replies into
        // faults and put entries in FAIL.
        ASSERT_TRUE(c.Send("|OMOK"));
    }
    // The note of the last case gives a log index. The OMOK must then appear at a later index,
    // which proves the last reply arrived before the stop.
    const int last = sim.log.WaitFor("NOTE", "Order #9 not found");
    ASSERT_GE(last, 0);
    ASSERT_GT(sim.log.WaitFor("RECV", "|OMOK", last), last);
    sim.Stop();
    EXPECT_EQ(sim.Exit(), 0) << sim.log.Dump();
    EXPECT_TRUE(sim.log.Texts("FAIL").empty()) << sim.log.Dump();
}

TEST(Expert, ReportsRepliesThatDoNotMatch)
{
    Sim sim(kQuiet);
    RawClient c;
    Connect(sim, c);
    ASSERT_TRUE(c.Send("|OMOK"));  // nothing asked for it; FLUSHOK is due
    // The only message owed a reply is the opening FLUSH, so OMOK is the wrong answer and is
    // reported as a fault.
    ASSERT_GE(sim.log.WaitFor("FAIL", "reply OMOK without a message that asks for it"), 0) << sim.log.Dump();
    sim.Stop();
    // The reply fault makes the run end with code 1 instead of 0.
    EXPECT_EQ(sim.Exit(), 1);
    // The FLUSHOK that never came stays owed, and the wrong OMOK counts as one fault.
    EXPECT_EQ(sim.log.Texts("NOTE", "1 replies owed, 1 reply faults").size(), 1u) << sim.log.Dump();
}

TEST(Expert, PauseWaitsInTheLibraryAndLosesWhatComesMeanwhile)
{
    Sim sim(kQuiet);
    RawClient c;
    Connect(sim, c);
    size_t at = c.Received().size();
    ASSERT_TRUE(c.Send("|PAUSE"));
    // PAUSEYES confirms the pause before the test checks where the program waits.
    ASSERT_NE(c.WaitFor("+PAUSEYES", at), std::string::npos);
    ASSERT_GE(sim.log.WaitFor("NOTE", "paused: waiting in mt4Pause"), 0);
    // This speed is sent while the expert advisor sits in mt4Pause, so it can only reach the
    // library.
    ASSERT_TRUE(c.Send("|SPEED~3"));
    Sleep(300); // the speed command reaches the library on its own, during the pause
    // PressUntilResumed gets a way to press PAUSE and a check for PAUSENO. The check only looks at
    // text after at and waits the given milliseconds.
    auto press = [&] { EXPECT_TRUE(c.Send("|PAUSE")); };
    auto resumed = [&](DWORD ms) { return c.WaitFor("+PAUSENO", at, ms) != std::string::npos; };
    ASSERT_TRUE(testkit::PressUntilResumed(press, resumed)) << sim.log.Dump();
    EXPECT_GE(sim.log.WaitFor("CALL", "mt4Pause("), 0);
    // Only one mt4Pause call logged a PAUSE result, the one that ended the pause. The SPEED~3
    // received in between did not end it.
    EXPECT_EQ(sim.log.Texts("CALL", ") = |PAUSE").size(), 1u);

    // After the pause, commands reach the expert advisor again, which the notes for speed and for
    // the HUD toggles show.
    ASSERT_TRUE(c.Send("|SPEED~20"));
    EXPECT_GE(sim.log.WaitFor("NOTE", "speed 20: a tick every 50 ms"), 0);
    ASSERT_TRUE(c.Send("|TOGGLEHUD"));
    EXPECT_GE(sim.log.WaitFor("NOTE", "HUD off"), 0);
    ASSERT_TRUE(c.Send("|TOGGLEHUD"));
    EXPECT_GE(sim.log.WaitFor("NOTE", "HUD on"), 0);
    // The speed sent during the pause never reached the expert advisor.
    EXPECT_TRUE(sim.log.Texts("RECV", "SPEED~3").empty()) << sim.log.Dump();
    EXPECT_TRUE(sim.log.Texts("NOTE", "speed 3").empty());
    // Closing the client ends the run with code 0, without a Stop call.
    c.Close();
    EXPECT_EQ(sim.Exit(), 0);
}

TEST(Expert, EndsWhenTheConsoleGoes)
{
    // Both places the program can wait for the console are covered. The first is reading in
    // mt4Recv, the second is waiting in mt4Pause, and each logs its own note on a closed
    // connection.
    for (bool paused : {false, true}) {
        Sim sim(kQuiet);
        RawClient c;
        Connect(sim, c);
        if (paused) {
            ASSERT_TRUE(c.Send("|PAUSE"));
            ASSERT_GE(sim.log.WaitFor("NOTE", "paused: waiting in mt4Pause"), 0);
        }
        c.Close();
        EXPECT_EQ(sim.Exit(), 0) << "paused " << paused;
        const char* note = paused ? "the console closed the connection while waiting in mt4Pause"
                                  : "mt4Recv: the console closed the connection";
        EXPECT_EQ(sim.log.Texts("NOTE", note).size(), 1u) << sim.log.Dump();
        // Each way out cleans up the socket exactly once.
        EXPECT_EQ(sim.log.Texts("CALL", "socketCleanup(").size(), 1u);
    }
}

TEST(Expert, TimeLimitEndsTheWaitForTheConsole)
{
    // With "--seconds 1" and no client ever connecting, the time limit has to end the wait in
    // acceptSocket.
    Sim sim(std::string(kQuiet) + "--seconds 1");
    // Step by step, each with its own guard: a loaded machine may take many
    // seconds to start the program and open its socket, which one wait for
    // the whole run would have to cover as well.
    const int waiting = sim.log.WaitFor("NOTE", "waiting for a client on port ");
    ASSERT_GE(waiting, 0) << sim.log.Dump();
    // Starting the search at waiting makes the stop note count only if it comes after the wait
    // began. The same holds for the cleanup after the stop.
    const int stop = sim.log.WaitFor("NOTE", "stop requested while waiting in acceptSocket", waiting);
    ASSERT_GE(stop, 0) << sim.log.Dump();
    EXPECT_GE(sim.log.WaitFor("CALL", "socketCleanup(0, ", stop), 0) << sim.log.Dump();
    EXPECT_EQ(sim.Exit(), 0);
    EXPECT_EQ(sim.log.Texts("NOTE", "stop requested while waiting in acceptSocket").size(), 1u) << sim.log.Dump();
    EXPECT_EQ(sim.log.Texts("CALL", "socketCleanup(").size(), 1u) << sim.log.Dump();
}

TEST(Expert, ScriptedPricesFillPendingOrdersAndHitStops)
{
    const std::string script = testkit::ArtifactPath(TestName() + ".script");
    // "command" lines send a console command and "price" lines set the bid. The Buy Stop at 1.1010
    // gets its 10-pip stop from the pending price, so 1.1010 - 0.0010 = 1.1000.
    std::ofstream(script) << "command NEWORDER~PEND~BUYSTOP~0.2~0~0~breakout~0~0~0~1.1010~10~0\n"
                             "price 1.10085\n"
                             "price 1.0999\n";
    Sim sim(std::string(kQuiet) + "--script " + Quote(script));
    RawClient c;
    Connect(sim, c);
    // Before any price line the order is still pending, so its profit is 0.00.
    EXPECT_NE(c.WaitFor("+FLUSH+ORDER~1~08:00~Buy Stop~0.20~1.10100~1.10000~0.00000~0~breakout~0.00+ZERO"),
              std::string::npos)
        << c.Received();
    // At bid 1.10085 the ask is 1.10100 and the Buy Stop fills at its own price. The profit is
    // -1.5 pips * 0.2 lots * $10 = -3.00.
    EXPECT_NE(c.WaitFor("+FLUSH+ORDER~1~08:00~Buy~0.20~1.10100~1.10000~0.00000~0~breakout~-3.00"),
              std::string::npos)
        << c.Received();
    // Bid 1.0999 is below the stop 1.1000, so the order closes at 1.09990. The loss is 11 pips:
    // -11 * 0.2 * 10 = -22.00.
    EXPECT_NE(c.WaitFor("+FLUSH+ZERO+ORCLOSE~1~08:00~Buy~0.20~1.10100~1.10000~0.00000~0~breakout~-22.00"),
              std::string::npos)
        << c.Received();
    EXPECT_GE(sim.log.WaitFor("NOTE", "#1 closed by stop loss at 1.09990"), 0) << sim.log.Dump();
    sim.Stop();
    EXPECT_EQ(sim.Exit(), 0);
}

TEST(Expert, SameSeedSameSession)
{
    const std::string script = testkit::ArtifactPath(TestName() + ".script");
    // Each order carries only a trailing stop: 3 pips on the Buy, 4 on the Sell.
    std::ofstream(script) << "command NEWORDER~INSTANT~BUY~1~0~0~[NULL]~0~0~3~0~0\n"
                             "command NEWORDER~INSTANT~SELL~1~0~0~[NULL]~0~0~4~0~0\n"
                             "tick 300\n";
    auto run = [&](int seed) {
        // Without "--step 0" the price moves as the seed decides. The run ends on its own, so Exit
        // is called with no Stop.
        Sim sim(std::string("--no-console --refresh 0 --ticks 300 --seed ") + std::to_string(seed) + " --script " +
                Quote(script));
        RawClient c;
        Connect(sim, c);
        EXPECT_EQ(sim.Exit(), 0) << sim.log.Dump();
        return sim.log.Texts("SEND");
    };
    // Two runs with seed 7 must send the same texts, and seed 8 must send different ones.
    const auto a = run(7), b = run(7), other = run(8);
    EXPECT_GT(a.size(), 4u);  // the trailing stops moved and closed orders
    EXPECT_EQ(a, b);
    EXPECT_NE(a, other);
}

TEST(Expert, StopsWithACodeOnBadStarts)
{
    const struct {
        const char* args;
        long code;
        const char* fail;
    } cases[] = {
        {"--dll no-such-library.dll", 3, "cannot load no-such-library.dll"},
        {"--script no-such-script.txt", 7, "cannot read script no-such-script.txt"},
    };
    for (const auto& k : cases) {
        Sim sim(std::string(kQuiet) + k.args);
        // The start has its own guard, apart from the end's.
        EXPECT_GE(sim.log.WaitFor("FAIL", k.fail), 0) << sim.log.Dump();
        EXPECT_EQ(sim.Exit(), k.code) << k.args;
        EXPECT_EQ(sim.log.Texts("FAIL", k.fail).size(), 1u) << sim.log.Dump();
    }
    // An out-of-range option value ends the program with code 2, and no log line is waited for.
    Sim bad("--speed 0");
    EXPECT_EQ(bad.Exit(), 2);
}

TEST(Expert, ReportsAConsoleThatCannotBeStarted)
{
    // A folder with the terminal and the library but no BrevaneTester.exe.
    const std::string folder = testkit::ArtifactPath(TestName());
    // The result is not checked: a folder left from an earlier run is fine because CopyFileA with
    // FALSE overwrites existing files.
    CreateDirectoryA(folder.c_str(), nullptr);
    for (const char* f : {"simterm.exe", "Ostrel.dll"})
        ASSERT_TRUE(CopyFileA((testkit::ProgramFolder() + "\\" + f).c_str(), (folder + "\\" + f).c_str(), FALSE));
    // Empty arguments leave out "--no-console", so the program tries to start the console from a
    // folder that lacks it.
    Sim sim("", folder);
    // The error box has to be found and dismissed before the program can go on to exit with code
    // 5.
    const testkit::Box box = testkit::DismissBox("Error", sim.proc.Pid());
    ASSERT_TRUE(box.found()) << sim.log.Dump();
    EXPECT_EQ(box.text, "Error In Starting BrevaneTester.exe!");
    EXPECT_EQ(sim.Exit(), 5);
    EXPECT_EQ(sim.log.Texts("CALL", "runTester(").size(), 1u) << sim.log.Dump();
    EXPECT_EQ(sim.log.Texts("FAIL", "runTester could not start BrevaneTester.exe").size(), 1u);
}
