// The Closed list over a long backtest: the terminal closes tens of
// thousands of trades and the list is never emptied. Measured on one real
// console: the time to apply 1,000 ORCLOSE with N rows already in the list
// and the console's private memory there; then a refresh of its Open list
// (FLUSH + 1,000 ORDER) with the whole Closed list present, beside a second
// console's with none.
#pragma once
#include "table.h"

#include <functional>
#include <vector>

namespace bench {

class ExpertRun;

struct ClosedGrowthPlan {
    std::vector<int> levels; // rows in the list before each measure, ascending
    int batch = 1000;        // ORCLOSE per measured text
    int repeats = 5;         // measured texts at each level (median)
    int refreshes = 15;      // refreshes of each console, by turns (median)
};

// Seconds from the first byte of a refresh to its showing, < 0 on failure;
// serial makes each refresh's totals differ from the one before.
using RefreshProbe = std::function<double(ExpertRun& run, int serial)>;

void AddClosedGrowthRows(const ClosedGrowthPlan& plan, const RefreshProbe& refresh, std::vector<Row>& rows);

} // namespace bench
