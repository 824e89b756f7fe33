// The console under load, generated input and faults: commands from three
// threads at once, the dispatcher fed many chunks of valid and mangled
// messages, the connection ended in the middle of a stream by the terminal,
// and the console killed in the middle of one.
#include "chunks.h"
#include "expertrun.h"
#include "liveconsole.h"
#include "loadsoak.h"
#include "procstat.h"
#include "programs.h"
#include "trader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

using consoletest::LiveConsole;

namespace {

int ChunkCount()
{
    // The benchmark command runs the same test with a large count.
    const char* n = std::getenv("SOAK_CHUNKS");
    return n && std::atoi(n) > 0 ? std::atoi(n) : 2000;
}

// Text that fills the receive buffer with whole orders.
std::string Orders(int n)
{
    std::string text = "+FLUSH";
    for (int i = 0; i < n; ++i)
        text += "+ORDER~" + std::to_string(5000 + i) + "~2026.12.12 10:00~Buy~0.10~1.23450~0~0~0~0~1";
    return text;
}

bool Responds(HWND h)
{
    DWORD_PTR r;
    return SendMessageTimeoutA(h, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &r) != 0;
}

} // namespace

TEST(ConsoleSoak, GeneratedChunksGetExactlyTheRepliesTheyAskFor)
{
    LiveConsole c;
    ASSERT_TRUE(c.Start());
    bench::ChunkGenerator gen(20261212);
    const int count = ChunkCount();
    std::string owed;
    size_t messages = 0;
    DWORD start = GetTickCount();
    for (int i = 0; i < count; ++i) {
        std::string chunk = gen.Next();
        std::vector<std::string> replies = bench::ExpectedReplies(chunk);
        messages += bench::ReadChunk(chunk).size();
        owed += bench::ReplyStream(replies);
        c.Dispatch(chunk);
        // Now and then: everything owed so far has come, and nothing more.
        if (i % 500 == 499 || i == count - 1) {
            ASSERT_TRUE(c.term.WaitForBytes(owed.size())) << "after chunk " << i;
            ASSERT_TRUE(testkit::StillFalseAfter(20, [&] { return c.term.Received().size() > owed.size(); }))
                << "more replies than owed after chunk " << i;
            std::string got = c.term.Received();
            ASSERT_EQ(got.size(), owed.size()) << "after chunk " << i;
            ASSERT_TRUE(got == owed) << "replies differ after chunk " << i << ": last chunk " << chunk;
        }
    }
    std::printf("chunks %d, messages %zu, replies %zu, %.1f s\n", count, messages,
                size_t(std::count(owed.begin(), owed.end(), '|')), (GetTickCount() - start) / 1000.0);
    // The window lives on and still takes the terminal's messages.
    ASSERT_TRUE(Responds(c.win->GetHWND()));
    c.term.ClearReceived();
    ASSERT_TRUE(c.term.Send("+THEINFO~GBPUSD~H4+UPD"));
    EXPECT_TRUE(c.term.WaitFor("|UPDOK"));
}

TEST(ConsoleSoak, CommandsFromThreeThreadsAtOnceArriveWholeAndAllOfThem)
{
    // The benchmark command runs the same with 10,000 a thread.
    const int perThread = 300;
    bench::LoadFigures f;
    std::string why;
    ASSERT_TRUE(bench::CommandsUnderLoad(perThread, f, why)) << why;
    EXPECT_EQ(f.bad, 0) << "texts that are none of the commands sent";
    EXPECT_EQ(f.pauses, perThread) << "Play/Pause on the GUI thread";
    EXPECT_EQ(f.updOks, perThread) << "replies from the receive thread";
    EXPECT_EQ(f.modOrders, perThread) << "Modify Order on the dialog's thread";
    EXPECT_EQ(f.received, 3 * perThread);
}

namespace {

// A terminal that is a plain listening socket of the test, so that it can
// leave data unread and end with a reset.
struct RawTerminal {
    SOCKET listener = INVALID_SOCKET, peer = INVALID_SOCKET;
    int port = 0;
    RawTerminal()
    {
        WSADATA wsa;
        WSAStartup(MAKEWORD(2, 2), &wsa);
        listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int len = sizeof a;
        if (bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && listen(listener, 1) == 0 &&
            getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port = ntohs(a.sin_port);
    }
    ~RawTerminal()
    {
        if (peer != INVALID_SOCKET) closesocket(peer);
        closesocket(listener);
    }
    bool Accept()
    {
        fd_set r;
        FD_ZERO(&r);
        FD_SET(listener, &r);
        timeval tv = {30, 0};
        if (select(0, &r, nullptr, nullptr, &tv) != 1) return false;
        peer = accept(listener, nullptr, nullptr);
        return peer != INVALID_SOCKET;
    }
    // Reads exactly n bytes (fewer on time-out or close).
    std::string Read(size_t n)
    {
        std::string got;
        char buf[256];
        while (got.size() < n) {
            fd_set r;
            FD_ZERO(&r);
            FD_SET(peer, &r);
            timeval tv = {30, 0};
            if (select(0, &r, nullptr, nullptr, &tv) != 1) break;
            int k = recv(peer, buf, int(std::min(sizeof buf, n - got.size())), 0);
            if (k <= 0) break;
            got.append(buf, size_t(k));
        }
        return got;
    }
    unsigned long Pending()
    {
        u_long n = 0;
        ioctlsocket(peer, FIONREAD, &n);
        return n;
    }
    bool Send(const std::string& s)
    {
        for (size_t done = 0; done < s.size();) {
            int n = send(peer, s.data() + done, int(s.size() - done), 0);
            if (n <= 0) return false;
            done += size_t(n);
        }
        return true;
    }
};

} // namespace

TEST(ConsoleSoak, TerminalEndingMidStreamShowsTheBoxAndTheWindowStaysUsable)
{
    struct Case {
        bool reset;
        const char* text;
    };
    for (const Case& k : {Case{false, "Debug -- Connection Closed!"}, Case{true, "Debug -- Error in socket!"}}) {
        SCOPED_TRACE(k.text);
        // Wine now and then ends a socket closed with bytes unread with FIN
        // rather than RST: the reset is then made again, three times at most.
        for (int attempt = 1;; ++attempt) {
            RawTerminal term;
            ASSERT_GT(term.port, 0);
            testkit::Process console =
                testkit::Process::Start(testkit::ProgramFolder() + "\\BrevaneTester.exe", std::to_string(term.port));
            ASSERT_TRUE(console.Started());
            ASSERT_TRUE(testkit::DismissBox("Startup", console.Pid()).found());
            ASSERT_TRUE(term.Accept());
            HWND main = testkit::WaitTopWindow(console.Pid(), testkit::kMainTitle);
            ASSERT_TRUE(main);
            // A stream of orders, more than one receive holds, answered in full.
            ASSERT_TRUE(term.Send(Orders(300) + "+UPD"));
            ASSERT_EQ(term.Read(14), "|FLUSHOK|UPDOK");
            // Then a message cut off by the end of the connection. Its reply is
            // left unread for the reset: a socket closed with bytes unread resets.
            ASSERT_TRUE(term.Send("+UPD" + Orders(1).substr(6, 30)));
            if (k.reset) {
                ASSERT_TRUE(testkit::WaitUntil([&] { return term.Pending() >= 6; }));
            } else {
                ASSERT_EQ(term.Read(6), "|UPDOK");
                shutdown(term.peer, SD_SEND);
            }
            closesocket(term.peer);
            term.peer = INVALID_SOCKET;
            testkit::Box box = testkit::DismissBox("Debug", console.Pid());
            ASSERT_TRUE(box.found());
            if (k.reset && attempt < 3 && box.text == "Debug -- Connection Closed!") {
                console.Kill();
                continue;
            }
            EXPECT_EQ(box.text, k.text);
            // Usable: the window answers and shows the whole orders, and a
            // command reports the lost link.
            EXPECT_TRUE(console.Running());
            EXPECT_TRUE(Responds(main));
            std::vector<HWND> marker = testkit::Controls(main, "Static", "Open Orders:");
            ASSERT_FALSE(marker.empty());
            std::vector<HWND> lists = testkit::Controls(GetParent(marker.front()), WC_LISTVIEWA);
            ASSERT_FALSE(lists.empty());
            EXPECT_EQ(bench::ListCount(lists.front()), 300);
            std::vector<HWND> play = testkit::Controls(main, "Button", "Play/Pause");
            ASSERT_FALSE(play.empty());
            testkit::PostClick(play.front());
            testkit::Box failed = testkit::DismissBox("Error", console.Pid());
            EXPECT_EQ(failed.text, "Error in send!");
            EXPECT_TRUE(Responds(main));
            console.Kill();
            break;
        }
    }
}

namespace {

enum class KillOutcome { Checked, KeptOpenByWine };
enum class Stream { IntoConsole, FromConsole };

// One console killed in the middle of a stream, the library waiting in
// mt4Pause on another thread: a long stream of orders the console takes and
// answers, or the commands of a modify-order dialog pressed again and again.
KillOutcome KillMidStream(Stream stream)
{
    bench::ExpertRun run;
    std::string why;
    EXPECT_TRUE(run.Start(why)) << why;
    if (!why.empty()) return KillOutcome::Checked;
    HWND modify = nullptr;
    if (stream == Stream::FromConsole) {
        modify = bench::OpenModifyDialog(run, why);
        EXPECT_TRUE(modify) << why;
        if (!modify) return KillOutcome::Checked;
    }
    std::atomic<bool> returned{false};
    std::string answer;
    std::thread waiter([&] {
        answer = run.dll.mt4Pause(run.conn);
        returned = true;
    });
    std::atomic<bool> stop{false};
    std::atomic<int> sent{0};
    std::thread sender([&] {
        const std::string text = Orders(100) + "+UPD";
        DWORD_PTR r;
        while (!stop && sent < 2000) {
            if (stream == Stream::IntoConsole ? run.dll.mt4Send(text.c_str(), run.conn) != 0
                                              : !SendMessageTimeoutA(modify, BM_CLICK, 0, 0, SMTO_NORMAL, 5000, &r))
                break;
            ++sent;
        }
    });
    Sleep(300);
    testkit::KillProcess(run.console);
    run.console = 0;
    EXPECT_GT(sent.load(), 0) << "nothing was under way at the kill";
    // A dead process's files are closed by the time it is gone or a zombie.
    bool gone = testkit::WaitUntil([&] { return !bench::UnixRunning(run.consoleUnix); });
    // Wine 8 sometimes keeps the socket of a process killed in the middle of
    // a receive open in its server, for as long as the server runs: then no
    // end ever reaches the library, and on Windows that cannot happen.
    bool keptOpen = gone && !testkit::WaitUntil(
                                [&] { return bench::LoopbackTcpState(run.consolePort, run.port) != 1; }, 5000);
    bool ended = testkit::WaitUntil([&] { return returned.load(); }, keptOpen ? 1000 : 30000);
    stop = true;
    sender.join();
    if (!ended) shutdown(static_cast<SOCKET>(static_cast<intptr_t>(run.conn)), SD_RECEIVE); // ends the wait
    waiter.join();
    if (keptOpen && !ended) return KillOutcome::KeptOpenByWine;
    EXPECT_TRUE(gone) << "the console's process lives on after the kill";
    EXPECT_TRUE(ended) << "mt4Pause kept waiting after the connection ended";
    EXPECT_TRUE(answer == "" || answer.compare(0, 7, "|ERROR,") == 0) << answer;
    std::string later = run.dll.mt4Recv(run.conn);
    EXPECT_TRUE(later == "" || later.compare(0, 7, "|ERROR,") == 0) << later;
    return KillOutcome::Checked;
}

} // namespace

TEST(ConsoleSoak, ConsoleKilledMidStreamEndsTheLibrarysWaitAndReceive)
{
    std::string unchecked;
    for (Stream stream : {Stream::FromConsole, Stream::IntoConsole}) {
        const char* name = stream == Stream::FromConsole ? "commands from the console" : "orders into the console";
        SCOPED_TRACE(name);
        // A kill whose connection Wine never ends is tried again with a new
        // console: there the library has nothing to see.
        int attempt = 1;
        for (; attempt <= 6 && KillMidStream(stream) == KillOutcome::KeptOpenByWine; ++attempt)
            std::printf("%s, attempt %d: Wine kept the killed console's connection open\n", name, attempt);
        if (attempt > 6) unchecked += std::string(unchecked.empty() ? "" : ", ") + name;
    }
    if (!unchecked.empty())
        GTEST_SKIP() << "Wine kept the killed console's connection open at every attempt: " << unchecked;
}
