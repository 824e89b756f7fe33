// Two measures taken by turns, each going first every other time, so that
// the two of a pair see the same moments of a shared machine.
#pragma once
#include "stats.h"

#include <functional>

namespace bench {

struct ByTurnsMedians {
    double a = 0, b = 0; // medians of each measure
    double ratio = 0;    // median of the pairs' a / b
};

// pairs pairs after one that warms up; each measure answers seconds, or < 0
// when it failed (then false).
inline bool ByTurns(int pairs, const std::function<double()>& a, const std::function<double()>& b, ByTurnsMedians& m)
{
    std::vector<double> as, bs, ratios;
    for (int p = 0; p <= pairs; ++p) {
        double x, y;
        if (p % 2) x = a(), y = b();
        else y = b(), x = a();
        if (x < 0 || y < 0) return false;
        if (p == 0) continue;
        as.push_back(x);
        bs.push_back(y);
        ratios.push_back(x / y);
    }
    m.a = Median(as);
    m.b = Median(bs);
    m.ratio = Median(ratios);
    return true;
}

} // namespace bench
