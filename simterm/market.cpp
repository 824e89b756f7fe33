#include "market.h"

#include <cmath>
#include <cstdio>

namespace simterm {

namespace {

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void CivilFromDays(int64_t z, int& y, int& m, int& d)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yoe + era * 400 + (m <= 2));
}

// Spreads nearby seeds apart (a 32-bit finaliser), so seeds 5 and 6 walk
// differently from the first tick on.
uint32_t Mix(uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x ? x : 0x9E3779B9u;
}

const int64_t kStartDay = 19724;        // 2024-01-02
const int64_t kStartSecond = 8 * 3600;  // 08:00

} // namespace

Market::Market(const MarketSettings& settings)
    : settings_(settings), bid_(0), seconds_(0), state_(Mix(settings.seed))
{
    bid_ = Round(settings_.startBid);
}

uint32_t Market::NextRandom()
{
    // xorshift32: small, and the same sequence on every build.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

void Market::Step()
{
    seconds_ += settings_.secondsPerTick;
    if (settings_.stepPips <= 0)
        return;
    const double unit = (int(NextRandom() % 2001) - 1000) / 1000.0;
    double bid = Round(bid_ + unit * settings_.stepPips * settings_.pip);
    // A price never walks down to nothing: it turns back at ten pips.
    if (bid < 10 * settings_.pip)
        bid = Round(bid_ + std::fabs(unit) * settings_.stepPips * settings_.pip);
    bid_ = bid;
}

void Market::SetBid(double bid)
{
    bid_ = Round(bid);
}

double Market::Round(double price) const
{
    const double scale = std::pow(10.0, settings_.digits);
    return std::floor(price * scale + 0.5) / scale;
}

std::string Market::PriceText(double price) const
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", settings_.digits, Round(price));
    return buf;
}

std::string Market::TimeText() const
{
    const int64_t total = kStartSecond + seconds_;
    int64_t days = kStartDay + total / 86400;
    int64_t rest = total % 86400;
    int y, m, d;
    CivilFromDays(days, y, m, d);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d.%02d.%02d %02d:%02d", y, m, d, int(rest / 3600), int(rest / 60 % 60));
    return buf;
}

} // namespace simterm
