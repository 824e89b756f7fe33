/*
 * Drives one session against the bridge library. Run starts a watchdog thread. Start opens the
 * listening socket and waits for the console. Session sends the opening messages, plays the
 * script, then polls for commands while ticking the market. Drain collects the replies still owed,
 * and Finish closes the sockets. Every change to the order book goes back as one batch through
 * Send, which also registers each message with the reply tracker. The watchdog shares waiting_,
 * stopping_ and finished_ with the main thread, so it can end the process while that thread is
 * stuck in a library call.
 */
#include "expert.h"

#include <winsock2.h>

#include <cstdio>
#include <thread>

namespace simterm {

namespace {

// A port nobody listens on right now: the system picks it for a socket of
// our own, which is closed again before the library binds the port.
int PickFreePort()
{
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET)
        return 0;
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    // Binding to port 0 lets the system choose a free port, which getsockname then reports; any
    // failure leaves the result 0.
    a.sin_port = 0;
    int port = 0;
    int len = sizeof a;
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    closesocket(s);
    return port;
}

// Formats a library call for the log: Call("setupSocket", "1234", "5") gives setupSocket(1234) =
// 5.
std::string Call(const char* name, const std::string& args, const std::string& result)
{
    return std::string(name) + "(" + args + ") = " + result;
}

// The library's text results may be null, and a null one is logged as "(null)" rather than read.
std::string Text(const char* p)
{
    return p ? std::string(p) : std::string("(null)");
}

} // namespace

Expert::Expert(const Options& options, EventLog& log, const BridgeApi& api)
    : opt_(options), log_(log), api_(api), market_(options.market), book_(market_), speed_(options.speed),
      hud_(options.hud)
{
}

bool Expert::StopWanted() const
{
    // A tick budget, a wall-clock budget counted from Run's start, and the presence of a stop file
    // each end the session; a limit of 0 turns either budget off. The unsigned DWORD subtraction
    // keeps the elapsed time right across a GetTickCount wrap.
    if (opt_.ticks > 0 && ticks_ >= opt_.ticks)
        return true;
    if (opt_.seconds > 0 && (GetTickCount() - startTick_) >= DWORD(opt_.seconds * 1000))
        return true;
    return !opt_.stopFile.empty() && GetFileAttributesA(opt_.stopFile.c_str()) != INVALID_FILE_ATTRIBUTES;
}

int Expert::Run(const std::vector<ScriptStep>& script)
{
    startTick_ = GetTickCount();
    // The watchdog starts before Start so that it can also end a stop that arrives while
    // acceptSocket is blocked.
    std::thread watchdog(&Expert::Watch, this);
    int code = Start();
    // Drain and Finish run only after a successful accept; the failing paths in Start close the
    // listening socket themselves.
    if (code == kExitOk) {
        Session(script);
        Drain();
        code = Finish(conn_);
    }
    // done_ must be set before the join, or Watch would never leave its loop.
    done_ = true;
    watchdog.join();
    return code;
}

int Expert::Start()
{
    int port = opt_.port;
    // Retries only when the port is picked here (opt_.port is 0) and setupSocket returns -2. A
    // fixed port, or any other result, is kept after one attempt, and after ten attempts the last
    // result stands.
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (opt_.port == 0)
            port = PickFreePort();
        listen_ = api_.setupSocket(port);
        log_.Call(Call("setupSocket", std::to_string(port), std::to_string(listen_)));
        if (listen_ > 0 || opt_.port != 0 || listen_ != -2)
            break;  // a picked port that was taken meanwhile is tried again
    }
    if (listen_ <= 0) {
        log_.Error("setupSocket failed with " + std::to_string(listen_) + " on port " + std::to_string(port));
        return kExitSetup;
    }
    log_.Note("listening on port " + std::to_string(port));
    if (opt_.startConsole) {
        const int r = api_.runTester(port);
        log_.Call(Call("runTester", std::to_string(port), std::to_string(r)));
        if (r != 0) {
            log_.Error("runTester could not start BrevaneTester.exe");
            api_.socketCleanup(0, listen_);
            return kExitTester;
        }
    } else {
        log_.Note("waiting for a client on port " + std::to_string(port));
    }
    // waiting_ marks the blocking accept for the watchdog, and HoldIfStopping parks this thread if
    // the watchdog is already ending the process when acceptSocket returns.
    waiting_ = Accepting;
    const int conn = api_.acceptSocket(listen_);
    HoldIfStopping();
    waiting_ = None;
    conn_ = conn;
    log_.Call(Call("acceptSocket", std::to_string(listen_), std::to_string(conn_)));
    if (conn_ <= 0) {
        log_.Error("acceptSocket failed");
        api_.socketCleanup(0, listen_);
        return kExitAccept;
    }
    return kExitOk;
}

void Expert::Session(const std::vector<ScriptStep>& script)
{
    // The console gets the symbol information, then the current orders, and SetSpeed schedules the
    // first tick, all before any script step or command.
    Send({MsgTheInfo(market_)});
    Send(Refresh());
    SetSpeed(speed_);
    for (const ScriptStep& step : script) {
        if (closed_ || StopWanted())
            return;
        RunStep(step);
    }
    // "block" from mt4Recv means nothing is waiting, and only then may a tick run and the loop
    // sleep 5 ms. Received text is handled and the loop reads again at once, so ticks wait until
    // the incoming queue is empty.
    while (!closed_ && !StopWanted()) {
        const std::string text = Text(api_.mt4Recv(conn_));
        if (text.empty()) {
            log_.Note("mt4Recv: the console closed the connection");
            closed_ = true;
        } else if (text.compare(0, 7, "|ERROR,") == 0) {
            log_.Received(text);
            log_.Error("mt4Recv failed: " + text);
            closed_ = true;
        } else if (text != "block") {
            log_.Received(text);
            HandleChunk(text);
            continue;  // more may be waiting
        }
        if (closed_)
            break;
        // Reading the unsigned difference as signed makes a tick due once the clock reaches
        // nextTick_, even across a wrap. With nextTick_ 1000, now 999 gives -1 (not yet) and now
        // 1000 gives 0 (due).
        if (int(GetTickCount() - nextTick_) >= 0) {
            nextTick_ = GetTickCount() + DWORD(TickInterval(speed_));
            Tick();
        }
        api_.mt4Sleep(5);
    }
}

void Expert::Drain()
{
    // Take in the replies still on their way, so the connection is closed
    // with nothing unread (which would reset it instead of closing it).
    const DWORD start = GetTickCount();
    // At most one second: a block with no replies owed ends at once, otherwise the loop sleeps 10
    // ms and asks again.
    while (!closed_ && GetTickCount() - start < 1000) {
        const std::string text = Text(api_.mt4Recv(conn_));
        if (text == "block") {
            if (replies_.Owed() == 0)
                return;
            api_.mt4Sleep(10);
            continue;
        }
        if (text.empty() || text.compare(0, 7, "|ERROR,") == 0)
            return;
        log_.Received(text);
        std::string problem;
        // Only replies are accounted for here; commands that arrive at the end are noted and never
        // carried out.
        for (const std::string& c : SplitCommands(text)) {
            const std::string key = SplitFields(c)[0];
            if (!ReplyTracker::IsReply(key))
                log_.Note("ignored at the end: " + c);
            else if (!replies_.Received(key, &problem))
                log_.Error(problem);
        }
    }
}

int Expert::Finish(int conn)
{
    // Both the main thread and the watchdog may call Finish; exchange lets only the first caller
    // log and clean up, and any later caller gets kExitOk.
    if (finished_.exchange(true))
        return kExitOk;
    // Pending orders are the live orders that are not market orders, so Live().size() minus
    // MarketCount().
    log_.Note("end after " + std::to_string(ticks_) + " ticks: " + std::to_string(book_.MarketCount()) +
              " open, " + std::to_string(book_.Live().size() - size_t(book_.MarketCount())) + " pending, " +
              std::to_string(book_.History().size()) + " closed; " + std::to_string(replies_.Owed()) +
              " replies owed, " + std::to_string(replies_.Faults()) + " reply faults");
    const int r = api_.socketCleanup(conn, listen_);
    log_.Call(Call("socketCleanup", std::to_string(conn) + ", " + std::to_string(listen_), std::to_string(r)));
    return replies_.Faults() ? kExitReplyFaults : kExitOk;
}

void Expert::HoldIfStopping()
{
    // The watchdog ends the process from its own thread; the library call
    // that it interrupted must not carry on meanwhile.
    while (stopping_)
        Sleep(1000);
}

void Expert::Watch()
{
    // Polls every 50 ms and acts only while the main thread is blocked in acceptSocket or
    // mt4Pause; the rest of the time Session and RunStep check StopWanted themselves.
    while (!done_) {
        Sleep(50);
        const int w = waiting_;
        if (w == None || !StopWanted())
            continue;
        // The library's waits have no time-out; end the session from here.
        stopping_ = true;
        log_.Note(std::string("stop requested while waiting in ") + (w == Accepting ? "acceptSocket" : "mt4Pause"));
        // While accepting there is no connection yet, so 0 is passed in its place; Finish's result
        // becomes the process exit code.
        ExitProcess(UINT(Finish(w == Accepting ? 0 : conn_)));
    }
}

void Expert::HandleChunk(const std::string& text)
{
    std::string stray;
    // Text before the first | is not a command and is only logged.
    const std::vector<std::string> commands = SplitCommands(text, &stray);
    if (!stray.empty())
        log_.Note("ignored text before the first |: " + stray);
    for (const std::string& c : commands)
        HandleCommand(c);
}

void Expert::Refuse(const std::string& reason)
{
    log_.Note("refused: " + reason);
    Send({MsgOrderMessage(reason)});
}

std::vector<std::string> Expert::Refresh() const
{
    return MsgRefresh(book_, market_);
}

void Expert::HandleCommand(const std::string& command)
{
    const std::vector<std::string> f = SplitFields(command);
    const std::string& key = f[0];
    std::string error;
    // Replies go to the tracker, and a reply that does not match what was sent is logged as an
    // error.
    if (ReplyTracker::IsReply(key)) {
        if (!replies_.Received(key, &error))
            log_.Error(error);
    } else if (key == "PAUSE" && f.size() == 1) {
        WaitInPause();
    } else if (key == "SPEED") {
        int speed = 0;
        if (ParseSpeed(f, speed, error))
            SetSpeed(speed);
        else
            log_.Note("ignored: " + error);
    } else if (key == "TOGGLEHUD" && f.size() == 1) {
        hud_ = !hud_;
        log_.Note(hud_ ? "HUD on" : "HUD off");
        ShowHud();
    } else if (key == "CLOSEORDER") {
        int ticket = 0;
        Order closed;
        if (!ParseTicket(f, ticket, error))
            return Refuse(error);
        const Outcome out = book_.Close(ticket, &closed);
        if (!out.ok)
            return Refuse(out.reason);
        log_.Note("#" + std::to_string(ticket) + " " + closed.closeReason + " " + TypeText(closed.type));
        // A close is answered with +CLOSED, the fresh order lists and the closed order's details,
        // all in one mt4Send.
        std::vector<std::string> msgs{"+CLOSED"};
        for (const std::string& m : Refresh())
            msgs.push_back(m);
        msgs.push_back(MsgOrClose(market_, closed));
        Send(msgs);
    } else if (key == "MODREQUEST") {
        int ticket = 0;
        if (!ParseTicket(f, ticket, error))
            return Refuse(error);
        const Order* o = book_.Find(ticket);
        if (!o)
            return Refuse("Order #" + std::to_string(ticket) + " not found");
        Send({MsgModData(book_, market_, *o)});
    } else if (key == "MODORDER") {
        ModifyRequest rq;
        if (!ParseModOrder(f, rq, error))
            return Refuse(error);
        const Outcome out = book_.Modify(rq);
        if (!out.ok)
            return Refuse(out.reason);
        log_.Note("#" + std::to_string(rq.ticket) + " modified");
        Send(Refresh());
    } else if (key == "NEWORDER") {
        OrderRequest rq;
        // Refusals of a new order carry the "Order refused: " prefix, while the other commands
        // send the bare reason.
        if (!ParseNewOrder(f, rq, error))
            return Refuse("Order refused: " + error);
        const Outcome out = book_.Place(rq);
        if (!out.ok)
            return Refuse("Order refused: " + out.reason);
        const Order* o = book_.Find(out.ticket);
        log_.Note("#" + std::to_string(out.ticket) + " " + TypeText(o->type) + " at " +
                  market_.PriceText(o->price));
        Send(Refresh());
    } else {
        log_.Note("ignored unknown command: " + command);
    }
}

void Expert::WaitInPause()
{
    // +PAUSEYES goes out before the thread blocks in mt4Pause, and only the text |PAUSE counts as
    // the pause ending normally.
    Send({"+PAUSEYES"});
    log_.Note("paused: waiting in mt4Pause");
    waiting_ = Pausing;
    const std::string r = Text(api_.mt4Pause(conn_));
    HoldIfStopping();
    waiting_ = None;
    log_.Call(Call("mt4Pause", std::to_string(conn_), r));
    if (r != "|PAUSE") {
        // The library gives up the wait when the connection ends.
        log_.Note("the console closed the connection while waiting in mt4Pause");
        closed_ = true;
        return;
    }
    Send({"+PAUSENO"});
    // The next tick comes a full interval after the pause, so the time spent paused does not set
    // off a tick at once.
    nextTick_ = GetTickCount() + DWORD(TickInterval(speed_));
}

void Expert::SetSpeed(int speed)
{
    speed_ = speed;
    // A new speed restarts the tick countdown from now.
    nextTick_ = GetTickCount() + DWORD(TickInterval(speed_));
    log_.Note("speed " + std::to_string(speed) + ": a tick every " + std::to_string(TickInterval(speed)) + " ms");
}

void Expert::RunStep(const ScriptStep& step)
{
    switch (step.kind) {
    case ScriptStep::Command:
        log_.Note("script: command " + step.text);
        HandleCommand(step.text);
        break;
    case ScriptStep::Send:
        Send({step.text});
        break;
    case ScriptStep::Price:
        // The book is applied at the scripted price, but this neither counts as a tick nor moves
        // the clock.
        market_.SetBid(step.number);
        log_.Note("script: price " + market_.PriceText(market_.Bid()));
        AfterTick(book_.Apply());
        break;
    case ScriptStep::Tick:
        // StopWanted is checked before every tick of the count, so even a large count ends on a
        // stop.
        for (long long i = 0; i < (long long)step.number && !StopWanted(); ++i)
            Tick();
        break;
    case ScriptStep::Sleep:
        api_.mt4Sleep(int(step.number));
        break;
    }
}

void Expert::Tick()
{
    // The market moves first so that Apply works on the new price.
    market_.Step();
    ++ticks_;
    const TickChanges changes = book_.Apply();
    if (changes.any)
        AfterTick(changes);
    else if (opt_.refreshTicks > 0 && ticks_ % opt_.refreshTicks == 0 && book_.MarketCount() > 0 &&
             replies_.Owed() == 0)
        Send(Refresh());  // profits moved; skipped while the console still owes replies
    ShowHud();
}

void Expert::AfterTick(const TickChanges& changes)
{
    if (!changes.any)
        return;
    // The order lists come before the close notices within the same batch.
    std::vector<std::string> msgs = Refresh();
    for (const Order& o : changes.closed) {
        log_.Note("#" + std::to_string(o.ticket) + " closed by " + o.closeReason + " at " +
                  market_.PriceText(o.closePrice));
        msgs.push_back(MsgOrClose(market_, o));
    }
    Send(msgs);
}

void Expert::Send(const std::vector<std::string>& messages)
{
    std::string text;
    for (const std::string& m : messages)
        text += m;
    // An empty batch makes no library call.
    if (text.empty())
        return;
    // The text is logged whether or not mt4Send succeeds, but only a successful send registers its
    // messages with the tracker.
    const int r = api_.mt4Send(text.c_str(), conn_);
    log_.Sent(text);
    if (r != 0) {
        log_.Error("mt4Send failed with " + std::to_string(r));
        return;
    }
    for (const std::string& m : messages)
        replies_.Sent(m);
}

void Expert::ShowHud() const
{
    // The chart's information display: the title of the terminal's window.
    char line[256] = "simterm";
    // With the HUD off the title is just "simterm"; with it on, snprintf writes time, symbol,
    // prices and order counts, cut to 255 characters.
    if (hud_)
        std::snprintf(line, sizeof line, "simterm  %s %s  bid %s ask %s  open %d  pending %d  closed %d",
                      market_.TimeText().c_str(), market_.Settings().symbol.c_str(),
                      market_.PriceText(market_.Bid()).c_str(), market_.PriceText(market_.Ask()).c_str(),
                      book_.MarketCount(), int(book_.Live().size()) - book_.MarketCount(),
                      int(book_.History().size()));
    SetConsoleTitleA(line);
}

} // namespace simterm
