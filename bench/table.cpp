/*
 * Prints benchmark rows as a Markdown table: Print first widens each of the five columns to its
 * longest cell, then writes the header, a dash rule and the rows, each cell left-aligned and
 * padded to its column's width. Fixed and Met make the value and verdict cells.
 */
#include "table.h"

#include <algorithm>
#include <cstdio>

namespace bench {

void Print(const std::vector<Row>& rows)
{
    size_t w[5] = {6, 5, 8, 4, 3};
    for (const Row& r : rows) {
        const std::string* cells[5] = {&r.figure, &r.value, &r.baseline, &r.goal, &r.verdict};
        for (int i = 0; i < 5; ++i) w[i] = std::max(w[i], cells[i]->size());
    }
    auto line = [&](const std::string& a, const std::string& b, const std::string& c, const std::string& d,
                    const std::string& e) {
        std::printf("| %-*s | %-*s | %-*s | %-*s | %-*s |\n", int(w[0]), a.c_str(), int(w[1]), b.c_str(), int(w[2]),
                    c.c_str(), int(w[3]), d.c_str(), int(w[4]), e.c_str());
    };
    line("figure", "value", "baseline (same run)", "goal", "met");
    // Each dash run is two longer than its column, for the blank on either side of a cell; a width
    // of 6 gives 8 dashes.
    std::printf("|%s|%s|%s|%s|%s|\n", std::string(w[0] + 2, '-').c_str(), std::string(w[1] + 2, '-').c_str(),
                std::string(w[2] + 2, '-').c_str(), std::string(w[3] + 2, '-').c_str(),
                std::string(w[4] + 2, '-').c_str());
    for (const Row& r : rows) line(r.figure, r.value, r.baseline, r.goal, r.verdict);
    std::fflush(stdout);
}

std::string Fixed(double v, int digits)
{
    char b[64];
    // Fixed(2.5, 3) gives "2.500".
    std::snprintf(b, sizeof b, "%.*f", digits, v);
    return b;
}

std::string Met(bool ok) { return ok ? "yes" : "NO"; }

} // namespace bench
