#include "pollcost.h"

#include "byturns.h"
#include "expertrun.h"
#include "loopback.h"

#include <cstring>
#include <string>

namespace bench {

namespace {

struct PollCost {
    ByTurnsMedians seconds; // a call: a the library's, b the bare recv's
    long long arrived = 0;  // polls that found something (the idle console sent it)
};

bool MeasurePollCost(int blocks, int perBlock, PollCost& cost, std::string& why)
{
    ExpertRun run;
    if (!run.Start(why)) return false;
    SOCKET sock = static_cast<SOCKET>(static_cast<intptr_t>(run.conn));
    static char buf[20000];
    auto library = [&] {
        double start = Now();
        for (int i = 0; i < perBlock; ++i)
            if (std::strcmp(run.dll.mt4Recv(run.conn), "block") != 0) ++cost.arrived;
        return (Now() - start) / perBlock;
    };
    // The same receive the library makes, without the library around it.
    auto bare = [&] {
        double start = Now();
        for (int i = 0; i < perBlock; ++i)
            if (recv(sock, buf, sizeof buf - 1, 0) != SOCKET_ERROR || WSAGetLastError() != WSAEWOULDBLOCK)
                ++cost.arrived;
        return (Now() - start) / perBlock;
    };
    // Short blocks, so that the ratio is taken over moments close together.
    return ByTurns(blocks, library, bare, cost.seconds);
}

} // namespace

void AddPollCostRows(int blocks, int perBlock, std::vector<Row>& rows)
{
    const std::string figure = "10 poll cost: mt4Recv with nothing waiting, per call (us)";
    PollCost c;
    std::string why;
    if (!MeasurePollCost(blocks, perBlock, c, why)) {
        rows.push_back({figure, "failed: " + why, "-", "ratio <= 1.1", "NO"});
        return;
    }
    double ratio = c.seconds.ratio;
    std::string baseline = "bare recv " + Fixed(c.seconds.b * 1e6, 2);
    if (c.arrived) baseline += ", " + std::to_string(c.arrived) + " polls found data";
    rows.push_back({figure, Fixed(c.seconds.a * 1e6, 2), baseline, "ratio <= 1.1",
                    Met(ratio <= 1.1 && c.arrived == 0) + " (" + Fixed(ratio, 2) + ")"});
}

} // namespace bench
