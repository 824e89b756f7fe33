// The terminal link as the terminal sees it: what reaches the dispatcher from
// the byte stream, boxes that hold the receive thread, the end of the
// connection, and commands from several threads kept whole on the wire.
#include "liveconsole.h"
#include "resetpeer.h"
#include "sendsatonce.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <map>

using namespace consoletest;
using testkit::Box;
using testkit::ThisProcess;

namespace {

const char* const NOT_CONNECTED = "Must be connected to MT4 to send orders or commands!";

class Link : public ::testing::Test {
protected:
    LiveConsole c;
    void SetUp() override { ASSERT_TRUE(c.Start()); }
};

// An order message with a given ticket (Profit 1).
std::string Order(int ticket)
{
    return "+ORDER~" + std::to_string(ticket) + "~2024.01.02 10:00~Buy~0.10~1.1~1.0~1.2~0~x~1";
}

// A reply or command right after another must not wait for the terminal to
// acknowledge the first (up to 200 ms on Windows).
TEST_F(Link, TheConnectionSendsEachCommandAtOnce)
{
    ASSERT_TRUE(testkit::WaitUntil([] { return IsConnected.load(); }));
    EXPECT_TRUE(testkit::SendsAtOnce((SOCKET)(intptr_t)conn));
}

TEST_F(Link, AZeroByteEndsTheText)
{
    ASSERT_TRUE(c.term.Send(std::string("+UPD\0+ERRORMSG", 14)));
    ASSERT_TRUE(c.WaitSent("|UPDOK"));
    ASSERT_TRUE(c.term.Send("+CLOSED"));
    ASSERT_TRUE(c.WaitSent("|COK"));
    EXPECT_EQ(c.term.Received(), "|UPDOK|COK");
}

TEST_F(Link, ABoxHoldsTheReceiveThreadWhileTheWindowGoesOn)
{
    ASSERT_TRUE(c.term.Send("+ORDERMESSAGE~Hello+" + Order(5).substr(1)));
    Box box = testkit::WaitForBox("Response", ThisProcess());
    ASSERT_TRUE(box.found());
    EXPECT_EQ(box.text, "Hello");
    // Later chunks wait; the window still sends.
    ASSERT_TRUE(c.term.Send("+UPD"));
    LiveConsole::PostClick(c.win->btnPlay);
    ASSERT_TRUE(c.WaitSent("|PAUSE"));
    EXPECT_EQ(c.term.Received(), "|PAUSE");
    EXPECT_EQ(c.Open().openOrders.GetCount(), 0);

    testkit::PressOk(box);
    ASSERT_TRUE(c.WaitSent("|UPDOK"));
    EXPECT_EQ(c.term.Received(), "|PAUSE|OMOK|UPDOK");
    EXPECT_EQ(c.Open().openOrders.GetCount(), 1);
}

// Rows that came in the same text before a box are on the screen while the
// box waits for the user, not only after it.
TEST_F(Link, RowsBeforeABoxShowWhileItIsOpen)
{
    ASSERT_TRUE(c.term.Send(Order(5) + Order(6) + "+ORDERMESSAGE~Hello"));
    Box box = testkit::WaitForBox("Response", ThisProcess());
    ASSERT_TRUE(box.found());
    HWND list = c.Open().openOrders.GetHWND();
    auto shown = [&] {
        DWORD_PTR n = 0;
        SendMessageTimeoutA(list, LVM_GETITEMCOUNT, 0, 0, SMTO_NORMAL, 5000, &n);
        return n;
    };
    EXPECT_TRUE(testkit::WaitUntil([&] { return shown() == 2; }, 10000)) << shown();
    EXPECT_TRUE(testkit::WaitUntil([&] { return GetWindowTextLengthA(c.Open().accOpenOrders.GetHWND()) == 1; },
                                   10000));
    EXPECT_TRUE(testkit::BoxIsOpen("Response", ThisProcess()));
    testkit::PressOk(box);
    ASSERT_TRUE(c.WaitSent("|OMOK"));
}

TEST_F(Link, TerminalTextsAreShownThenAnswered)
{
    struct Case {
        const char* message;
        const char* caption;
        const char* text;
        const char* reply;
    };
    const Case cases[] = {
        {"+MMSGCLOSE~Order 7 closed", "Response", "Order 7 closed", "|MMSGCLOSEOK"},
        {"+MMSGOPEN~Not enough money", "Error", "Not enough money", "|MMSGOPENOK"},
        // A "+" in the text cuts it: the rest is a message of its own.
        {"+ORDERMESSAGE~Hello+World", "Response", "Hello", "|OMOK"},
    };
    for (const auto& k : cases) {
        c.term.ClearReceived();
        ASSERT_TRUE(c.term.Send(k.message));
        Box box = testkit::WaitForBox(k.caption, ThisProcess());
        ASSERT_TRUE(box.found()) << k.message;
        EXPECT_EQ(box.text, k.text);
        EXPECT_EQ(c.term.Received(), "") << "answered before OK";
        testkit::PressOk(box);
        ASSERT_TRUE(c.WaitSent(k.reply));
        ASSERT_TRUE(c.term.Send("+CLOSED"));
        ASSERT_TRUE(c.WaitSent("|COK"));
        EXPECT_EQ(c.term.Received(), std::string(k.reply) + "|COK");
    }
}

// Holds the receive thread in a box so that everything sent meanwhile waits
// in the connection, then lets it go.
class HeldLink : public Link {
protected:
    Box Hold()
    {
        EXPECT_TRUE(c.term.Send("+ORDERMESSAGE~hold"));
        return testkit::WaitForBox("Response", ThisProcess());
    }
};

TEST_F(HeldLink, ChunksWaitingBehindABoxAreHandledInStreamOrder)
{
    Box box = Hold();
    ASSERT_TRUE(box.found());
    for (const char* m : {"+UPD", "+ERRORMSG", "+CLOSED", "+FLUSH"})
        ASSERT_TRUE(c.term.Send(m));
    testkit::PressOk(box);
    ASSERT_TRUE(c.WaitSent("|FLUSHOK"));
    EXPECT_EQ(c.term.Received(), "|OMOK|UPDOK|EOK|COK|FLUSHOK");
}

TEST_F(HeldLink, ABurstLargerThanOneReceiveLosesNoMessage)
{
    Box box = Hold();
    ASSERT_TRUE(box.found());
    std::string burst;
    const int count = 400;
    for (int i = 0; i < count; ++i)
        burst += Order(i);
    ASSERT_GT(burst.size(), 20000u);
    ASSERT_TRUE(c.term.Send(burst));
    testkit::PressOk(box);
    auto& list = c.Open().openOrders;
    ASSERT_TRUE(testkit::WaitUntil([&] { return list.GetCount() == count; })) << list.GetCount();
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(AsString(list.Get(i, 0)).ToStd(), std::to_string(i)) << "row " << i;
    EXPECT_EQ(AsString(c.Open().accOpenOrders.GetText()).ToStd(), std::to_string(count));
}

TEST_F(HeldLink, AMessageEndingAFullReceiveIsNotLeftWaiting)
{
    Box box = Hold();
    ASSERT_TRUE(box.found());
    // Exactly one full receive: its last message is whole but might have
    // been cut, and nothing follows it.
    std::string burst;
    int count = 0;
    while (burst.size() + Order(count).size() < 19999 - 100)
        burst += Order(count++);
    std::string last = "+ORDER~" + std::to_string(count) + "~";
    last += std::string(19999 - burst.size() - last.size() - std::string("~Buy~1~2~3~4~5~6~1").size(), 't');
    last += "~Buy~1~2~3~4~5~6~1";
    burst += last;
    ++count;
    ASSERT_EQ(burst.size(), 19999u);
    ASSERT_TRUE(c.term.Send(burst));
    testkit::PressOk(box);
    auto& list = c.Open().openOrders;
    ASSERT_TRUE(testkit::WaitUntil([&] { return list.GetCount() == count; })) << list.GetCount();
    EXPECT_EQ(AsString(list.Get(count - 1, 0)).ToStd(), std::to_string(count - 1));
}

// What the messages of a text did: the rows of the Open and Pending lists and
// the replies.
struct Applied {
    std::vector<std::vector<std::string>> rows;
    std::string replies;
    bool operator==(const Applied& o) const { return rows == o.rows && replies == o.replies; }
};

std::ostream& operator<<(std::ostream& out, const Applied& a)
{
    for (const auto& row : a.rows) {
        out << "[";
        for (const auto& cell : row)
            out << cell.substr(0, 20) << (cell.size() > 20 ? "..." : "") << "|";
        out << "] ";
    }
    return out << a.replies;
}

class FullReceive : public HeldLink {
protected:
    // Empties the lists and the record of replies.
    void Reset()
    {
        c.Dispatch("+FLUSH");
        c.SentUntilNow();
    }

    Applied Record()
    {
        Applied a;
        for (ArrayCtrl* list : {&c.Open().openOrders, &c.Pend().pendOrders})
            for (int r = 0; r < list->GetCount(); ++r) {
                std::vector<std::string> row;
                for (int col = 0; col < wire::ROW_CELLS; ++col)
                    row.push_back(AsString(list->Get(r, col)).ToStd());
                a.rows.push_back(row);
            }
        a.replies = c.term.Received();
        return a;
    }
};

// A receive that fills the buffer may end inside a message, which is carried
// over to the next receive. Every other message of it is applied as cutting
// the whole receive by itself applies it, and the carried one once its rest
// has come, as it was sent.
TEST_F(FullReceive, CarryingTheLastMessageOverChangesNoOtherMessage)
{
    const std::string order = "ORDER~1~t~Buy~1~2~3~4~5~"; // padded in its unused field 9
    const std::string rest = "ER~9~t~Buy~1~2~3~4~5~x~9+CLOSED";
    struct Case {
        const char* name;
        std::string head, tail; // the receive: head, padding, tail
        std::string rest;       // what comes next, while the receive thread is held
        std::vector<std::string> tickets;
        std::string replies;
        std::string after = {}; // sent once the rows are there
    };
    const Case cases[] = {
        {"starts with +, many", "+" + order, "~1+UPD+ORDER~2~t~Sell~1~2~3~4~5~x~2+ORD", rest, {"1", "2", "9"},
         "|UPDOK|COK"},
        {"starts with +, one before", "+" + order, "~1+ORD", rest, {"1", "9"}, "|COK"},
        {"starts inside a message, one before", "~5~x~0+" + order, "~1+ORD", rest, {"1", "9"}, "|COK"},
        {"starts inside a message, many", "~5~x~0+" + order, "~1+UPD+ORD", rest, {"1", "9"}, "|UPDOK|COK"},
        // One "+": the whole is one message that loses its first byte.
        {"one +", "xUPD~", "+ORD", rest, {"9"}, "|UPDOK|COK"},
        {"ends with +", "~0+" + order, "~1+", "ORD" + rest, {"1", "9"}, "|COK"},
        {"empty message before", "+" + order, "~1++ORD", rest, {"1", "9"}, "|COK"},
        // The carried message was whole; the next receive is the first byte
        // of the message after it, alone.
        {"whole message, then a lone +", "+UPD~", "+ORDER~5601~08:00~Buy~0.10~1.10000~1.09000~1.12000~0~x~2.50", "+",
         {"5601"}, "|UPDOK|COK", "+CLOSED"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        std::string whole = k.head + std::string(19999 - k.head.size() - k.tail.size(), 'p') + k.tail;
        ASSERT_EQ(whole.size(), 19999u);
        const size_t carried = whole.rfind('+');

        Reset();
        Box box = Hold();
        ASSERT_TRUE(box.found());
        ASSERT_TRUE(c.term.Send(whole + k.rest));
        testkit::PressOk(box);
        if (!k.after.empty()) {
            ASSERT_TRUE(testkit::WaitUntil([&] { return Record().rows.size() == k.tickets.size(); }));
            ASSERT_TRUE(c.term.Send(k.after));
        }
        ASSERT_TRUE(c.WaitSent("|COK"));
        Applied viaLink = Record();
        ASSERT_EQ(viaLink.replies.substr(0, 5), "|OMOK");
        viaLink.replies.erase(0, 5);

        // The same bytes cut whole: the receive, then what followed it, each
        // message as the terminal sent it (with the carried message in front
        // when the receive had cut it short).
        Reset();
        c.Dispatch(whole);
        const bool cutShort = k.rest[0] != '+';
        std::string sent = (cutShort ? whole.substr(carried) : "") + k.rest + k.after;
        for (size_t from = 0, to; from < sent.size(); from = to) {
            to = std::min(sent.find('+', from + 1), sent.size());
            c.Dispatch(sent.substr(from, to - from));
        }
        ASSERT_TRUE(c.WaitSent("|COK"));
        Applied cutWhole = Record();

        EXPECT_EQ(viaLink, cutWhole);
        std::vector<std::string> tickets;
        for (const auto& row : viaLink.rows)
            tickets.push_back(row[0]);
        EXPECT_EQ(tickets, k.tickets);
        EXPECT_EQ(viaLink.replies, k.replies);
        // The terminal never sends a "+" inside a field: one in a cell was cut wrong.
        for (const auto& row : viaLink.rows)
            for (const auto& cell : row)
                EXPECT_EQ(cell.find('+'), std::string::npos) << cell;
    }
}

TEST_F(Link, CommandsFromManyThreadsArriveWhole)
{
    const int threads = 4, each = 400, updates = 300, presses = 100;
    const std::string pad(200, 'p');
    std::vector<std::thread> senders;
    for (int t = 0; t < threads; ++t)
        senders.emplace_back([&, t] {
            for (int i = 0; i < each; ++i)
                sendInfo(("T" + std::to_string(t) + "~" + std::to_string(i) + "~" + pad).c_str());
        });
    std::thread terminal([&] {
        for (int i = 0; i < updates; ++i)
            c.term.Send("+UPD");
    });
    for (int i = 0; i < presses; ++i)
        LiveConsole::PostClick(c.win->btnPlay);
    for (auto& s : senders)
        s.join();
    terminal.join();

    const size_t total = threads * each + updates + presses;
    ASSERT_TRUE(testkit::WaitUntil([&] { return c.Commands().size() >= total; })) << c.Commands().size();
    std::map<std::string, int> kinds;
    std::vector<int> next(threads, 0);
    for (const std::string& cmd : c.Commands()) {
        if (cmd == "UPDOK" || cmd == "PAUSE") {
            ++kinds[cmd];
            continue;
        }
        int t = -1, i = -1;
        char rest[256] = {};
        ASSERT_EQ(sscanf(cmd.c_str(), "T%d~%d~%255s", &t, &i, rest), 3) << "garbled: " << cmd;
        ASSERT_TRUE(t >= 0 && t < threads) << cmd;
        EXPECT_EQ(rest, pad) << cmd;
        EXPECT_EQ(i, next[t]++) << "out of order: " << cmd;
    }
    EXPECT_EQ(kinds["UPDOK"], updates);
    EXPECT_EQ(kinds["PAUSE"], presses);
    for (int t = 0; t < threads; ++t)
        EXPECT_EQ(next[t], each);
}

TEST_F(Link, ThousandOrdersWhileTheTraderClicksAround)
{
    const int count = 1000;
    std::thread terminal([&] {
        for (int i = 0; i < count; ++i)
            c.term.Send(Order(i));
    });
    auto& list = c.Open().openOrders;
    for (int i = 0; i < 200; ++i) {
        c.win->tab.Set(i % 3);
        int rows = list.GetCount();
        if (rows > 0) { // with no row the button would only prompt
            list.SetCursor(rows / 2);
            LiveConsole::PostClick(c.Open().btnModify);
        }
    }
    terminal.join();
    // Clicks are handled in order: once this one is, all before it are. The
    // window repaints a thousand-row list many times over meanwhile, which
    // takes a while on a loaded machine: a longer guard than usual.
    const DWORD guard = 180000;
    LiveConsole::PostClick(c.win->btnPlay);
    ASSERT_TRUE(c.term.WaitFor("|PAUSE", guard));
    ASSERT_TRUE(testkit::WaitUntil([&] { return list.GetCount() == count; }, guard)) << list.GetCount();
    EXPECT_TRUE(testkit::WaitUntil([&] { return c.Open().accOpenOrders.GetText() == std::to_string(count).c_str(); }));
    // The last order's cursor unless the trader moved it later; rows in order.
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(AsString(list.Get(i, 0)).ToStd(), std::to_string(i));
}

TEST_F(Link, AfterThePeerClosesCommandsFailAtSending)
{
    c.Dispatch(Order(42));
    c.term.Close();
    Box box = testkit::WaitForBox("Debug", ThisProcess());
    ASSERT_TRUE(box.found());
    EXPECT_EQ(box.text, "Debug -- Connection Closed!");
    testkit::PressOk(box);
    EXPECT_TRUE(IsConnected);
    EXPECT_TRUE(c.win->IsOpen());

    // The connection test passes; the send fails.
    LiveConsole::PostClick(c.Open().closeOrderBtn);
    Box err = testkit::WaitForBox("Error", ThisProcess());
    ASSERT_TRUE(err.found());
    EXPECT_EQ(err.text, "Error in send!");
    EXPECT_FALSE(testkit::BoxIsOpen(PromptCaption(), ThisProcess()));
    testkit::PressOk(err);
}

TEST(LinkFailure, AResetIsReportedAndLaterSendsFail)
{
    testkit::ResetPeer peer;
    ASSERT_NE(peer.Port(), 0);
    LiveConsole c;
    ASSERT_TRUE(c.Start(peer.Port()));
    ASSERT_TRUE(testkit::WaitUntil([] { return IsConnected.load(); }));
    ASSERT_TRUE(peer.Reset());
    Box box = testkit::WaitForBox("Debug", ThisProcess());
    ASSERT_TRUE(box.found());
    EXPECT_EQ(box.text, "Debug -- Error in socket!");
    testkit::PressOk(box);

    LiveConsole::PostClick(c.win->btnPlay);
    Box err = testkit::WaitForBox("Error", ThisProcess());
    ASSERT_TRUE(err.found());
    EXPECT_EQ(err.text, "Error in send!");
    testkit::PressOk(err);
}

TEST(LinkFailure, NoListenerLeavesTheConsoleOpenAndUnconnected)
{
    LiveConsole c;
    ASSERT_TRUE(c.Start(1));
    Box box = testkit::WaitForBox("Error", ThisProcess());
    ASSERT_TRUE(box.found());
    EXPECT_EQ(box.text, "Could not connect to MetaTrader! (10061)\nPlease make sure that your MT4 is open, and that "
                        "you are running BrevaneTester in Strategy Tester.");
    testkit::PressOk(box);
    EXPECT_FALSE(IsConnected);

    // Close Order tests the connection first, before the selection.
    LiveConsole::PostClick(c.Open().closeOrderBtn);
    Box prompt = testkit::WaitForBox(PromptCaption(), ThisProcess());
    ASSERT_TRUE(prompt.found());
    EXPECT_EQ(prompt.text, NOT_CONNECTED);
    testkit::PressOk(prompt);

    // Play/Pause tests nothing: the send itself fails.
    LiveConsole::PostClick(c.win->btnPlay);
    Box err = testkit::WaitForBox("Error", ThisProcess());
    ASSERT_TRUE(err.found());
    EXPECT_EQ(err.text, "Error in send!");
    testkit::PressOk(err);
}

} // namespace
