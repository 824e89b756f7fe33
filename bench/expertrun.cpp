/*
 * Drives one console from the expert advisor's side. Start goes step by step: it loads the
 * library, listens, launches the console, dismisses its Startup box, accepts the connection, finds
 * the Open page's controls and resolves the console's Unix process id, and on any failure it fills
 * why and returns false. Send and Poll wrap the library's send and receive on conn. ReceiveUntil
 * gathers polls until a suffix arrives, Await tests for that suffix, and Exchange times Send
 * followed by Await. The destructor frees the sockets and kills the console.
 */
#include "expertrun.h"

#include "boxdriver.h"
#include "loopback.h"
#include "procstat.h"
#include "programs.h"
#include "trader.h"

#include <commctrl.h>

#include <algorithm>

namespace bench {

namespace {

// Upper bound, in milliseconds, for Send's retries and for list-view queries, so a hung console
// cannot stall the caller.
const DWORD kAnswerMs = 30000;

// The port of this end of sock, or of the other end (peer).
int PortOf(int sock, bool peer)
{
    sockaddr_in a = {};
    int len = sizeof a;
    SOCKET s = static_cast<SOCKET>(static_cast<intptr_t>(sock));
    sockaddr* at = reinterpret_cast<sockaddr*>(&a);
    // A failed name query gives port 0, which Start treats as failure.
    if ((peer ? getpeername(s, at, &len) : getsockname(s, at, &len)) != 0) return 0;
    return ntohs(a.sin_port);
}

} // namespace

int ListCount(HWND list)
{
    DWORD_PTR n = 0;
    // A timeout or failure gives -1, so callers comparing against a row count keep waiting instead
    // of matching.
    if (!SendMessageTimeoutA(list, LVM_GETITEMCOUNT, 0, 0, SMTO_NORMAL, kAnswerMs, &n)) return -1;
    return int(n);
}

bool ExpertRun::Start(std::string& why)
{
    why = dll.Load();
    if (!why.empty()) return false;
    listener = dll.setupSocket(0);
    // The port is read back from the listener; a missing listener or failed lookup leaves 0 and
    // ends Start.
    port = listener > 0 ? PortOf(listener, false) : 0;
    if (port == 0) {
        why = "setupSocket failed";
        return false;
    }
    // Another run's console may still be open: this run's is the new one.
    const std::vector<DWORD> earlier = testkit::ChildProcesses(GetCurrentProcessId(), "BrevaneTester.exe");
    if (dll.runTester(port) != 0) {
        why = "runTester failed";
        return false;
    }
    // Each pass takes a child process that is absent from the earlier snapshot; if WaitUntil gives
    // up with none found, console stays 0.
    testkit::WaitUntil([&] {
        for (DWORD kid : testkit::ChildProcesses(GetCurrentProcessId(), "BrevaneTester.exe"))
            if (std::find(earlier.begin(), earlier.end(), kid) == earlier.end()) console = kid;
        return console != 0;
    });
    if (!console) {
        why = "no BrevaneTester.exe started";
        return false;
    }
    if (!testkit::DismissBox("Startup", console).found()) {
        why = "no \"Startup\" box";
        return false;
    }
    conn = dll.acceptSocket(listener);
    if (conn <= 0) {
        why = "acceptSocket failed";
        return false;
    }
    // Kept separately from port: this is the console's own end, read from the peer.
    consolePort = PortOf(conn, true);
    main = testkit::WaitTopWindow(console, testkit::kMainTitle);
    if (!main) {
        why = "no main window";
        return false;
    }
    std::vector<HWND> plays = testkit::Controls(main, "Button", "Play/Pause");
    play = plays.empty() ? nullptr : plays.front();
    std::vector<HWND> marker = testkit::Controls(main, "Static", "Open Orders:");
    // The Open page is taken as the parent of its "Open Orders:" label, and its list and totals
    // are searched only within that page.
    HWND page = marker.empty() ? nullptr : GetParent(marker.front());
    if (page) {
        std::vector<HWND> lists = testkit::Controls(page, WC_LISTVIEWA);
        openList = lists.empty() ? nullptr : lists.front();
        openCount = testkit::LabelRightOf(page, "Open Orders:");
        openProfit = testkit::LabelRightOf(page, "Open Order Profit/Loss:");
    }
    if (!play || !openList || !openCount || !openProfit) {
        why = "main window controls not found";
        return false;
    }
    // The match is on a command line ending in this run's port, so a console still left from
    // another run is not picked.
    consoleUnix = UnixPidOf("BrevaneTester.exe " + std::to_string(port));
    if (!consoleUnix) {
        why = "the console's Unix process not found";
        return false;
    }
    return true;
}

ExpertRun::~ExpertRun()
{
    // A socket never opened is passed as 0. The call is made only when the library was loaded.
    if (dll.dll && (conn > 0 || listener > 0)) dll.socketCleanup(conn > 0 ? conn : 0, listener > 0 ? listener : 0);
    if (console) testkit::KillProcess(console);
}

bool ExpertRun::Send(const std::string& text)
{
    DWORD start = GetTickCount();
    for (;;) {
        int r = dll.mt4Send(text.c_str(), conn);
        // 0 means the whole text went out.
        if (r == 0) return true;
        // 10035: nothing went out, the console is behind; anything else is final.
        if (r != WSAEWOULDBLOCK || GetTickCount() - start > kAnswerMs) return false;
        Sleep(0);
    }
}

std::string ExpertRun::Poll()
{
    std::string got = dll.mt4Recv(conn);
    // "block" means nothing is waiting. An empty result or a "|ERROR," reply marks the end of the
    // connection.
    if (got == "block") return std::string();
    if (got.empty() || got.compare(0, 7, "|ERROR,") == 0) return std::string("\x01");
    return got;
}

std::string ExpertRun::ReceiveUntil(const std::string& suffix, DWORD timeoutMs)
{
    std::string all;
    DWORD start = GetTickCount();
    while (GetTickCount() - start < timeoutMs) {
        std::string got = Poll();
        if (got == "\x01") break;
        all += got;
        // The ending is tested on everything gathered so far, so a reply split over polls still
        // matches: "|UPD" then "OK" ends with "|UPDOK".
        if (all.size() >= suffix.size() && all.compare(all.size() - suffix.size(), suffix.size(), suffix) == 0) break;
    }
    return all;
}

bool ExpertRun::Await(const std::string& reply, DWORD timeoutMs)
{
    const std::string all = ReceiveUntil(reply, timeoutMs);
    // A timeout or an ended connection returns text without the ending, giving false.
    return all.size() >= reply.size() && all.compare(all.size() - reply.size(), reply.size(), reply) == 0;
}

double ExpertRun::Exchange(const std::string& text, const std::string& reply)
{
    // The clock starts before Send, so the figure includes the time spent sending.
    double start = Now();
    if (!Send(text) || !Await(reply)) return -1;
    return Now() - start;
}

} // namespace bench
