// The simulated chart: one symbol whose bid moves by a seeded random walk,
// the ask a fixed spread above it, and a clock that advances one bar per
// tick. The same seed gives the same prices, so a run can be repeated.
#pragma once
#include <cstdint>
#include <string>

namespace simterm {

struct MarketSettings {
    std::string symbol = "EURUSD";
    std::string period = "M15";
    double startBid = 1.10000;
    double pip = 0.0001;       // price size of one pip
    int digits = 5;            // decimals of a price
    double spreadPips = 1.5;
    double stepPips = 2.0;     // largest move per tick; 0 freezes the price
    int secondsPerTick = 60;
    uint32_t seed = 1;
};

class Market {
public:
    explicit Market(const MarketSettings& settings = MarketSettings());

    const MarketSettings& Settings() const { return settings_; }
    double Bid() const { return bid_; }
    double Ask() const { return Round(bid_ + settings_.spreadPips * settings_.pip); }
    double Pip() const { return settings_.pip; }

    // One tick: the clock moves on and the bid makes one random step.
    void Step();
    // Puts the bid where a script wants it (rounded to the price's digits).
    void SetBid(double bid);

    // Time of the current tick as the terminal writes it: "2024.01.02 08:15".
    std::string TimeText() const;
    int64_t Seconds() const { return seconds_; }

    // A price rounded to the symbol's digits, and its text ("1.10250").
    double Round(double price) const;
    std::string PriceText(double price) const;

private:
    uint32_t NextRandom();

    MarketSettings settings_;
    double bid_;
    int64_t seconds_;   // since 2024.01.02 08:00
    uint32_t state_;
};

} // namespace simterm
