// The benchmark command: runs the real BrevaneTester.exe through the real
// Ostrel.dll, as the expert advisor, and prints one table of figures, each
// beside its baseline measured in the same run.
//   brevane_bench [--runs R] [--memory REFRESHES] [--launches CALLS] [--load PER_THREAD]
//                 [--only FIGURES] [--quick]
// --quick cuts every count (a smoke run of the command itself); --only 5,7
// runs those figures alone (1 to 3 and b, texts back to back, come from the
// same runs of the console; 10 is the poll cost per tick, 11 the Closed
// list's growth).
#include "backtoback.h"
#include "boxdriver.h"
#include "closedgrowth.h"
#include "expertrun.h"
#include "loadsoak.h"
#include "loopback.h"
#include "pollcost.h"
#include "procstat.h"
#include "programs.h"
#include "stats.h"
#include "table.h"
#include "wait.h"
#include "windowread.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace bench;

namespace {

struct Options {
    int runs = 5;
    bool quick = false;
    int memoryRefreshes = 10000;
    int loadPerThread = 10000;
    int launches = 1000;
    std::string only; // figure numbers to run ("5,7"); empty for all
    bool Wants(const std::string& figure) const
    {
        return only.empty() || ("," + only + ",").find("," + figure + ",") != std::string::npos;
    }
    bool Wants(char figure) const { return Wants(std::string(1, figure)); }
};

// ---- one console run: round trip, refresh and idle ------------------------

struct RunFigures {
    double rtMedian = 0, rtP99 = 0, loopMedian = 0, loopP99 = 0;
    std::map<int, double> refresh, refreshLoop; // N -> median seconds
    std::map<int, double> refreshReply, refreshLag; // its trailing "|UPDOK"; that less the showing
    BackToBack backToBack;
    double idleConsole = -1, idleSelf = -1;     // percent of one core
};

// "+UPD" -> "|UPDOK" through the library and the console.
double ConsoleRoundTrip(ExpertRun& run) { return run.Exchange("+UPD", "|UPDOK"); }

// "+FLUSH" and n orders, all of them market orders so they land on the
// Open list; the profits are whole numbers whose sum differs per call.
std::string RefreshText(int n, int serial, std::string& total)
{
    std::string text = "+FLUSH";
    long long sum = 0;
    for (int i = 0; i < n; ++i) {
        long long profit = (i % 7) - 3 + (i == 0 ? 1000LL * serial + n : 0);
        sum += profit;
        text += "+ORDER~" + std::to_string(100000 + i) + "~2026.12.12 10:00~" + (i % 2 ? "Sell" : "Buy") +
                "~0.10~1.23450~1.22000~1.25000~0~0~" + std::to_string(profit);
    }
    total = std::to_string(sum);
    return text;
}

bool Shows(ExpertRun& run, int n, const std::string& total)
{
    return testkit::TextOf(run.openProfit) == total && testkit::TextOf(run.openCount) == std::to_string(n) &&
           ListCount(run.openList) == n;
}

// From the first byte sent to the last row and the totals shown (shown),
// and to the "|UPDOK" owed by the "+UPD" that ends the text (reply).
bool Refresh(ExpertRun& run, int n, int serial, double& shown, double& reply)
{
    std::string total;
    std::string text = RefreshText(n, serial, total) + "+UPD";
    ReplyClock clock(run, "|FLUSHOK|UPDOK");
    double start = Now();
    if (!run.Send(text)) return false;
    // The totals are written after the last row; their label changes last
    // but one (the count follows it), so it is polled until it shows.
    double limit = start + 60;
    while (testkit::TextOf(run.openProfit) != total)
        if (Now() > limit) return false;
    while (!Shows(run, n, total))
        if (Now() > limit) return false;
    shown = Now() - start;
    reply = clock.Arrived() - start;
    return reply >= 0;
}

bool OneRun(const Options& o, int serial, RunFigures& f, std::string& why)
{
    ExpertRun run;
    if (!run.Start(why)) return false;
    Loopback answering("|UPDOK"), silent("");
    if (!answering.Ok() || !silent.Ok()) {
        why = "loopback sockets failed";
        return false;
    }
    // Round trips, the console's and the plain ones interleaved in blocks so
    // that both see the same moments of the machine.
    std::vector<double> rt, loop;
    const int blocks = !o.Wants('1') ? -1 : o.quick ? 4 : 40, per = 50;
    for (int b = 0; b < blocks + 1; ++b) {
        for (int i = 0; i < per; ++i) {
            double a = ConsoleRoundTrip(run), c = answering.RoundTrip("+UPD");
            if (a < 0) {
                why = "round trip failed";
                return false;
            }
            if (b > 0) { // the first block warms up
                rt.push_back(a);
                loop.push_back(c);
            }
        }
    }
    if (!rt.empty()) {
        f.rtMedian = Median(rt);
        f.rtP99 = Percentile(rt, 0.99);
        f.loopMedian = Median(loop);
        f.loopP99 = Percentile(loop, 0.99);
    }

    for (int n : {10, 100, 1000}) {
        if (!o.Wants('2')) break;
        std::vector<double> times, transfers, replies, lags;
        const int reps = o.quick ? 3 : 15;
        for (int r = 0; r < reps + 1; ++r) {
            double t = 0, reply = 0;
            if (!Refresh(run, n, serial * 100 + r, t, reply)) {
                why = "refresh of " + std::to_string(n) + " failed";
                return false;
            }
            std::string total;
            double base = silent.Transfer(RefreshText(n, r, total) + "+UPD");
            if (r > 0) {
                times.push_back(t);
                transfers.push_back(base);
                replies.push_back(reply);
                lags.push_back(reply - t);
            }
        }
        f.refresh[n] = Median(times);
        f.refreshLoop[n] = Median(transfers);
        f.refreshReply[n] = Median(replies);
        f.refreshLag[n] = Median(lags);
    }

    if (o.Wants('b') && !MeasureBackToBack(run, o.quick, f.backToBack, why)) return false;

    // Idle: an open connection, no traffic; this process sleeps alongside.
    if (!o.Wants('3')) return true;
    const DWORD idleMs = o.quick ? 2000 : 10000;
    long long c0 = CpuMs(run.consoleUnix), s0 = CpuMs(0);
    Sleep(idleMs);
    long long c1 = CpuMs(run.consoleUnix), s1 = CpuMs(0);
    if (c0 >= 0 && c1 >= 0) f.idleConsole = 100.0 * double(c1 - c0) / idleMs;
    if (s0 >= 0 && s1 >= 0) f.idleSelf = 100.0 * double(s1 - s0) / idleMs;
    return true;
}

// ---- memory over many refreshes ------------------------------------------

struct MemoryFigures {
    long long afterFirst = -1, afterAll = -1;
    int refreshes = 0;
};

bool Memory(const Options& o, MemoryFigures& m, std::string& why)
{
    ExpertRun run;
    if (!run.Start(why)) return false;
    const int first = 100, all = o.memoryRefreshes;
    std::string total;
    for (int r = 1; r <= all; ++r) {
        // A trailing "+UPD" paces the refreshes: its answer comes once the
        // dispatcher has applied every order before it.
        std::string text = RefreshText(100, r, total) + "+UPD";
        if (!run.Send(text) || !run.Await("|UPDOK")) {
            why = "refresh " + std::to_string(r) + " got no answer";
            return false;
        }
        if (r == first || r == all) {
            double limit = Now() + 60;
            while (!Shows(run, 100, total))
                if (Now() > limit) {
                    why = "refresh " + std::to_string(r) + " not shown";
                    return false;
                }
            Sleep(500);
            (r == first ? m.afterFirst : m.afterAll) = PrivateKb(run.consoleUnix);
        }
    }
    m.refreshes = all;
    return true;
}

// ---- launching ------------------------------------------------------------

struct LaunchFigures {
    int before = -1, after = -1, calls = 0;
    int failedStarts = 0; // calls that showed the library's failure box
    double perCall = 0;
};

// Presses OK at the library's failure box ("Title") of this process while
// the launches run, so that a failed start is counted and does not wait
// for a user; keeps the first box's text.
class FailureBoxWatch {
public:
    FailureBoxWatch()
        : thread_([this] {
              while (!done_) {
                  if (testkit::BoxIsOpen("Title", testkit::ThisProcess())) {
                      testkit::Box box = testkit::DismissBox("Title", testkit::ThisProcess(), 5000);
                      std::lock_guard<std::mutex> hold(lock_);
                      if (text_.empty()) text_ = box.text;
                  }
                  Sleep(50);
              }
          })
    {
    }
    ~FailureBoxWatch()
    {
        done_ = true;
        thread_.join();
    }
    std::string Text()
    {
        std::lock_guard<std::mutex> hold(lock_);
        return text_;
    }

private:
    std::atomic<bool> done_{false};
    std::mutex lock_;
    std::string text_;
    std::thread thread_;
};

bool Launching(const Options& o, LaunchFigures& l, std::string& why)
{
    OstrelApi dll;
    why = dll.Load();
    if (!why.empty()) return false;
    const std::string quick = testkit::ProgramFolder() + "\\soak_quick.exe";
    DWORD self = GetCurrentProcessId();
    auto settle = [&] {
        return testkit::WaitUntil([&] { return testkit::ChildProcesses(self, "soak_quick.exe").empty(); }, 60000);
    };
    FailureBoxWatch boxes;
    auto failed = [&](const std::string& what, int call) {
        why = what + " at call " + std::to_string(call + 1);
        return false;
    };
    for (int i = 0; i < 3; ++i)
        if (dll.runProcessWait(quick.c_str(), i) != 0) return failed("runProcessWait failed", i);
    if (!settle()) return failed("started programs do not end", 2);
    l.before = OpenHandleCount();
    l.calls = o.launches;
    double start = Now();
    for (int i = 0; i < l.calls; ++i) {
        // A start Wine fails now and then (the new process cannot map its
        // shared page) is counted: its handles must not stay either.
        if (dll.runProcess(quick.c_str(), i) != 0) ++l.failedStarts;
        // Started programs are let end in batches, so that no more than a
        // few dozen run at once.
        if ((i % 25 == 24 || i == l.calls - 1) && !settle()) return failed("started programs do not end", i);
    }
    l.perCall = (Now() - start) / l.calls;
    l.after = OpenHandleCount();
    if (l.failedStarts == l.calls) return failed("every start failed: " + boxes.Text(), l.calls - 1);
    return true;
}

double MedianOf(const std::vector<RunFigures>& runs, const std::function<double(const RunFigures&)>& get)
{
    std::vector<double> v;
    for (const RunFigures& r : runs) v.push_back(get(r));
    return Median(v);
}

// Texts back to back, each beside its lone counterpart of the same runs.
void AddBackToBackRows(const std::vector<RunFigures>& runs, std::vector<Row>& rows)
{
    auto median = [&](double BackToBack::*field) {
        return MedianOf(runs, [&](const RunFigures& f) { return f.backToBack.*field; });
    };
    struct Pair {
        const char* figure;
        double BackToBack::*value;
        double BackToBack::*lone;
        const char* loneName;
    };
    const Pair pairs[] = {
        {"b replies back to back CLOSED+UPD->UPDOK, median (ms)", &BackToBack::pairReply, &BackToBack::loneReply,
         "lone UPD->UPDOK "},
        {"b replies back to back CLOSED+UPD->UPDOK, p90 (ms)", &BackToBack::pairReplyP90,
         &BackToBack::loneReplyP90, "lone UPD->UPDOK "},
        {"b command right after a reply, Play->PAUSE, median (ms)", &BackToBack::afterReply,
         &BackToBack::loneCommand, "reply acknowledged "},
        {"b command right after a reply, Play->PAUSE, p90 (ms)", &BackToBack::afterReplyP90,
         &BackToBack::loneCommandP90, "reply acknowledged "},
    };
    for (const Pair& p : pairs) {
        double v = median(p.value), lone = median(p.lone);
        rows.push_back({p.figure, Fixed(v * 1e3), p.loneName + Fixed(lone * 1e3), "ratio <= 1.5",
                        Met(v <= 1.5 * lone) + " (" + Fixed(v / lone, 2) + ")"});
    }
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--quick")) o.quick = true, o.runs = 2, o.memoryRefreshes = 300, o.launches = 50,
                                                    o.loadPerThread = 500;
        else if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) o.runs = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--memory") && i + 1 < argc) o.memoryRefreshes = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--launches") && i + 1 < argc) o.launches = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--load") && i + 1 < argc) o.loadPerThread = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--only") && i + 1 < argc) o.only = argv[++i];
    }
    std::vector<Row> rows;
    std::vector<RunFigures> runs;
    std::string why;
    const bool ran = o.Wants('1') || o.Wants('2') || o.Wants('3') || o.Wants('b');
    for (int r = 0; ran && r < o.runs; ++r) {
        RunFigures f;
        if (!OneRun(o, r + 1, f, why)) {
            std::fprintf(stderr, "run %d: %s\n", r + 1, why.c_str());
            return 1;
        }
        if (o.Wants('1') || o.Wants('2') || o.Wants('3'))
            std::fprintf(stderr,
                         "run %d: round trip %.3f ms (loopback %.3f), refresh 1000 %.2f ms (UPDOK %.2f), idle %.2f%%\n",
                         r + 1, f.rtMedian * 1e3, f.loopMedian * 1e3, f.refresh[1000] * 1e3,
                         f.refreshReply[1000] * 1e3, f.idleConsole);
        if (o.Wants('b')) PrintRun(r + 1, f.backToBack);
        runs.push_back(f);
    }
    if (ran) {
        double rtMed = MedianOf(runs, [](const RunFigures& f) { return f.rtMedian; });
        double rtP99 = MedianOf(runs, [](const RunFigures& f) { return f.rtP99; });
        double lpMed = MedianOf(runs, [](const RunFigures& f) { return f.loopMedian; });
        double lpP99 = MedianOf(runs, [](const RunFigures& f) { return f.loopP99; });
        if (o.Wants('1')) {
            rows.push_back({"1 round trip UPD->UPDOK, median (ms)", Fixed(rtMed * 1e3),
                            "loopback " + Fixed(lpMed * 1e3), "ratio <= 2",
                            Met(rtMed <= 2 * lpMed) + " (" + Fixed(rtMed / lpMed, 2) + ")"});
            rows.push_back({"1 round trip UPD->UPDOK, p99 (ms)", Fixed(rtP99 * 1e3), "loopback " + Fixed(lpP99 * 1e3),
                            "ratio <= 2", Met(rtP99 <= 2 * lpP99) + " (" + Fixed(rtP99 / lpP99, 2) + ")"});
        }
        for (int count : {10, 100, 1000}) {
            if (!o.Wants('2')) break;
            double v = MedianOf(runs, [&](const RunFigures& f) { return f.refresh.at(count); });
            double b = MedianOf(runs, [&](const RunFigures& f) { return f.refreshLoop.at(count); });
            rows.push_back({"2 refresh FLUSH + " + std::to_string(count) + " ORDER + UPD, median (ms)",
                            Fixed(v * 1e3, 2), "loopback transfer " + Fixed(b * 1e3, 2),
                            count == 1000 ? "<= 16 ms" : "-", count == 1000 ? Met(v <= 0.016) : "-"});
            double reply = MedianOf(runs, [&](const RunFigures& f) { return f.refreshReply.at(count); });
            double lag = MedianOf(runs, [&](const RunFigures& f) { return f.refreshLag.at(count); });
            rows.push_back({"2 refresh FLUSH + " + std::to_string(count) + " ORDER + UPD, to its UPDOK (ms)",
                            Fixed(reply * 1e3, 2),
                            "list shown " + Fixed(v * 1e3, 2), "<= shown + 2 ms",
                            Met(lag <= 0.002) + " (" + (lag >= 0 ? "+" : "") + Fixed(lag * 1e3, 2) + ")"});
        }
        double idle = MedianOf(runs, [](const RunFigures& f) { return f.idleConsole; });
        double idleSelf = MedianOf(runs, [](const RunFigures& f) { return f.idleSelf; });
        if (o.Wants('b')) AddBackToBackRows(runs, rows);
        if (o.Wants('3'))
            rows.push_back({"3 idle CPU of the console (% of a core)", Fixed(idle, 2),
                            "sleeping benchmark " + Fixed(idleSelf, 2), "< 1%", Met(idle < 1.0)});
    }

    MemoryFigures m;
    if (o.Wants('4') && !Memory(o, m, why))
        rows.push_back({"4 private memory over refreshes of 100", "failed: " + why, "-", "growth <= 1024 KB", "NO"});
    else if (o.Wants('4'))
        rows.push_back({"4 private memory after " + std::to_string(m.refreshes) + " refreshes of 100 (KB)",
                        std::to_string(m.afterAll), "after 100: " + std::to_string(m.afterFirst),
                        "growth <= 1024 KB",
                        Met(m.afterAll - m.afterFirst <= 1024) + " (" + std::to_string(m.afterAll - m.afterFirst) +
                            ")"});

    LoadFigures load;
    if (o.Wants('5') && !CommandsUnderLoad(o.loadPerThread, load, why))
        rows.push_back({"5 commands under load", "failed: " + why, "-", "0 / 0 / 0", "NO"});
    else if (o.Wants('5'))
        rows.push_back({"5 commands under load: 3 threads x " + std::to_string(load.perThread) + ", bad/lost/extra",
                        std::to_string(load.bad) + " / " + std::to_string(load.lost) + " / " +
                            std::to_string(load.extra),
                        std::to_string(load.received) + " received in " + Fixed(load.seconds, 1) + " s",
                        "0 / 0 / 0", Met(load.Whole())});

    LaunchFigures l;
    if (o.Wants('7') && !Launching(o, l, why))
        rows.push_back({"7 handles after runProcess calls", "failed: " + why, "-", "flat", "NO"});
    else if (o.Wants('7'))
        rows.push_back({"7 handles after " + std::to_string(l.calls) + " runProcess calls", std::to_string(l.after),
                        "before: " + std::to_string(l.before) + ", " + Fixed(l.perCall * 1e3, 1) + " ms a call" +
                            (l.failedStarts ? ", " + std::to_string(l.failedStarts) + " starts failed" : ""),
                        "flat", Met(l.after <= l.before + 2)});
    if (o.Wants("10")) AddPollCostRows(o.quick ? 40 : 400, 100, rows);
    if (o.Wants("11")) {
        ClosedGrowthPlan plan;
        plan.levels = o.quick ? std::vector<int>{2000, 5000, 10000} : std::vector<int>{10000, 50000, 100000};
        if (o.quick) plan.repeats = 2, plan.refreshes = 2;
        AddClosedGrowthRows(plan, [](ExpertRun& run, int serial) {
            double shown = -1, reply = -1;
            return Refresh(run, 1000, serial, shown, reply) ? shown : -1;
        }, rows);
    }
    if (ran)
        std::printf("medians of %d runs (round trip: %d samples a run; refresh: %d a size; back to back: %d replies,"
                    " %d commands a run)\n",
                    o.runs, o.quick ? 200 : 2000, o.quick ? 3 : 15, o.quick ? 20 : 100, o.quick ? 10 : 50);
    Print(rows);
    return 0;
}
