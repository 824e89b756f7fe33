// Texts sent back to back on the console's connection: a second reply owed
// by the same text, a reply trailing a refresh, and the trader's command
// right after a reply. Each may wait for the acknowledgement of the text
// before it when the sending socket holds small segments back, which a lone
// round trip never shows.
#pragma once
#include <atomic>
#include <string>
#include <thread>

namespace bench {

class ExpertRun;

// Medians and 90th percentiles of one run's samples, in seconds.
struct BackToBack {
    double loneReply = 0, loneReplyP90 = 0, pairReply = 0, pairReplyP90 = 0;
    double loneCommand = 0, loneCommandP90 = 0, afterReply = 0, afterReplyP90 = 0;
};

// The samples of one console run (fewer with quick), summed up.
bool MeasureBackToBack(ExpertRun& run, bool quick, BackToBack& f, std::string& why);

// One line on stderr with the run's figures.
void PrintRun(int run, const BackToBack& f);

// Times the reply a text ends with, on a thread of its own, while the caller
// watches the window. Made just before the text goes out.
class ReplyClock {
public:
    ReplyClock(ExpertRun& run, const std::string& reply);
    ~ReplyClock();
    // The time (of Now()) at which the received stream ended with the reply;
    // -1 when it did not come. Waits for it.
    double Arrived();

private:
    std::atomic<double> arrived_{-1};
    std::thread thread_;
};

} // namespace bench
