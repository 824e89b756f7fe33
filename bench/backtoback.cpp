#include "backtoback.h"

#include "expertrun.h"
#include "loopback.h"
#include "stats.h"

#include <cstdio>

namespace bench {

namespace {

// Round trips before each press: a backtest keeps the connection busy, and
// after a pause a peer acknowledges the next few segments at once.
const int kBusyTrips = 5;

// A text the console ignores (the library's greeting): it carries the
// acknowledgement of the console's last reply, and asks for nothing back.
const char kIgnored[] = "+Connected!! Your IP is 127.0.0.1 -- 0\r\n";

// Samples in seconds, each kind beside its baseline taken at the same moments.
struct BackToBackSamples {
    std::vector<double> loneReply;   // "+UPD" -> "|UPDOK"
    std::vector<double> pairReply;   // "+CLOSED+UPD" -> "|COK|UPDOK", until the second reply
    std::vector<double> loneCommand; // Play/Pause pressed with every reply acknowledged -> "|PAUSE"
    std::vector<double> afterReply;  // pressed as soon as a reply has arrived -> "|PAUSE"
};

// Seconds from the press of Play/Pause until "|PAUSE" is back; -1 when the
// console does not answer.
double PressPlay(ExpertRun& run)
{
    double start = Now();
    DWORD_PTR r;
    if (!SendMessageTimeoutA(run.play, BM_CLICK, 0, 0, SMTO_NORMAL, 30000, &r)) return -1;
    if (!run.Await("|PAUSE")) return -1;
    return Now() - start;
}

// Both interleave their lone and back-to-back samples, so that both see the
// same moments of the machine. False with why when the console stops answering.
bool RepliesBackToBack(ExpertRun& run, int samples, BackToBackSamples& s, std::string& why)
{
    for (int i = 0; i < samples + 1; ++i) { // the first pair warms up
        double lone = run.Exchange("+UPD", "|UPDOK");
        double pair = run.Exchange("+CLOSED+UPD", "|COK|UPDOK");
        if (lone < 0 || pair < 0) {
            why = "replies back to back: no answer";
            return false;
        }
        if (i == 0) continue;
        s.loneReply.push_back(lone);
        s.pairReply.push_back(pair);
    }
    return true;
}

bool CommandsBackToBack(ExpertRun& run, int samples, BackToBackSamples& s, std::string& why)
{
    auto busy = [&] {
        for (int i = 0; i < kBusyTrips; ++i)
            if (run.Exchange("+UPD", "|UPDOK") < 0) return false;
        return true;
    };
    for (int i = 0; i < samples; ++i) {
        // The last reply acknowledged before the press, then not.
        double lone = busy() && run.Send(kIgnored) ? PressPlay(run) : -1;
        double after = busy() ? PressPlay(run) : -1;
        if (lone < 0 || after < 0) {
            why = "commands back to back: no answer";
            return false;
        }
        s.loneCommand.push_back(lone);
        s.afterReply.push_back(after);
    }
    return true;
}

void Sum(const std::vector<double>& samples, double& median, double& p90)
{
    median = Median(samples);
    p90 = Percentile(samples, 0.9);
}

} // namespace

bool MeasureBackToBack(ExpertRun& run, bool quick, BackToBack& f, std::string& why)
{
    BackToBackSamples s;
    if (!RepliesBackToBack(run, quick ? 20 : 100, s, why) || !CommandsBackToBack(run, quick ? 10 : 50, s, why))
        return false;
    Sum(s.loneReply, f.loneReply, f.loneReplyP90);
    Sum(s.pairReply, f.pairReply, f.pairReplyP90);
    Sum(s.loneCommand, f.loneCommand, f.loneCommandP90);
    Sum(s.afterReply, f.afterReply, f.afterReplyP90);
    return true;
}

void PrintRun(int run, const BackToBack& f)
{
    std::fprintf(stderr,
                 "run %d back to back, median/p90: replies %.3f/%.3f ms (lone %.3f/%.3f), command after a reply"
                 " %.3f/%.3f ms (acknowledged %.3f/%.3f)\n",
                 run, f.pairReply * 1e3, f.pairReplyP90 * 1e3, f.loneReply * 1e3, f.loneReplyP90 * 1e3,
                 f.afterReply * 1e3, f.afterReplyP90 * 1e3, f.loneCommand * 1e3, f.loneCommandP90 * 1e3);
}

ReplyClock::ReplyClock(ExpertRun& run, const std::string& reply)
    : thread_([this, &run, reply] {
          if (run.Await(reply)) arrived_ = Now();
      })
{
}

ReplyClock::~ReplyClock()
{
    if (thread_.joinable()) thread_.join();
}

double ReplyClock::Arrived()
{
    if (thread_.joinable()) thread_.join();
    return arrived_;
}

} // namespace bench
