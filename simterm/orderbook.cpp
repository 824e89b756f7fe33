/*
 * Keeps the live orders and the closed ones for a single symbol, with every price read from the
 * shared Market at the moment of the call. Place checks a request, rounds its prices and appends
 * it with the next ticket. Close and Modify find an order by ticket with a linear scan. Apply is
 * meant to run once per tick after the market moves: it fills pending orders and moves stops, then
 * sends orders whose stop loss or take profit was hit to history through MoveToHistory, the only
 * path out of the live list.
 */
#include "orderbook.h"

#include <cmath>
#include <cstdio>

namespace simterm {

// A static const double member cannot take its value inside the class, so it is defined here.
const double OrderBook::kMaxLots = 100.0;

namespace {

const double kContract = 100000.0;  // units of one lot
// Price tolerance: two prices within 1e-9 count as equal in every comparison below.
const double kEps = 1e-9;

// Rounds half up to cents, e.g. 3.456 -> floor(345.6 + 0.5) / 100 = 3.46.
double RoundMoney(double value)
{
    return std::floor(value * 100.0 + 0.5) / 100.0;
}

} // namespace

const char* TypeText(OrderType type)
{
    switch (type) {
    case OrderType::Buy: return "Buy";
    case OrderType::Sell: return "Sell";
    case OrderType::BuyStop: return "Buy Stop";
    case OrderType::BuyLimit: return "Buy Limit";
    case OrderType::SellStop: return "Sell Stop";
    case OrderType::SellLimit: return "Sell Limit";
    }
    // Reached only for a value outside the enumerators, since every enumerator returns above.
    return "?";
}

bool IsMarket(OrderType type)
{
    return type == OrderType::Buy || type == OrderType::Sell;
}

bool IsBuySide(OrderType type)
{
    return type == OrderType::Buy || type == OrderType::BuyStop || type == OrderType::BuyLimit;
}

// Exact, case-sensitive match; on no match the type argument is left as it was.
bool PendingTypeFromWord(const std::string& word, OrderType& type)
{
    static const struct { const char* word; OrderType type; } words[] = {
        {"BUYSTOP", OrderType::BuyStop}, {"BUYLIMIT", OrderType::BuyLimit},
        {"SELLSTOP", OrderType::SellStop}, {"SELLLIMIT", OrderType::SellLimit},
    };
    for (const auto& w : words)
        if (word == w.word) {
            type = w.type;
            return true;
        }
    return false;
}

int OrderBook::MarketCount() const
{
    int n = 0;
    // The bool from IsMarket adds 0 or 1, so only Buy and Sell orders are counted.
    for (const Order& o : live_)
        n += IsMarket(o.type);
    return n;
}

// The pointer goes into live_, so any Place, Close or Apply that changes the vector may leave it
// dangling.
const Order* OrderBook::Find(int ticket) const
{
    for (const Order& o : live_)
        if (o.ticket == ticket)
            return &o;
    return nullptr;
}

double OrderBook::ClosePrice(const Order& order) const
{
    // A buy closes by selling at the bid and a sell closes at the ask. Buy-side pending types take
    // the bid here too.
    return IsBuySide(order.type) ? market_.Bid() : market_.Ask();
}

double OrderBook::Profit(const Order& order) const
{
    if (!IsMarket(order.type))
        return 0;
    const double diff = ClosePrice(order) - order.price;
    return RoundMoney((IsBuySide(order.type) ? diff : -diff) * order.lots * kContract);
}

int OrderBook::PipsFrom(const Order& order, double stop) const
{
    if (stop <= 0)
        return 0;
    // Rounded to the nearest whole pip: with a pip of 0.0001, price 1.10000 and stop 1.09800 give
    // 20.
    return int(std::floor(std::fabs(stop - order.price) / market_.Pip() + 0.5));
}

// Stops must lie on the losing (stop loss) and winning (take profit) side of
// the price they are measured from: the closing price for a market order,
// the trigger price for a pending one.
Outcome OrderBook::CheckStops(OrderType type, double ref, double sl, double tp) const
{
    const bool buy = IsBuySide(type);
    char why[160];
    // The tolerance makes a stop exactly at the reference price invalid; e.g. a Buy measured at
    // 1.10000 refuses a stop loss of 1.10000 and any higher one.
    if (sl > 0 && (buy ? sl > ref - kEps : sl < ref + kEps)) {
        std::snprintf(why, sizeof why, "Invalid stop loss %s for %s at %s", market_.PriceText(sl).c_str(),
                      TypeText(type), market_.PriceText(ref).c_str());
        return Outcome::Refused(why);
    }
    if (tp > 0 && (buy ? tp < ref + kEps : tp > ref - kEps)) {
        std::snprintf(why, sizeof why, "Invalid take profit %s for %s at %s", market_.PriceText(tp).c_str(),
                      TypeText(type), market_.PriceText(ref).c_str());
        return Outcome::Refused(why);
    }
    // The ticket 0 here only marks a pass; callers read ok alone.
    return Outcome::Fine(0);
}

Outcome OrderBook::Place(const OrderRequest& rq)
{
    // The limit counts live orders, pending ones included; closed orders in history do not count.
    if (int(live_.size()) >= kMaxOrders)
        return Outcome::Refused("Too many orders: close some first");
    // The tolerance lets values such as 0.01 or 100 that carry tiny floating errors pass the
    // bounds.
    if (!std::isfinite(rq.lots) || rq.lots < 0.01 - kEps || rq.lots > kMaxLots + kEps)
        return Outcome::Refused("Invalid volume: 0.01 to 100 lots");

    Order o;
    o.type = rq.type;
    // Volume is rounded to hundredths of a lot, e.g. 0.126 becomes 0.13.
    o.lots = std::floor(rq.lots * 100.0 + 0.5) / 100.0;
    const bool buy = IsBuySide(rq.type);
    double ref;
    // A market order opens at the price the trader pays (ask for a buy) but its stops are checked
    // against the price it would close at (bid for a buy), so the spread counts against the stop
    // loss.
    if (IsMarket(rq.type)) {
        o.price = buy ? market_.Ask() : market_.Bid();
        ref = buy ? market_.Bid() : market_.Ask();
    } else {
        if (!std::isfinite(rq.pendingPrice) || rq.pendingPrice <= 0)
            return Outcome::Refused("Invalid pending price");
        o.price = market_.Round(rq.pendingPrice);
        ref = o.price;
        const double now = buy ? market_.Ask() : market_.Bid();
        // Buy Stop and Sell Limit trigger above the current price, Buy Limit and Sell Stop below
        // it. Buy types compare with the ask and sell types with the bid; e.g. with the ask at
        // 1.10000 a Buy Stop at 1.10000 is refused.
        const bool above = rq.type == OrderType::BuyStop || rq.type == OrderType::SellLimit;
        if (above ? o.price < now + kEps : o.price > now - kEps) {
            return Outcome::Refused(std::string("Invalid price for ") + TypeText(rq.type) + ": " +
                                    market_.PriceText(o.price) + (above ? " must be above " : " must be below ") +
                                    market_.PriceText(now));
        }
    }
    const double pip = market_.Pip();
    const double sign = buy ? 1.0 : -1.0;
    // A pip distance takes priority over a price; e.g. a Buy at 1.10000 with slPips 20 and a pip
    // of 0.0001 gets a stop loss at 1.09800. A non-positive or non-finite price gives 0, meaning
    // no stop.
    o.sl = rq.slPips > 0 ? market_.Round(o.price - sign * rq.slPips * pip)
                         : (std::isfinite(rq.slPrice) && rq.slPrice > 0 ? market_.Round(rq.slPrice) : 0);
    o.tp = rq.tpPips > 0 ? market_.Round(o.price + sign * rq.tpPips * pip)
                         : (std::isfinite(rq.tpPrice) && rq.tpPrice > 0 ? market_.Round(rq.tpPrice) : 0);
    Outcome stops = CheckStops(rq.type, ref, o.sl, o.tp);
    if (!stops.ok)
        return stops;
    o.comment = rq.comment;
    o.trailPips = rq.trailPips > 0 ? rq.trailPips : 0;
    o.breakevenPips = rq.breakevenPips > 0 ? rq.breakevenPips : 0;
    o.openTime = market_.TimeText();
    // The ticket is taken only after every check has passed, so refused requests leave no gaps in
    // the numbering.
    o.ticket = nextTicket_++;
    live_.push_back(o);
    return Outcome::Fine(o.ticket);
}

void OrderBook::MoveToHistory(size_t index, const std::string& reason)
{
    // The order is copied out before the erase because erase destroys the element and shifts the
    // later ones down by one; callers must not advance their index afterwards.
    Order o = live_[index];
    o.closeReason = reason;
    o.closeTime = market_.TimeText();
    // Pending orders leave with closePrice and profit still 0.
    if (IsMarket(o.type)) {
        o.closePrice = ClosePrice(o);
        o.profit = Profit(o);
    }
    live_.erase(live_.begin() + long(index));
    history_.push_back(o);
}

Outcome OrderBook::Close(int ticket, Order* closed)
{
    for (size_t i = 0; i < live_.size(); ++i) {
        if (live_[i].ticket != ticket)
            continue;
        // The reason is decided from the type before the order leaves live_; the optional
        // out-parameter gets a copy of the history entry.
        MoveToHistory(i, IsMarket(live_[i].type) ? "close" : "delete");
        if (closed)
            *closed = history_.back();
        return Outcome::Fine(ticket);
    }
    return Outcome::Refused("Order #" + std::to_string(ticket) + " not found");
}

Outcome OrderBook::Modify(const ModifyRequest& rq)
{
    for (Order& o : live_) {
        if (o.ticket != rq.ticket)
            continue;
        // Modify replaces the order's stops, comment, trailing and breakeven outright; a missing,
        // non-positive or non-finite stop clears it to 0 instead of keeping the old one.
        const double sl = std::isfinite(rq.sl) && rq.sl > 0 ? market_.Round(rq.sl) : 0;
        const double tp = std::isfinite(rq.tp) && rq.tp > 0 ? market_.Round(rq.tp) : 0;
        // As in Place: market orders are measured from their close price, pending ones from their
        // trigger price.
        const double ref = IsMarket(o.type) ? ClosePrice(o) : o.price;
        Outcome stops = CheckStops(o.type, ref, sl, tp);
        if (!stops.ok)
            return stops;
        o.sl = sl;
        o.tp = tp;
        o.comment = rq.comment;
        o.trailPips = rq.trailPips > 0 ? rq.trailPips : 0;
        o.breakevenPips = rq.breakevenPips > 0 ? rq.breakevenPips : 0;
        return Outcome::Fine(o.ticket);
    }
    return Outcome::Refused("Order #" + std::to_string(rq.ticket) + " not found");
}

TickChanges OrderBook::Apply()
{
    TickChanges changes;
    // Prices are read once, so every order in this pass sees the same tick.
    const double bid = market_.Bid(), ask = market_.Ask(), pip = market_.Pip();
    for (size_t i = 0; i < live_.size();) {
        Order& o = live_[i];
        if (!IsMarket(o.type)) {
            bool fill = false;
            switch (o.type) {
            // Buy orders fill on the ask and sell orders on the bid, with stops triggering as
            // price reaches them from the near side and limits from the far side.
            case OrderType::BuyStop: fill = ask >= o.price - kEps; break;
            case OrderType::BuyLimit: fill = ask <= o.price + kEps; break;
            case OrderType::SellStop: fill = bid <= o.price + kEps; break;
            case OrderType::SellLimit: fill = bid >= o.price - kEps; break;
            default: break;
            }
            if (!fill) {
                ++i;
                continue;
            }
            // A filled order keeps its trigger price as open price and falls through to the stop
            // checks below on this same tick.
            o.type = IsBuySide(o.type) ? OrderType::Buy : OrderType::Sell;
            o.openTime = market_.TimeText();
            changes.any = true;
        }
        const bool buy = o.type == OrderType::Buy;
        const double gain = buy ? bid - o.price : o.price - ask;  // in price units
        // Breakeven sets the stop loss to the open price once the gain reaches breakevenPips,
        // unless it already sits at or beyond the open price. Example: Buy at 1.10000,
        // breakevenPips 10, pip 0.0001, bid 1.10100 gives a stop loss of 1.10000.
        if (o.breakevenPips > 0 && gain >= o.breakevenPips * pip - kEps &&
            (o.sl <= 0 || (buy ? o.sl < o.price - kEps : o.sl > o.price + kEps))) {
            o.sl = o.price;
            changes.any = true;
        }
        // Trailing keeps the stop trailPips behind the close price and only ever tightens it.
        // Example: Buy, trailPips 15, bid 1.10200 gives 1.10050, which replaces a lower stop loss
        // but never a higher one.
        if (o.trailPips > 0 && gain >= o.trailPips * pip - kEps) {
            const double trail = market_.Round(buy ? bid - o.trailPips * pip : ask + o.trailPips * pip);
            if (o.sl <= 0 || (buy ? trail > o.sl + kEps : trail < o.sl - kEps)) {
                o.sl = trail;
                changes.any = true;
            }
        }
        const double closeAt = buy ? bid : ask;
        const char* reason = nullptr;
        // Stop loss is tested first, so if one tick crosses both levels the order is recorded as a
        // stop loss.
        if (o.sl > 0 && (buy ? closeAt <= o.sl + kEps : closeAt >= o.sl - kEps))
            reason = "stop loss";
        else if (o.tp > 0 && (buy ? closeAt >= o.tp - kEps : closeAt <= o.tp + kEps))
            reason = "take profit";
        if (reason) {
            MoveToHistory(i, reason);
            changes.closed.push_back(history_.back());
            changes.any = true;
            // i is not advanced because the erase moved the next order into slot i; o now refers
            // to that slot and is not used again.
            continue;
        }
        ++i;
    }
    return changes;
}

} // namespace simterm
