// The expert advisor's side of a session, as one runs in the Strategy
// Tester: set up the listening socket, start the console, accept it, then
// poll the console's commands and answer them, move the price tick by tick,
// and close both sockets at the end.
#pragma once
#include "bridgeapi.h"
#include "eventlog.h"
#include "options.h"
#include "orderbook.h"
#include "protocol.h"
#include "script.h"

#include <atomic>
#include <string>
#include <vector>

namespace simterm {

// Exit codes of the terminal.
enum ExitCode {
    kExitOk = 0,
    kExitReplyFaults = 1,  // the console's replies did not match what was sent
    kExitUsage = 2,
    kExitLibrary = 3,      // the library or one of its exports is missing
    kExitSetup = 4,        // setupSocket failed
    kExitTester = 5,       // runTester failed
    kExitAccept = 6,       // acceptSocket failed
    kExitScript = 7,
};

class Expert {
public:
    Expert(const Options& options, EventLog& log, const BridgeApi& api);
    int Run(const std::vector<ScriptStep>& script);

private:
    int Start();
    void Session(const std::vector<ScriptStep>& script);
    void Drain();
    int Finish(int conn);
    void HoldIfStopping();
    bool StopWanted() const;

    void HandleChunk(const std::string& text);
    void HandleCommand(const std::string& command);
    void RunStep(const ScriptStep& step);
    void Tick();
    void AfterTick(const TickChanges& changes);
    void WaitInPause();
    void SetSpeed(int speed);

    // One mt4Send with every message in order.
    void Send(const std::vector<std::string>& messages);
    void Refuse(const std::string& reason);
    std::vector<std::string> Refresh() const;
    void ShowHud() const;

    void Watch();  // the watchdog thread: ends blocking waits on a stop

    Options opt_;
    EventLog& log_;
    const BridgeApi& api_;
    Market market_;
    OrderBook book_;
    ReplyTracker replies_;

    int listen_ = 0;
    int conn_ = 0;
    int speed_;
    bool hud_;
    bool closed_ = false;     // the console ended the connection
    long long ticks_ = 0;
    DWORD startTick_ = 0;
    DWORD nextTick_ = 0;
    // What the main thread is blocked in, for the watchdog.
    enum Wait { None, Accepting, Pausing };
    std::atomic<int> waiting_{None};
    std::atomic<bool> done_{false};
    std::atomic<bool> finished_{false};
    std::atomic<bool> stopping_{false};
};

} // namespace simterm
