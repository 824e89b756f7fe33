// The simulated terminal's order book: what it accepts and refuses, and what
// ticks do to stops and pending orders.
#include "orderbook.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace simterm;

namespace {

// EURUSD at 1.10000 / 1.10015 (1.5 pips spread), frozen unless moved.
MarketSettings Frozen()
{
    MarketSettings s;
    // A step of 0 keeps the price still, so only SetBid moves it.
    s.stepPips = 0;
    return s;
}

// Only the type and lots are set, so no stops, pips or pending price come with the request.
OrderRequest Instant(OrderType type, double lots = 0.1)
{
    OrderRequest rq;
    rq.type = type;
    rq.lots = lots;
    return rq;
}

OrderRequest Pending(OrderType type, double price, double lots = 0.1)
{
    OrderRequest rq = Instant(type, lots);
    rq.pendingPrice = price;
    return rq;
}

} // namespace

TEST(OrderBook, MarketOrdersOpenAtAskAndBidWithStopsFromPips)
{
    Market m(Frozen());
    OrderBook book(m);
    OrderRequest buy = Instant(OrderType::Buy);
    buy.slPips = 20;
    buy.tpPips = 40;
    // With slPips 20 the stop is 1.10015 - 0.0020 = 1.09815, and T/P is 1.10015 + 0.0040 =
    // 1.10415.
    buy.slPrice = 1.5;  // a pips value wins over the price beside it
    const Outcome b = book.Place(buy);
    ASSERT_TRUE(b.ok) << b.reason;
    const Order* o = book.Find(b.ticket);
    ASSERT_NE(o, nullptr);
    EXPECT_DOUBLE_EQ(o->price, 1.10015);
    EXPECT_DOUBLE_EQ(o->sl, 1.09815);
    EXPECT_DOUBLE_EQ(o->tp, 1.10415);
    // PipsFrom measures back from the open price: 1.10015 - 1.09815 = 20 pips.
    EXPECT_EQ(book.PipsFrom(*o, o->sl), 20);

    OrderRequest sell = Instant(OrderType::Sell);
    // With no pips given, the Sell takes its stop prices as they are.
    sell.slPrice = 1.102;
    sell.tpPrice = 1.095;
    const Outcome s = book.Place(sell);
    ASSERT_TRUE(s.ok) << s.reason;
    o = book.Find(s.ticket);
    EXPECT_DOUBLE_EQ(o->price, 1.1);
    EXPECT_DOUBLE_EQ(o->sl, 1.102);
    EXPECT_DOUBLE_EQ(o->tp, 1.095);
    EXPECT_NE(b.ticket, s.ticket);
    EXPECT_EQ(book.MarketCount(), 2);
    // Just opened, each has lost the spread: 1.5 pips of 0.1 lots.
    EXPECT_DOUBLE_EQ(book.Profit(*book.Find(b.ticket)), -1.5);
    EXPECT_DOUBLE_EQ(book.Profit(*book.Find(s.ticket)), -1.5);
}

TEST(OrderBook, RefusesWhatABrokerWouldRefuse)
{
    struct Case {
        const char* what;
        OrderRequest rq;
        const char* reason;  // start of the reason
    };
    // Each lambda takes the request by value and returns a changed copy, so the cases can be built
    // in one list.
    auto withSl = [](OrderRequest rq, double sl) { rq.slPrice = sl; return rq; };
    auto withTp = [](OrderRequest rq, double tp) { rq.tpPrice = tp; return rq; };
    // Examples: 0.004 lots is below the 0.01 minimum and 100.5 is above the 100 maximum. A Buy
    // stop loss of 1.1001 is above the bid 1.10000. A Sell Limit at 1.0999 is below the bid.
    const Case cases[] = {
        {"no volume", Instant(OrderType::Buy, 0), "Invalid volume"},
        {"too small", Instant(OrderType::Buy, 0.004), "Invalid volume"},
        {"too large", Instant(OrderType::Sell, 100.5), "Invalid volume"},
        {"buy stop loss above the bid", withSl(Instant(OrderType::Buy), 1.1001), "Invalid stop loss"},
        {"buy take profit below", withTp(Instant(OrderType::Buy), 1.09), "Invalid take profit"},
        {"sell stop loss below the ask", withSl(Instant(OrderType::Sell), 1.1001), "Invalid stop loss"},
        {"sell take profit above", withTp(Instant(OrderType::Sell), 1.2), "Invalid take profit"},
        {"pending without price", Pending(OrderType::BuyLimit, 0), "Invalid pending price"},
        {"buy stop below the ask", Pending(OrderType::BuyStop, 1.1001), "Invalid price for Buy Stop"},
        {"buy limit above the ask", Pending(OrderType::BuyLimit, 1.1002), "Invalid price for Buy Limit"},
        {"sell stop above the bid", Pending(OrderType::SellStop, 1.1001), "Invalid price for Sell Stop"},
        {"sell limit below the bid", Pending(OrderType::SellLimit, 1.0999), "Invalid price for Sell Limit"},
        {"buy limit stop above its price", withSl(Pending(OrderType::BuyLimit, 1.09), 1.095), "Invalid stop loss"},
    };
    for (const Case& c : cases) {
        // A fresh market and book for each case keep an order accepted by mistake from changing
        // the next case.
        Market m(Frozen());
        OrderBook book(m);
        const Outcome out = book.Place(c.rq);
        EXPECT_FALSE(out.ok) << c.what;
        // compare at 0 over the expected length checks that the reason starts with the expected
        // text.
        EXPECT_EQ(out.reason.compare(0, strlen(c.reason), c.reason), 0) << c.what << ": " << out.reason;
        EXPECT_TRUE(book.Live().empty()) << c.what;
    }
}

TEST(OrderBook, KeepsAtMostFiftyOrders)
{
    Market m(Frozen());
    OrderBook book(m);
    for (int i = 0; i < OrderBook::kMaxOrders; ++i)
        ASSERT_TRUE(book.Place(Instant(OrderType::Sell)).ok);
    const Outcome out = book.Place(Instant(OrderType::Sell));
    EXPECT_FALSE(out.ok);
    EXPECT_NE(out.reason.find("Too many orders"), std::string::npos);
    // Closing one order frees a place: only live orders count toward the limit, not the history.
    ASSERT_TRUE(book.Close(book.Live().front().ticket).ok);
    EXPECT_TRUE(book.Place(Instant(OrderType::Sell)).ok);
}

TEST(OrderBook, CloseMovesToHistoryWithProfitAndDeletesPending)
{
    Market m(Frozen());
    OrderBook book(m);
    const int buy = book.Place(Instant(OrderType::Buy, 0.5)).ticket;
    const int limit = book.Place(Pending(OrderType::SellLimit, 1.105)).ticket;
    // The bid is set 20 pips above the Buy's open price of 1.10015, and the Buy closes on the bid.
    m.SetBid(1.10215);  // +20 pips over the buy's 1.10015
    Order closed;
    ASSERT_TRUE(book.Close(buy, &closed).ok);
    EXPECT_EQ(closed.closeReason, "close");
    EXPECT_DOUBLE_EQ(closed.closePrice, 1.10215);
    EXPECT_DOUBLE_EQ(closed.profit, 100.0);  // 20 pips * 0.5 lots * $10
    ASSERT_TRUE(book.Close(limit, &closed).ok);
    // Closing a pending order deletes it with no profit, yet it still goes to the history.
    EXPECT_EQ(closed.closeReason, "delete");
    EXPECT_DOUBLE_EQ(closed.profit, 0.0);
    EXPECT_TRUE(book.Live().empty());
    EXPECT_EQ(book.History().size(), 2u);
    // The closed order sits in the history, where Close no longer finds it. Its ticket is 1, the
    // first one given out.
    const Outcome again = book.Close(buy);
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(again.reason, "Order #1 not found");
}

TEST(OrderBook, ModifyChecksStopsAndKeepsTheOrderOnRefusal)
{
    Market m(Frozen());
    OrderBook book(m);
    const int t = book.Place(Instant(OrderType::Buy)).ticket;
    ModifyRequest rq;
    rq.ticket = t;
    rq.sl = 1.099;
    rq.tp = 1.103;
    rq.comment = "moved";
    rq.trailPips = 15;
    rq.breakevenPips = 10;
    ASSERT_TRUE(book.Modify(rq).ok);
    const Order* o = book.Find(t);
    EXPECT_DOUBLE_EQ(o->sl, 1.099);
    EXPECT_DOUBLE_EQ(o->tp, 1.103);
    EXPECT_EQ(o->comment, "moved");
    EXPECT_EQ(o->trailPips, 15);
    EXPECT_EQ(o->breakevenPips, 10);

    // A stop of 1.1005 on a Buy is above the bid 1.10000, so it is refused.
    rq.sl = 1.1005;  // above the bid: would close at once
    EXPECT_FALSE(book.Modify(rq).ok);
    // The refused modification leaves the earlier stop as it was.
    EXPECT_DOUBLE_EQ(book.Find(t)->sl, 1.099);
    rq.sl = 0;  // 0 removes the stop
    rq.tp = 0;
    ASSERT_TRUE(book.Modify(rq).ok);
    EXPECT_EQ(book.Find(t)->sl, 0);
    // An unknown ticket is refused.
    rq.ticket = 99;
    EXPECT_FALSE(book.Modify(rq).ok);
}

TEST(OrderBook, TicksFillPendingOrdersAtTheirPrice)
{
    // Buy orders fill on the ask (bid + 1.5 pips), sell orders on the bid.
    struct Case {
        OrderType type;
        double price, bidShort, bidFill;
        OrderType becomes;
    };
    const Case cases[] = {
        {OrderType::BuyStop, 1.1010, 1.10084, 1.10085, OrderType::Buy},
        {OrderType::BuyLimit, 1.0990, 1.09886, 1.09885, OrderType::Buy},
        {OrderType::SellStop, 1.0990, 1.09901, 1.0990, OrderType::Sell},
        {OrderType::SellLimit, 1.1010, 1.10099, 1.1010, OrderType::Sell},
    };
    for (const Case& c : cases) {
        Market m(Frozen());
        OrderBook book(m);
        const int t = book.Place(Pending(c.type, c.price)).ticket;
        ASSERT_GT(t, 0) << TypeText(c.type);
        m.SetBid(c.bidShort);
        // Apply reports whether the tick changed anything. A price one step short must change
        // nothing.
        EXPECT_FALSE(book.Apply().any) << TypeText(c.type);
        EXPECT_EQ(book.Find(t)->type, c.type);
        m.SetBid(c.bidFill);
        EXPECT_TRUE(book.Apply().any) << TypeText(c.type);
        const Order* o = book.Find(t);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->type, c.becomes) << TypeText(c.type);
        // The filled order keeps the pending price as its open price and becomes a market order of
        // the same side.
        EXPECT_DOUBLE_EQ(o->price, c.price) << TypeText(c.type);
    }
}

TEST(OrderBook, TicksCloseAtStopLossAndTakeProfit)
{
    Market m(Frozen());
    OrderBook book(m);
    OrderRequest buy = Instant(OrderType::Buy);
    buy.slPips = 10;  // 1.09915
    buy.tpPips = 10;  // 1.10115
    OrderRequest sell = Instant(OrderType::Sell);
    sell.slPips = 30;  // 1.10300
    const int b = book.Place(buy).ticket;
    const int s = book.Place(sell).ticket;
    // At bid 1.10114 the Buy is 0.1 pip short of its T/P at 1.10115.
    m.SetBid(1.10114);
    EXPECT_FALSE(book.Apply().any);
    m.SetBid(1.10115);
    TickChanges ch = book.Apply();
    ASSERT_EQ(ch.closed.size(), 1u);
    EXPECT_EQ(ch.closed[0].ticket, b);
    EXPECT_EQ(ch.closed[0].closeReason, "take profit");
    // The profit is 10 pips * 0.1 lots * $10 = 10.0.
    EXPECT_DOUBLE_EQ(ch.closed[0].profit, 10.0);
    m.SetBid(1.10285);  // ask 1.10300 reaches the sell's stop
    ch = book.Apply();
    ASSERT_EQ(ch.closed.size(), 1u);
    EXPECT_EQ(ch.closed[0].ticket, s);
    EXPECT_EQ(ch.closed[0].closeReason, "stop loss");
    // The Sell closes on the ask at 1.10300, 30 pips against its open at 1.10000, so the profit is
    // -30.0.
    EXPECT_DOUBLE_EQ(ch.closed[0].profit, -30.0);
    EXPECT_TRUE(book.Live().empty());
}

TEST(OrderBook, BreakevenAndTrailingStopFollowThePrice)
{
    Market m(Frozen());
    OrderBook book(m);
    OrderRequest rq = Instant(OrderType::Buy);  // at 1.10015
    rq.breakevenPips = 10;
    const int be = book.Place(rq).ticket;
    rq.breakevenPips = 0;
    rq.trailPips = 20;
    const int tr = book.Place(rq).ticket;

    m.SetBid(1.10114);  // 9.9 pips up: nothing yet
    EXPECT_FALSE(book.Apply().any);
    m.SetBid(1.10115);  // 10 pips: breakeven moves the stop to the open price
    EXPECT_TRUE(book.Apply().any);
    EXPECT_DOUBLE_EQ(book.Find(be)->sl, 1.10015);
    // The trailing stop moves nothing until the profit reaches its own 20 pips.
    EXPECT_EQ(book.Find(tr)->sl, 0);
    m.SetBid(1.10215);  // 20 pips: the trailing stop starts 20 pips behind
    EXPECT_TRUE(book.Apply().any);
    EXPECT_DOUBLE_EQ(book.Find(tr)->sl, 1.10015);
    EXPECT_DOUBLE_EQ(book.Find(be)->sl, 1.10015);  // breakeven moves only once
    m.SetBid(1.10315);
    book.Apply();
    // The stop follows 20 pips behind the bid: 1.10315 - 0.0020 = 1.10115.
    EXPECT_DOUBLE_EQ(book.Find(tr)->sl, 1.10115);
    m.SetBid(1.10215);  // back down: a trailing stop never moves back
    EXPECT_FALSE(book.Apply().any);
    EXPECT_DOUBLE_EQ(book.Find(tr)->sl, 1.10115);
    // The bid falls onto the trailing stop at 1.10115. The breakeven order's stop of 1.10015 is
    // not reached, so only one order closes.
    m.SetBid(1.10115);
    const TickChanges ch = book.Apply();
    ASSERT_EQ(ch.closed.size(), 1u);
    EXPECT_EQ(ch.closed[0].ticket, tr);
    // It closes with 10 pips of profit on 0.1 lots.
    EXPECT_DOUBLE_EQ(ch.closed[0].profit, 10.0);
}

TEST(OrderBook, SellTrailingStopFollowsTheAsk)
{
    Market m(Frozen());
    OrderBook book(m);
    OrderRequest rq = Instant(OrderType::Sell);  // at 1.10000
    rq.trailPips = 10;
    const int t = book.Place(rq).ticket;
    m.SetBid(1.09835);  // ask 1.09850: 15 pips in profit
    EXPECT_TRUE(book.Apply().any);
    // The stop follows 10 pips above the ask: 1.09850 + 0.0010 = 1.09950.
    EXPECT_DOUBLE_EQ(book.Find(t)->sl, 1.0995);
    m.SetBid(1.09935);  // ask 1.09950 hits the stop
    const TickChanges ch = book.Apply();
    ASSERT_EQ(ch.closed.size(), 1u);
    EXPECT_EQ(ch.closed[0].closeReason, "stop loss");
    // The Sell opened at 1.10000 and closed at 1.09950, a profit of 5 pips on 0.1 lots, which is
    // 5.0.
    EXPECT_DOUBLE_EQ(ch.closed[0].profit, 5.0);
}
