// The expert advisor's orders for one symbol: market orders (Buy, Sell) and
// pending ones (Buy Stop, Buy Limit, Sell Stop, Sell Limit), with stop loss,
// take profit, trailing stop and breakeven. Every request is checked as a
// broker would and refused with a reason; ticks apply the stops and fill
// pending orders.
#pragma once
#include "market.h"

#include <string>
#include <vector>

namespace simterm {

enum class OrderType { Buy, Sell, BuyStop, BuyLimit, SellStop, SellLimit };

// "Buy", "Sell", "Buy Stop", ... as the terminal names them.
const char* TypeText(OrderType type);
bool IsMarket(OrderType type);
bool IsBuySide(OrderType type);
// "BUYSTOP", "SELLLIMIT", ... as the console's pending command names them.
bool PendingTypeFromWord(const std::string& word, OrderType& type);

struct Order {
    int ticket = 0;
    OrderType type = OrderType::Buy;
    double lots = 0;
    double price = 0;       // open price, or the trigger price while pending
    double sl = 0;          // 0: none
    double tp = 0;          // 0: none
    std::string comment;    // empty: none
    int trailPips = 0;      // 0: none
    int breakevenPips = 0;  // 0: none
    std::string openTime;
    // Filled when the order leaves the book.
    double closePrice = 0;
    std::string closeTime;
    double profit = 0;
    std::string closeReason;  // "close", "delete", "stop loss", "take profit"
};

// What the console asks for when it places an order; prices and pip
// distances side by side, as the order dialog sends them.
struct OrderRequest {
    OrderType type = OrderType::Buy;
    double lots = 0;
    double slPrice = 0;
    double tpPrice = 0;
    int slPips = 0;
    int tpPips = 0;
    double pendingPrice = 0;  // pending orders only
    std::string comment;
    int breakevenPips = 0;
    int trailPips = 0;
};

struct ModifyRequest {
    int ticket = 0;
    double sl = 0;
    double tp = 0;
    std::string comment;
    int trailPips = 0;
    int breakevenPips = 0;
};

// Result of a request: ok, or the reason it was refused.
struct Outcome {
    bool ok = false;
    std::string reason;
    int ticket = 0;
    static Outcome Fine(int ticket) { return {true, std::string(), ticket}; }
    static Outcome Refused(const std::string& why) { return {false, why, 0}; }
};

// What one tick changed.
struct TickChanges {
    bool any = false;          // something to report (fills, closes, moved stops)
    std::vector<Order> closed; // orders that left the book on this tick
};

class OrderBook {
public:
    static const int kMaxOrders = 50;
    static const double kMaxLots;

    explicit OrderBook(Market& market) : market_(market) {}

    Outcome Place(const OrderRequest& request);
    // Closes a market order at the current price, or deletes a pending one.
    Outcome Close(int ticket, Order* closed = nullptr);
    Outcome Modify(const ModifyRequest& request);
    // Applies fills, breakeven, trailing stops, stop loss and take profit at
    // the market's current prices.
    TickChanges Apply();

    const Order* Find(int ticket) const;
    const std::vector<Order>& Live() const { return live_; }
    const std::vector<Order>& History() const { return history_; }
    int MarketCount() const;

    // Current profit of an order in account money (two decimals);
    // 0 for a pending order.
    double Profit(const Order& order) const;
    // Distance of a stop price from the order's price in whole pips (0: none).
    int PipsFrom(const Order& order, double stop) const;

private:
    Outcome CheckStops(OrderType type, double price, double sl, double tp) const;
    double ClosePrice(const Order& order) const;
    void MoveToHistory(size_t index, const std::string& reason);

    Market& market_;
    std::vector<Order> live_;
    std::vector<Order> history_;
    int nextTicket_ = 1;
};

} // namespace simterm
