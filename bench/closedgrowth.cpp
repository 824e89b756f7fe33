#include "closedgrowth.h"

#include "byturns.h"
#include "expertrun.h"
#include "loopback.h"
#include "procstat.h"
#include "stats.h"
#include "trader.h"

#include <commctrl.h>

#include <string>

namespace bench {

namespace {

struct ClosedPage {
    HWND list = nullptr, count = nullptr, profit = nullptr;
};

bool FindClosedPage(ExpertRun& run, ClosedPage& page)
{
    std::vector<HWND> marker = testkit::Controls(run.main, "Static", "Closed Orders:");
    HWND parent = marker.empty() ? nullptr : GetParent(marker.front());
    if (!parent) return false;
    std::vector<HWND> lists = testkit::Controls(parent, WC_LISTVIEWA);
    page.list = lists.empty() ? nullptr : lists.front();
    page.count = testkit::LabelRightOf(parent, "Closed Orders:");
    page.profit = testkit::LabelRightOf(parent, "Closed Orders Profit/Loss:");
    return page.list && page.count && page.profit;
}

// n closed market orders after the first rows; each closed with a profit of
// 1, so that the Closed totals read the row count.
std::string ClosedText(int first, int n)
{
    std::string text;
    text.reserve(size_t(n) * 90);
    for (int i = first; i < first + n; ++i)
        text += "+ORCLOSE~" + std::to_string(1000000 + i) + "~2026.12.12 10:00~" + (i % 2 ? "Sell" : "Buy") +
                "~0.10~1.23450~1.22000~1.25000~0~0~1";
    return text;
}

// True once the Closed list and both of its totals show rows rows. The
// profit is written last, so it is waited for first.
bool ShowsRows(const ClosedPage& page, int rows, double limit)
{
    const std::string want = std::to_string(rows);
    while (testkit::TextOf(page.profit) != want)
        if (Now() > limit) return false;
    while (testkit::TextOf(page.count) != want || ListCount(page.list) != rows)
        if (Now() > limit) return false;
    return true;
}

struct Level {
    int rows = 0;
    double apply = 0;  // seconds for one batch, median
    long long kb = -1; // private memory with rows in the list
};

struct Growth {
    std::vector<Level> levels;
    int rows = 0;           // in the list at the end
    ByTurnsMedians refresh; // seconds: a with the closed rows, b without
    int serial = 0;         // of the refreshes, so that each one's totals differ
};

// Fills the list level by level; at each, the memory and the batches' times.
bool Grow(ExpertRun& run, const ClosedGrowthPlan& plan, Growth& g, std::string& why)
{
    ClosedPage page;
    if (!FindClosedPage(run, page)) {
        why = "Closed page controls not found";
        return false;
    }
    int& rows = g.rows;
    for (int target : plan.levels) {
        // Filled in batches, each paced by the answer to a trailing "UPD".
        while (rows < target) {
            int n = std::min(plan.batch, target - rows);
            if (!run.Send(ClosedText(rows, n) + "+UPD") ||
                !run.Await("|UPDOK")) {
                why = "filling the Closed list stopped at " + std::to_string(rows) + " rows";
                return false;
            }
            rows += n;
        }
        if (!ShowsRows(page, rows, Now() + 120)) {
            why = std::to_string(rows) + " closed rows not shown";
            return false;
        }
        Level level;
        level.rows = rows;
        Sleep(500);
        level.kb = PrivateKb(run.consoleUnix);
        std::vector<double> times;
        for (int r = 0; r < plan.repeats; ++r) {
            std::string text = ClosedText(rows, plan.batch);
            double start = Now();
            if (!run.Send(text) || !ShowsRows(page, rows + plan.batch, start + 120)) {
                why = std::to_string(plan.batch) + " ORCLOSE at " + std::to_string(rows) + " rows not shown";
                return false;
            }
            times.push_back(Now() - start);
            rows += plan.batch;
        }
        level.apply = Median(times);
        g.levels.push_back(level);
    }
    return true;
}

bool Measure(const ClosedGrowthPlan& plan, const RefreshProbe& refresh, Growth& g, std::string& why)
{
    ExpertRun grown;
    if (!grown.Start(why) || !Grow(grown, plan, g, why)) return false;
    // The baseline: a second console with no closed rows, the two refreshed
    // by turns so that both see the same moments of a shared machine.
    ExpertRun plain;
    if (!plain.Start(why)) return false;
    auto withRows = [&] { return refresh(grown, ++g.serial); };
    auto withoutRows = [&] { return refresh(plain, ++g.serial); };
    if (!ByTurns(plan.refreshes, withRows, withoutRows, g.refresh)) {
        why = "refresh failed";
        return false;
    }
    return true;
}

// 100000 as "100,000".
std::string Thousands(int n)
{
    std::string s = std::to_string(n);
    for (int i = int(s.size()) - 3; i > 0; i -= 3) s.insert(size_t(i), ",");
    return s;
}

} // namespace

void AddClosedGrowthRows(const ClosedGrowthPlan& plan, const RefreshProbe& refresh, std::vector<Row>& rows)
{
    Growth g;
    std::string why;
    const std::string batch = Thousands(plan.batch);
    if (!Measure(plan, refresh, g, why) || g.levels.empty()) {
        rows.push_back({"11 Closed list growth", "failed: " + why, "-", "flat per row", "NO"});
        return;
    }
    const Level& first = g.levels.front();
    for (const Level& l : g.levels) {
        double perRow = l.apply / plan.batch;
        bool flat = l.apply <= 1.5 * first.apply;
        rows.push_back({"11 apply " + batch + " ORCLOSE at " + Thousands(l.rows) + " closed rows (ms)",
                        Fixed(l.apply * 1e3, 2), Fixed(perRow * 1e6, 2) + " us a row",
                        &l == &first ? "flat per row" : "<= 1.5 x at " + Thousands(first.rows),
                        &l == &first ? "-" : Met(flat) + " (" + Fixed(l.apply / first.apply, 2) + ")"});
    }
    // Memory: the growth per row between each pair of levels; linear when
    // the last step's growth per row is within half to twice the first's.
    for (size_t i = 0; i < g.levels.size(); ++i) {
        const Level& l = g.levels[i];
        std::string base = "-", verdict = "-";
        if (i > 0) {
            const Level& p = g.levels[i - 1];
            double perRow = double(l.kb - p.kb) * 1024 / (l.rows - p.rows);
            base = Fixed(perRow, 0) + " bytes a row since " + Thousands(p.rows);
            if (i > 1) {
                double firstStep = double(g.levels[1].kb - first.kb) * 1024 / (g.levels[1].rows - first.rows);
                bool linear = perRow >= 0.5 * firstStep && perRow <= 2 * firstStep;
                verdict = Met(linear) + " (" + Fixed(perRow / firstStep, 2) + ")";
            }
        }
        rows.push_back({"11 private memory at " + Thousands(l.rows) + " closed rows (KB)", std::to_string(l.kb), base,
                        i > 1 ? "linear" : "-", verdict});
    }
    rows.push_back({"11 refresh FLUSH + 1000 ORDER with " + Thousands(g.rows) + " closed rows, median (ms)",
                    Fixed(g.refresh.a * 1e3, 2), "a console without: " + Fixed(g.refresh.b * 1e3, 2),
                    "ratio <= 1.5", Met(g.refresh.ratio <= 1.5) + " (" + Fixed(g.refresh.ratio, 2) + ")"});
}

} // namespace bench
