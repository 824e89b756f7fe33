// The texts of the simulated terminal: reading the console's commands and
// writing messages the console can take apart.
#include "protocol.h"

#include <gtest/gtest.h>

using namespace simterm;

namespace {

using Fields = std::vector<std::string>;

// How the console cuts a message into fields: at "~", empty pieces dropped.
Fields ConsoleFields(const std::string& message)
{
    Fields out;
    std::string cur;
    // substr(1) skips the leading "+". The added "~" closes the last field, and empty pieces are
    // dropped: "+A~~B" gives {"A", "B"}.
    for (char c : message.substr(1) + "~") {
        if (c != '~') {
            cur += c;
            continue;
        }
        if (!cur.empty())
            out.push_back(cur);
        cur.clear();
    }
    return out;
}

MarketSettings Frozen()
{
    MarketSettings s;
    s.stepPips = 0;
    return s;
}

} // namespace

TEST(Protocol, SplitsChunksIntoCommands)
{
    struct Case {
        std::string chunk;
        Fields commands;
        std::string stray;
    };
    const Case cases[] = {
        {"|PAUSE", {"PAUSE"}, ""},
        {"|SPEED~5|PAUSE", {"SPEED~5", "PAUSE"}, ""},
        {"~123|COK", {"COK"}, "~123"},  // the tail of a command cut by a receive
        {"|", {""}, ""},
        {"||FLUSHOK", {"", "FLUSHOK"}, ""},
        {"noise", {}, "noise"},
    };
    for (const Case& c : cases) {
        // stray starts as "x" to show that SplitCommands overwrites it, leaving it empty when
        // nothing strays.
        std::string stray = "x";
        EXPECT_EQ(SplitCommands(c.chunk, &stray), c.commands) << c.chunk;
        EXPECT_EQ(stray, c.stray) << c.chunk;
    }
}

TEST(Protocol, FieldsKeepEmptyPlaces)
{
    // Unlike the console's split, SplitFields keeps empty fields, so a field's position keeps its
    // meaning.
    EXPECT_EQ(SplitFields("NEWORDER~PEND~~0.1"), (Fields{"NEWORDER", "PEND", "", "0.1"}));
    EXPECT_EQ(SplitFields("PAUSE"), (Fields{"PAUSE"}));
    EXPECT_EQ(SplitFields("A~"), (Fields{"A", ""}));
}

TEST(Protocol, NumberFields)
{
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // An empty text reads as 0 and succeeds. Trailing characters and "1.#INF" are refused.
    const Case reals[] = {{"0.1", true, 0.1}, {"", true, 0}, {"1e-005", true, 1e-5}, {"1.25x", false, 0},
                          {"abc", false, 0},  {"1.#INF", false, 0}, {"-2", true, -2}};
    for (const Case& c : reals) {
        // v starts at -7, so a success that leaves v unset would show.
        double v = -7;
        EXPECT_EQ(ReadReal(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
    int i = -7;
    EXPECT_TRUE(ReadInt("15", i));
    EXPECT_EQ(i, 15);
    EXPECT_FALSE(ReadInt("1.5", i));
    // A value beyond the range of int is refused.
    EXPECT_FALSE(ReadInt("99999999999", i));
}

TEST(Protocol, ReadsInstantAndPendingOrders)
{
    OrderRequest rq;
    std::string error;
    // As the console's dialog sends them, with its first defaults.
    ASSERT_TRUE(ParseNewOrder(SplitFields("NEWORDER~INSTANT~BUY~0.1~0~0~[NULL]~0~0~0~0~0"), rq, error)) << error;
    EXPECT_EQ(rq.type, OrderType::Buy);
    EXPECT_DOUBLE_EQ(rq.lots, 0.1);
    EXPECT_EQ(rq.comment, "");

    // The order of fields after the comment: one field not read here, then breakeven 10, trail 15,
    // S/L pips 20 and T/P pips 40.
    ASSERT_TRUE(ParseNewOrder(SplitFields("NEWORDER~INSTANT~SELL~0.25~1.2~1.05~hedge~0~10~15~20~40"), rq, error));
    EXPECT_EQ(rq.type, OrderType::Sell);
    EXPECT_DOUBLE_EQ(rq.slPrice, 1.2);
    EXPECT_DOUBLE_EQ(rq.tpPrice, 1.05);
    EXPECT_EQ(rq.comment, "hedge");
    EXPECT_EQ(rq.breakevenPips, 10);
    EXPECT_EQ(rq.trailPips, 15);
    EXPECT_EQ(rq.slPips, 20);
    EXPECT_EQ(rq.tpPips, 40);

    // A comment holding "~" arrives as several fields and is put together.
    ASSERT_TRUE(ParseNewOrder(SplitFields("NEWORDER~PEND~SELLLIMIT~1~0~0~a~b~~c~0~5~6~1.2345~7~8"), rq, error))
        << error;
    EXPECT_EQ(rq.type, OrderType::SellLimit);
    EXPECT_EQ(rq.comment, "a~b~~c");
    EXPECT_EQ(rq.breakevenPips, 5);
    EXPECT_EQ(rq.trailPips, 6);
    EXPECT_DOUBLE_EQ(rq.pendingPrice, 1.2345);
    EXPECT_EQ(rq.slPips, 7);
    EXPECT_EQ(rq.tpPips, 8);
}

TEST(Protocol, RefusesOrdersItCannotRead)
{
    const struct {
        const char* command;
        const char* error;
    } cases[] = {
        {"NEWORDER~PEND~~0.1~0~0~[NULL]~0~0~0~1.1~0~0", "No pending order type chosen"},
        {"NEWORDER~PEND~BUYSOON~0.1~0~0~[NULL]~0~0~0~1.1~0~0", "Unknown pending order type: BUYSOON"},
        {"NEWORDER~INSTANT~BUY~~0~0~[NULL]~0~0~0~0~0", "Invalid volume: empty"},
        {"NEWORDER~INSTANT~BUY~lots~0~0~[NULL]~0~0~0~0~0", "Invalid volume: lots"},
        {"NEWORDER~PEND~BUYSTOP~0.1~0~0~[NULL]~0~0~0~~0~0", "Invalid pending price: empty"},
        {"NEWORDER~INSTANT~BUY~0.1~0~0~[NULL]~0", "Malformed order command"},
        {"NEWORDER~LATER~BUY~0.1~0~0~[NULL]~0~0~0~0~0", "Malformed order command"},
        {"NEWORDER~INSTANT~HOLD~0.1~0~0~[NULL]~0~0~0~0~0", "Unknown order side: HOLD"},
    };
    for (const auto& c : cases) {
        OrderRequest rq;
        std::string error;
        EXPECT_FALSE(ParseNewOrder(SplitFields(c.command), rq, error)) << c.command;
        EXPECT_EQ(error, c.error) << c.command;
    }
}

TEST(Protocol, ReadsModifyTicketAndSpeed)
{
    ModifyRequest rq;
    std::string error;
    // A "~" in the comment field leaves it empty. After it come trail 15 and then breakeven 10.
    ASSERT_TRUE(ParseModOrder(SplitFields("MODORDER~7~1.09~1.12~~15~10"), rq, error)) << error;
    EXPECT_EQ(rq.ticket, 7);
    EXPECT_DOUBLE_EQ(rq.sl, 1.09);
    EXPECT_DOUBLE_EQ(rq.tp, 1.12);
    EXPECT_EQ(rq.comment, "");
    EXPECT_EQ(rq.trailPips, 15);  // the trailing stop comes before the breakeven here
    EXPECT_EQ(rq.breakevenPips, 10);
    ASSERT_TRUE(ParseModOrder(SplitFields("MODORDER~7~0~0~[NULL]~0~0"), rq, error));
    EXPECT_EQ(rq.comment, "");
    ASSERT_TRUE(ParseModOrder(SplitFields("MODORDER~7~0~0~x~y~0~0"), rq, error));
    EXPECT_EQ(rq.comment, "x~y");
    EXPECT_FALSE(ParseModOrder(SplitFields("MODORDER~seven~0~0~~0~0"), rq, error));
    // One field too few is refused.
    EXPECT_FALSE(ParseModOrder(SplitFields("MODORDER~7~0~0~~0"), rq, error));

    int ticket = 0;
    EXPECT_TRUE(ParseTicket({"CLOSEORDER", "12"}, ticket, error));
    EXPECT_EQ(ticket, 12);
    // A missing ticket, an empty one, trailing characters and a negative ticket are all refused.
    for (const Fields& f : {Fields{"CLOSEORDER"}, Fields{"CLOSEORDER", ""}, Fields{"CLOSEORDER", "12a"},
                            Fields{"CLOSEORDER", "-3"}})
        EXPECT_FALSE(ParseTicket(f, ticket, error));

    int speed = 0;
    EXPECT_TRUE(ParseSpeed({"SPEED", "20"}, speed, error));
    EXPECT_EQ(speed, 20);
    // 20 is accepted while 0 and 21 are refused, and so is an extra field.
    for (const Fields& f : {Fields{"SPEED"}, Fields{"SPEED", "0"}, Fields{"SPEED", "21"}, Fields{"SPEED", "5", "6"}})
        EXPECT_FALSE(ParseSpeed(f, speed, error));
}

TEST(Protocol, MessagesKeepEveryFieldInItsPlace)
{
    Market m(Frozen());
    OrderBook book(m);
    OrderRequest rq;
    rq.type = OrderType::Buy;
    rq.lots = 0.1;
    rq.slPips = 20;
    rq.comment = "a+b~c";  // "+" and "~" would cut the message
    const int t = book.Place(rq).ticket;
    const Order& o = *book.Find(t);

    // The "+" and "~" in the comment become "_", so the row keeps its 11 fields.
    const std::string order = MsgOrder(book, m, o);
    EXPECT_EQ(order, "+ORDER~1~08:00~Buy~0.10~1.10015~1.09815~0.00000~0~a_b_c~-1.50");
    EXPECT_EQ(ConsoleFields(order).size(), 11u);

    rq.comment.clear();
    const Order& plain = *book.Find(book.Place(rq).ticket);
    const std::string mod = MsgModData(book, m, plain);
    // The second order gets ticket 2. The 20 is its stop's distance in pips from 1.10015.
    EXPECT_EQ(mod, "+MODDATA~EURUSD~1.10015~0.10~Buy~1.09815~20~0.00000~0~[NULL]~0~0~2~-1.50~0.0001");
    EXPECT_EQ(ConsoleFields(mod).size(), 15u);
    // An empty comment must still hold its place: the console drops empty fields.
    EXPECT_EQ(ConsoleFields(MsgOrder(book, m, plain))[9], "-");

    Order closed;
    // The bid stays at 1.1, so the closed row keeps the profit of -1.50.
    m.SetBid(1.1);
    book.Close(t, &closed);
    EXPECT_EQ(MsgOrClose(m, closed), "+ORCLOSE~1~08:00~Buy~0.10~1.10015~1.09815~0.00000~0~a_b_c~-1.50");
    EXPECT_EQ(MsgTheInfo(m), "+THEINFO~EURUSD~M15");
    // Message texts are cleaned the same way, and an empty text becomes "-".
    EXPECT_EQ(MsgOrderMessage("Order refused: 1+1~2"), "+ORDERMESSAGE~Order refused: 1_1_2");
    EXPECT_EQ(MsgOrderMessage(""), "+ORDERMESSAGE~-");
}

TEST(Protocol, RefreshFlushesListsAndZeroesTotalsWithoutMarketOrders)
{
    Market m(Frozen());
    OrderBook book(m);
    // With no orders, a refresh is only FLUSH and ZERO.
    EXPECT_EQ(MsgRefresh(book, m), (Fields{"+FLUSH", "+ZERO"}));
    OrderRequest rq;
    rq.type = OrderType::BuyLimit;
    rq.lots = 1;
    rq.pendingPrice = 1.09;
    // A pending order alone still ends the refresh with ZERO, because ZERO marks the absence of
    // market orders.
    book.Place(rq);
    Fields r = MsgRefresh(book, m);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[1].compare(0, 9, "+ORDER~1~"), 0);
    EXPECT_EQ(r[2], "+ZERO");
    rq.type = OrderType::Sell;
    // Once a market Sell exists, ZERO is left out and both order rows follow FLUSH.
    book.Place(rq);
    r = MsgRefresh(book, m);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[2].compare(0, 9, "+ORDER~2~"), 0);
}

TEST(Protocol, RepliesAreCheckedInOrder)
{
    EXPECT_EQ(ReplyTracker::ReplyFor("+FLUSH"), "FLUSHOK");
    EXPECT_EQ(ReplyTracker::ReplyFor("+ORDERMESSAGE~text"), "OMOK");
    // An ORDER row owes no reply.
    EXPECT_EQ(ReplyTracker::ReplyFor("+ORDER~1~2"), "");
    EXPECT_EQ(ReplyTracker::ReplyFor("+CLOSED"), "COK");

    ReplyTracker r;
    for (const char* m : {"+CLOSED", "+FLUSH", "+ORDER~1", "+ORDERMESSAGE~x"})
        r.Sent(m);
    // Three of the four messages owe a reply; the ORDER row does not.
    EXPECT_EQ(r.Owed(), 3u);
    std::string problem;
    EXPECT_TRUE(r.Received("COK", &problem));
    EXPECT_TRUE(r.Received("FLUSHOK", &problem));
    // A second FLUSHOK is a fault. The tracker still waits for OMOK, which then matches.
    EXPECT_FALSE(r.Received("FLUSHOK", &problem));  // one too many
    EXPECT_EQ(problem, "reply FLUSHOK without a message that asks for it");
    EXPECT_TRUE(r.Received("OMOK", &problem));
    EXPECT_EQ(r.Faults(), 1);

    r.Sent("+UPD");
    r.Sent("+FLUSH");
    // UPD owes UPDOK, so a FLUSHOK here is out of order.
    EXPECT_FALSE(r.Received("FLUSHOK", &problem));  // UPDOK never came
    EXPECT_EQ(problem, "reply FLUSHOK where UPDOK was due");
    // After the mismatch Owed() reads 0, so neither UPDOK nor FLUSHOK is waited for any longer.
    EXPECT_EQ(r.Owed(), 0u);
    EXPECT_EQ(r.Faults(), 2);
}
