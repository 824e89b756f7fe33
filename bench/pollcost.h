// What an expert advisor pays on every tick of a backtest when nothing has
// come: one mt4Recv on its connection to the real console, beside a bare
// non-blocking recv on that same socket, in the same process and run.
#pragma once
#include "table.h"

#include <vector>

namespace bench {

// blocks of perBlock calls each, the two kinds taking turns; adds its row:
// the medians of the blocks a call, and the median of the pairs' ratios.
void AddPollCostRows(int blocks, int perBlock, std::vector<Row>& rows);

} // namespace bench
