// The dispatcher applied to a live main window: rows, labels, colours,
// cursor, pause state and replies, one received text at a time.
#include "liveconsole.h"
#include "trader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

using namespace consoletest;

namespace {

class Dispatcher : public ::testing::Test {
protected:
    LiveConsole c;
    void SetUp() override { ASSERT_TRUE(c.Start()); }

    // The replies this text makes the console send.
    std::vector<std::string> RepliesTo(const std::string& text)
    {
        c.SentUntilNow();
        c.Dispatch(text);
        return testkit::SplitCommands(c.SentUntilNow());
    }

    std::vector<std::string> Row(ArrayCtrl& list, int row)
    {
        std::vector<std::string> cells;
        for (int col = 0; col < wire::ROW_CELLS; ++col)
            cells.push_back(AsString(list.Get(row, col)).ToStd());
        return cells;
    }
};

std::string Text(const StaticText& label) { return label.GetText().ToStd(); }

const Color RED = Color(128, 0, 0);
const Color GREEN = Color(0, 128, 0);

TEST_F(Dispatcher, AnswersExactlyTheSevenKeywords)
{
    struct Case {
        std::string text;
        std::vector<std::string> replies;
    };
    const Case cases[] = {
        {"+ERRORMSG", {"EOK"}},
        {"+CLOSED~x", {"COK"}},
        {"+UPD", {"UPDOK"}},
        {"+UPD~1~2~3", {"UPDOK"}},
        {"+FLUSH", {"FLUSHOK"}},
        {"+UPD+ERRORMSG+FLUSH", {"UPDOK", "EOK", "FLUSHOK"}},
        // Not recognised: no reply.
        {"+UPD\r\n", {}},
        {"+upd", {}},
        {"+HELLO~x", {}},
        {"UPD", {}}, // one message without "+" loses its first byte: "PD"
        {"+Connected!! Your IP is 127.0.0.1 -- 1234\r\n", {}},
        {"+THEINFO~EURUSD~H1", {}},
        {"+PAUSEYES", {}},
        {"+ZERO", {}},
        {"", {}},
        {"~~~", {}},
        {"+", {}},
    };
    for (const auto& k : cases)
        EXPECT_EQ(RepliesTo(k.text), k.replies) << "text: " << k.text;
}

TEST_F(Dispatcher, OrderRowsGoToOpenOrPendingWithTheCursorOnTheNewest)
{
    auto& open = c.Open();
    auto& pend = c.Pend();
    c.Dispatch("+ORDER~101~2024.01.02 10:00~Buy~0.10~1.1000~1.0900~1.1200~0~unused~12.5");
    ASSERT_EQ(open.openOrders.GetCount(), 1);
    EXPECT_EQ(Row(open.openOrders, 0), (std::vector<std::string>{"101", "2024.01.02 10:00", "Buy", "0.10", "1.1000",
                                                                 "1.0900", "1.1200", "0", "12.5"}));
    EXPECT_EQ(open.openOrders.GetCursor(), 0);
    EXPECT_EQ(Text(open.accOpenOrders), "1");
    EXPECT_EQ(Text(open.accOrderProfit), "12.5");
    EXPECT_EQ(open.accOrderProfit.GetInk(), GREEN);

    c.Dispatch("+ORDER~102~t~Sell~1~2~3~4~5~6~-20");
    c.Dispatch("+ORDER~103~t~Sell~1~2~3~4~5~6~abc");
    EXPECT_EQ(open.openOrders.GetCount(), 3);
    EXPECT_EQ(open.openOrders.GetCursor(), 2);
    EXPECT_EQ(Text(open.accOpenOrders), "3");
    EXPECT_EQ(Text(open.accOrderProfit), "-7.5");
    EXPECT_EQ(open.accOrderProfit.GetInk(), RED);

    // Any type but "Buy" and "Sell" is pending; the Open totals are written
    // again unchanged.
    for (const char* type : {"Buy Limit", "buy", "Sell Stop"}) {
        c.Dispatch(std::string("+ORDER~2~t~") + type + "~1~2~3~4~5~6~100");
    }
    EXPECT_EQ(pend.pendOrders.GetCount(), 3);
    EXPECT_EQ(pend.pendOrders.GetCursor(), 2);
    EXPECT_EQ(AsString(pend.pendOrders.Get(1, 2)).ToStd(), "buy");
    EXPECT_EQ(open.openOrders.GetCount(), 3);
    EXPECT_EQ(Text(open.accOrderProfit), "-7.5");
    EXPECT_EQ(Text(open.accOpenOrders), "3");
    // Nothing of this is answered.
    EXPECT_EQ(RepliesTo(""), std::vector<std::string>{});
}

TEST_F(Dispatcher, ProfitsSummingToZeroAreGreen)
{
    auto& open = c.Open();
    c.Dispatch("+ORDER~1~t~Buy~1~2~3~4~5~6~5.25+ORDER~2~t~Sell~1~2~3~4~5~6~-5.25");
    EXPECT_EQ(open.openOrders.GetCount(), 2);
    EXPECT_EQ(Text(open.accOrderProfit), "0");
    EXPECT_EQ(open.accOrderProfit.GetInk(), GREEN);
}

TEST_F(Dispatcher, ZeroShowsNotAvailableUntilTheNextOrder)
{
    auto& open = c.Open();
    auto& closed = c.Closed();
    c.Dispatch("+ORDER~1~t~Buy~1~2~3~4~5~6~3+ORCLOSE~9~t~Sell~1~2~3~4~5~6~4+ZERO");
    EXPECT_EQ(Text(open.accOrderProfit), "N/A");
    EXPECT_EQ(open.accOrderProfit.GetInk(), RED);
    EXPECT_EQ(Text(open.accOpenOrders), "N/A");
    EXPECT_EQ(open.openOrders.GetCount(), 1);
    EXPECT_EQ(Text(closed.accOrderProfit), "4");
    EXPECT_EQ(Text(closed.accOpenOrders), "1");

    // An emptied Open list and a pending order: the Open totals are "0".
    EXPECT_EQ(RepliesTo("+FLUSH"), std::vector<std::string>{"FLUSHOK"});
    EXPECT_EQ(Text(open.accOrderProfit), "N/A");
    c.Dispatch("+ORDER~5~t~Buy Limit~1~2~3~4~5~6~8");
    EXPECT_EQ(Text(open.accOrderProfit), "0");
    EXPECT_EQ(open.accOrderProfit.GetInk(), GREEN);
    EXPECT_EQ(Text(open.accOpenOrders), "0");
}

TEST_F(Dispatcher, FlushEmptiesOpenAndPendingAndKeepsTheTotals)
{
    auto& open = c.Open();
    auto& pend = c.Pend();
    auto& closed = c.Closed();
    c.Dispatch("+ORDER~1~t~Buy~1~2~3~4~5~6~1+ORDER~2~t~Sell~1~2~3~4~5~6~2+ORDER~3~t~Buy Stop~1~2~3~4~5~6~9"
               "+ORCLOSE~4~t~Buy~1~2~3~4~5~6~7");
    EXPECT_EQ(Text(open.accOrderProfit), "3");
    EXPECT_EQ(RepliesTo("+FLUSH"), std::vector<std::string>{"FLUSHOK"});
    EXPECT_EQ(open.openOrders.GetCount(), 0);
    EXPECT_EQ(pend.pendOrders.GetCount(), 0);
    EXPECT_FALSE(open.openOrders.IsCursor());
    EXPECT_FALSE(pend.pendOrders.IsCursor());
    EXPECT_EQ(closed.closedOrders.GetCount(), 1);
    EXPECT_EQ(Text(open.accOrderProfit), "3");
    EXPECT_EQ(Text(open.accOpenOrders), "2");

    // Totals come from the rows each time.
    c.Dispatch("+ORDER~8~t~Sell~1~2~3~4~5~6~-1");
    EXPECT_EQ(Text(open.accOrderProfit), "-1");
    EXPECT_EQ(Text(open.accOpenOrders), "1");
}

TEST_F(Dispatcher, ClosedOrdersAddRowsOnlyForMarketTypesButAlwaysTheirTotals)
{
    auto& closed = c.Closed();
    c.Dispatch("+ORCLOSE~1~2~Sell Stop");
    EXPECT_EQ(closed.closedOrders.GetCount(), 0);
    EXPECT_EQ(Text(closed.accOpenOrders), "0");
    EXPECT_EQ(Text(closed.accOrderProfit), "0");
    EXPECT_EQ(closed.accOrderProfit.GetInk(), GREEN);

    c.Dispatch("+ORCLOSE~77~t~Sell~1~2~3~4~5~6~-2.5");
    ASSERT_EQ(closed.closedOrders.GetCount(), 1);
    EXPECT_EQ(closed.closedOrders.GetCursor(), 0);
    EXPECT_EQ(Row(closed.closedOrders, 0),
              (std::vector<std::string>{"77", "t", "Sell", "1", "2", "3", "4", "5", "-2.5"}));
    EXPECT_EQ(Text(closed.accOpenOrders), "1");
    EXPECT_EQ(Text(closed.accOrderProfit), "-2.5");
    EXPECT_EQ(closed.accOrderProfit.GetInk(), RED);
    // The Open page is not touched.
    EXPECT_EQ(Text(c.Open().accOrderProfit), "N/A");
    EXPECT_EQ(c.Open().accOrderProfit.GetInk(), SLtRed());
}

// The totals after every message of a long mixed run equal a sum over every
// row of the list, added in row order (so the text matches to the last digit
// even where the order of the additions changes the result).
TEST_F(Dispatcher, TotalsAlwaysEqualASumOverEveryRow)
{
    auto& open = c.Open();
    auto& closed = c.Closed();
    auto fullSum = [](ArrayCtrl& list) {
        double total = 0.0;
        for (int i = 0; i < list.GetCount(); ++i)
            total += wire::ReadReal(~AsString(list.Get(i, wire::PROFIT_CELL)));
        return total;
    };
    // Fractions whose sums depend on the order they are added in, large and
    // small together, and cells that read as 0.
    const char* profits[] = {"0.1", "0.2", "0.3", "-0.7", "1e16", "-1e16", "3.14159", "-2.5", "abc", "--3", "1e-9",
                             "123456.789", "-0.01", "7"};
    const char* types[] = {"Buy", "Sell", "Buy Limit", "Sell Stop"};
    std::mt19937 pick(20261212);
    bool openShown = false, closedShown = false, zero = false;
    std::string openText, closedText;
    for (int step = 0; step < 600; ++step) {
        unsigned what = pick() % 20;
        std::string profit = profits[pick() % (sizeof profits / sizeof *profits)];
        std::string type = types[pick() % 4];
        std::string row = "~" + std::to_string(step) + "~t~" + type + "~1~2~3~4~5~6~" + profit;
        std::string text;
        if (what == 0)
            text = "+FLUSH";
        else if (what == 1)
            text = "+ZERO";
        else if (what < 5)
            text = "+ORCLOSE" + row;
        else
            text = "+ORDER" + row;
        // Several messages in one text now and then, as the terminal sends them.
        if (pick() % 4 == 0)
            text += "+ORDER~x~t~Buy~1~2~3~4~5~6~" + profit;
        c.Dispatch(text);
        SCOPED_TRACE("step " + std::to_string(step) + ": " + text);

        if (text.find("+ORDER") != std::string::npos) {
            double total = fullSum(open.openOrders);
            openShown = true, zero = false;
            openText = AsString(total).ToStd();
            EXPECT_EQ(open.accOrderProfit.GetInk(), total < 0 ? RED : GREEN);
            EXPECT_EQ(Text(open.accOpenOrders), std::to_string(open.openOrders.GetCount()));
        }
        if (text == "+ZERO")
            zero = true;
        if (zero) {
            EXPECT_EQ(Text(open.accOrderProfit), "N/A");
            EXPECT_EQ(Text(open.accOpenOrders), "N/A");
        }
        else if (openShown) {
            EXPECT_EQ(Text(open.accOrderProfit), openText); // a "FLUSH" alone keeps the last totals
        }
        if (what >= 2 && what < 5) {
            double total = fullSum(closed.closedOrders);
            closedShown = true;
            closedText = AsString(total).ToStd();
            EXPECT_EQ(closed.accOrderProfit.GetInk(), total < 0 ? RED : GREEN);
            EXPECT_EQ(Text(closed.accOpenOrders), std::to_string(closed.closedOrders.GetCount()));
        }
        if (closedShown) {
            EXPECT_EQ(Text(closed.accOrderProfit), closedText);
        }
        if (HasFailure())
            break;
    }
    // The run went through every kind of message with rows on both lists.
    EXPECT_GT(closed.closedOrders.GetCount(), 0);
    EXPECT_TRUE(openShown);
    EXPECT_TRUE(closedShown);
}

TEST_F(Dispatcher, ChartInfoShowsOnAllThreePages)
{
    auto labels = [&] {
        return std::vector<std::string>{Text(c.Open().myOpenPair), Text(c.Pend().myPendPair),
                                        Text(c.Closed().myClosePair), Text(c.Open().myOpenTime),
                                        Text(c.Pend().myPendTime), Text(c.Closed().myCloseTime)};
    };
    EXPECT_EQ(labels(), (std::vector<std::string>(6, "N/A")));
    EXPECT_EQ(CurrentPair().ToStd(), "");

    c.Dispatch("+Connected!! Your IP is 127.0.0.1 -- 7\r\n+THEINFO~EURUSD~H1");
    EXPECT_EQ(labels(), (std::vector<std::string>{"EURUSD", "EURUSD", "EURUSD", "H1", "H1", "H1"}));
    EXPECT_EQ(CurrentPair().ToStd(), "EURUSD");

    c.Dispatch("+THEINFO~~S&P~M5");
    EXPECT_EQ(labels(), (std::vector<std::string>{"S&P", "S&P", "S&P", "M5", "M5", "M5"}));
    // A "+" after the last field is kept when it leaves one piece.
    c.Dispatch("+THEINFO~GBPUSD~H4+");
    EXPECT_EQ(Text(c.Closed().myCloseTime), "H4+");
    // Too few fields: nothing changes.
    c.Dispatch("+THEINFO~X");
    EXPECT_EQ(Text(c.Open().myOpenPair), "GBPUSD");
    EXPECT_EQ(CurrentPair().ToStd(), "GBPUSD");
}

TEST_F(Dispatcher, PauseReportsSetTheButtonAndTheFlag)
{
    EXPECT_EQ(c.win->btnPlay.GetLabel().ToStd(), "Play/Pause");
    c.Dispatch("+PAUSEYES");
    EXPECT_EQ(c.win->btnPlay.GetLabel().ToStd(), "Play");
    EXPECT_TRUE(isPaused);
    c.Dispatch("+PAUSEYES+PAUSENO");
    EXPECT_EQ(c.win->btnPlay.GetLabel().ToStd(), "Pause");
    EXPECT_FALSE(isPaused);
    // Not read as PAUSEYES: "AUSEYES", and "+PAUSEYES" after the cut.
    c.Dispatch("PAUSEYES");
    c.Dispatch("++PAUSEYES");
    EXPECT_EQ(c.win->btnPlay.GetLabel().ToStd(), "Pause");
    EXPECT_FALSE(isPaused);
}

TEST_F(Dispatcher, MessagesWithTooFewFieldsChangeNothing)
{
    const char* shortOnes[] = {"+ORDER~1~t~Buy", "+ORDER~1~2~3~4~5~6~7~8~9", "+ORCLOSE~1~2~Buy~x",
                               "+ORCLOSE~1~2", "+MODDATA~a", "+THEINFO~X", "+ORDERMESSAGE", "+MMSGOPEN",
                               "+MMSGCLOSE", "~~~", "+", "++", ""};
    for (const char* text : shortOnes)
        EXPECT_EQ(RepliesTo(text), std::vector<std::string>{}) << text;
    EXPECT_EQ(c.Open().openOrders.GetCount(), 0);
    EXPECT_EQ(c.Pend().pendOrders.GetCount(), 0);
    EXPECT_EQ(c.Closed().closedOrders.GetCount(), 0);
    EXPECT_EQ(Text(c.Open().accOpenOrders), "N/A");
    EXPECT_EQ(Text(c.Closed().accOpenOrders), "N/A");
    EXPECT_EQ(Text(c.Closed().accOrderProfit), "N/A");
    EXPECT_EQ(modSym.ToStd(), "");
}

TEST_F(Dispatcher, CellsKeepTheTerminalsTexts)
{
    const std::string longTicket(300, '7');
    c.Dispatch("+ORDER~" + longTicket + "~t~Buy~1~2~3~4~5~6~0+ORDER~a&b~t~Buy~1~2~3~4~5~6~0"
               "+ORDER~a&b~t~Buy~1~2~3~4~5~6~0");
    auto& list = c.Open().openOrders;
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(AsString(list.Get(0, 0)).ToStd(), longTicket);
    // Two rows with the same ticket stay two rows, in arrival order.
    EXPECT_EQ(AsString(list.Get(1, 0)).ToStd(), "a&b");
    EXPECT_EQ(AsString(list.Get(2, 0)).ToStd(), "a&b");
}

// The modify dialog a "MODDATA" opens, read as the trader reads it: the
// thirteen texts in their fields, and the pip size (the fourteenth) in the
// stop loss that pips typed into its field give.
TEST_F(Dispatcher, ModDataKeepsItsFourteenFields)
{
    struct Shown {
        const char* label;
        int nth; // the field's place right of its label
        const char* text;
    };
    auto opened = [&](const std::string& ticket) -> HWND {
        HWND found = nullptr;
        testkit::WaitUntil([&] {
            for (HWND h : testkit::TopWindows(testkit::ThisProcess(), "Modify Order"))
                if (testkit::TextOf(testkit::FieldRightOf(h, "Order Ticket")) == ticket)
                    found = h;
            return found != nullptr;
        });
        return found;
    };
    c.Dispatch("+MODDATA~EURUSD~1.5~0.1~Buy~1.4~12~1.6~21~my note~5~3~4711~-2.5~0.0001");
    HWND dlg = opened("4711");
    ASSERT_TRUE(dlg);
    const Shown shown[] = {
        {"Symbol", 0, "EURUSD"},  {"Price", 0, "1.5"},        {"Lots", 0, "0.1"},
        {"Type", 0, "Buy"},       {"Stop Loss", 0, "1.4"},    {"Stop Loss", 1, "12"},
        {"Take Profit", 0, "1.6"}, {"Take Profit", 1, "21"},  {"Comment", 0, "my note"},
        {"Trailing Stop", 0, "5"}, {"Breakeven", 0, "3"},     {"Order Ticket", 0, "4711"},
        {"Order Profit", 0, "-2.5"},
    };
    for (const Shown& s : shown)
        EXPECT_EQ(testkit::TextOf(testkit::FieldRightOf(dlg, s.label, s.nth)), s.text) << s.label << " " << s.nth;
    // 4 pips below a buy at 1.5, 0.0001 each.
    testkit::SendRetype(testkit::FieldRightOf(dlg, "Stop Loss", 1), "4");
    EXPECT_EQ(testkit::TextOf(testkit::FieldRightOf(dlg, "Stop Loss")), "1.4996");

    // A pip size that is no number is 0: pips move the stop nowhere.
    c.Dispatch("+MODDATA~X~1.5~0.1~Buy~1.4~10~1.6~10~c~5~3~4712~0~abc");
    HWND next = opened("4712");
    ASSERT_TRUE(next);
    EXPECT_EQ(testkit::TextOf(testkit::FieldRightOf(next, "Symbol")), "X");
    testkit::SendRetype(testkit::FieldRightOf(next, "Stop Loss", 1), "4");
    EXPECT_EQ(testkit::TextOf(testkit::FieldRightOf(next, "Stop Loss")), "1.5");
}

// Each keyword at the edge of its minimum of fields, as one receive of the
// terminal: one field short, the message is dropped (no reply, nothing
// shown); exactly enough, it is applied.
class Keywords : public Dispatcher {
protected:
    struct Answer {
        std::string replies; // without the two that mark the end
        std::string box;     // the text of the box answered first
    };
    // Sends text, answers a box with this caption if one is expected, and
    // waits for the replies to two messages sent after it.
    Answer Receive(const std::string& text, const char* caption)
    {
        const std::string marks = "|EOK|COK";
        c.term.ClearReceived();
        EXPECT_TRUE(c.term.Send(text + "+ERRORMSG+CLOSED"));
        Answer a;
        if (caption)
            a.box = testkit::DismissBox(caption, testkit::ThisProcess()).text;
        EXPECT_TRUE(c.WaitSent(marks)) << text;
        a.replies = c.term.Received();
        const size_t end = a.replies.size() - std::min(a.replies.size(), marks.size());
        if (a.replies.compare(end, std::string::npos, marks) == 0)
            a.replies.resize(end);
        return a;
    }
    std::string OpenTotals() { return Text(c.Open().accOpenOrders) + " " + Text(c.Open().accOrderProfit); }
    std::string ClosedTotals() { return Text(c.Closed().accOpenOrders) + " " + Text(c.Closed().accOrderProfit); }
};

// The message without its last field ("" when it has none but its keyword).
std::string OneFieldShort(const std::string& message)
{
    const size_t last = message.rfind('~');
    return last == std::string::npos ? std::string() : message.substr(0, last);
}

TEST_F(Keywords, RepliesAndMinimumFields)
{
    struct Minimum {
        const char* exact;                 // the keyword and exactly its minimum of fields
        const char* reply;                 // its answer ("" for none)
        const char* box;                   // the caption of the box it shows first, if any
        std::function<std::string()> see;  // what the trader sees of it (the box's text for a box)
        const char* seen;                  // ... once it is applied
    };
    auto nothing = [] { return std::string(); };
    auto chart = [&] { return Text(c.Open().myOpenPair) + " " + Text(c.Open().myOpenTime); };
    auto play = [&] { return c.win->btnPlay.GetLabel().ToStd(); };
    auto openRows = [&] { return std::to_string(c.Open().openOrders.GetCount()); };
    auto openTotals = [&] { return OpenTotals(); };
    auto closed = [&] { return ClosedTotals() + " rows " + std::to_string(c.Closed().closedOrders.GetCount()); };
    auto dialogs = [] {
        return std::to_string(testkit::TopWindows(testkit::ThisProcess(), "Modify Order").size());
    };
    const Minimum table[] = {
        {"+ERRORMSG", "|EOK", nullptr, nothing, ""},
        {"+CLOSED", "|COK", nullptr, nothing, ""},
        {"+THEINFO~EURUSD~H1", "", nullptr, chart, "EURUSD H1"},
        {"+PAUSEYES", "", nullptr, play, "Play"},
        {"+PAUSENO", "", nullptr, play, "Pause"},
        {"+ORDERMESSAGE~Hello", "|OMOK", "Response", nothing, "Hello"},
        {"+UPD", "|UPDOK", nullptr, nothing, ""},
        {"+FLUSH", "|FLUSHOK", nullptr, nothing, ""},
        {"+ORDER~1~t~Buy~0.1~2~3~4~5~6~7", "", nullptr, openRows, "1"},
        {"+ZERO", "", nullptr, openTotals, "N/A N/A"},
        {"+ORCLOSE~9~t~Sell Stop", "", nullptr, closed, "0 0 rows 0"},
        // A market order's "ORCLOSE" carries its whole row, as "ORDER" does.
        {"+ORCLOSE~9~t~Sell~0.1~2~3~4~5~6~-2", "", nullptr, closed, "1 -2 rows 1"},
        {"+MMSGCLOSE~Closed it", "|MMSGCLOSEOK", "Response", nothing, "Closed it"},
        {"+MMSGOPEN~No money", "|MMSGOPENOK", "Error", nothing, "No money"},
        {"+MODDATA~EURUSD~1.5~0.1~Buy~1.4~10~1.6~10~c~0~0~77~0~0.0001", "", nullptr, dialogs, "1"},
    };
    for (const Minimum& m : table) {
        SCOPED_TRACE(m.exact);
        const std::string before = m.see();
        // One field short: nothing comes of it, also later (a dialog opens on
        // a thread of its own).
        const std::string cut = OneFieldShort(m.exact);
        EXPECT_EQ(Receive(cut, nullptr).replies, "") << cut;
        EXPECT_TRUE(testkit::StillFalseAfter(500, [&] { return m.see() != before; })) << cut << ": " << m.see();
        // Exactly enough: applied.
        const Answer a = Receive(m.exact, m.box);
        EXPECT_EQ(a.replies, m.reply);
        if (m.box)
            EXPECT_EQ(a.box, m.seen);
        else
            EXPECT_TRUE(testkit::WaitUntil([&] { return m.see() == m.seen; })) << m.see();
    }
}

TEST(ModValues, EachDialogTakesTheValuesOfItsOwnMessage)
{
    ModValues a, b;
    a.modSym = "EURUSD";
    a.modTicket = "1";
    a.modDigits = 0.0001;
    b.modSym = "USDJPY";
    b.modTicket = "2";
    b.modDigits = 0.01;
    StoreModValues(a);
    StoreModValues(b);
    // The globals hold the latest message ...
    EXPECT_EQ(modSym.ToStd(), "USDJPY");
    EXPECT_EQ(modDigits, 0.01);
    // ... while each dialog gets the message that opened it, in order.
    ModValues first = TakeModValues();
    ModValues second = TakeModValues();
    EXPECT_EQ(first.modSym.ToStd(), "EURUSD");
    EXPECT_EQ(first.modTicket.ToStd(), "1");
    EXPECT_EQ(first.modDigits, 0.0001);
    EXPECT_EQ(second.modSym.ToStd(), "USDJPY");
    // A message whose thread could not start leaves no stale copy behind.
    StoreModValues(a);
    DropNewestModValues();
    EXPECT_EQ(TakeModValues().modSym.ToStd(), "EURUSD"); // none queued: the latest values
}

} // namespace
