// The benchmark's one table: each figure a row beside its same-run baseline,
// its goal and whether the goal was met.
#pragma once
#include <string>
#include <vector>

namespace bench {

struct Row {
    std::string figure, value, baseline, goal, verdict;
};

// Prints the rows as one Markdown table, columns padded to their widest cell.
void Print(const std::vector<Row>& rows);

// v with that many digits after the point.
std::string Fixed(double v, int digits = 3);

std::string Met(bool ok);

} // namespace bench
