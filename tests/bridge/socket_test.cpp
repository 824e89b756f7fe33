// The listening side and the exchange of texts with the console.
#include "bridge_fixture.h"

#include <atomic>
#include <regex>
#include <thread>

#include "boxdriver.h"
#include "handlegauge.h"
#include "sendsatonce.h"

using namespace peer;

TEST_F(Bridge, SetupSocketListensOnLoopbackAtThePortGiven)
{
    int listener = dll->setupSocket(0);
    ASSERT_GT(listener, 0);
    sockaddr_in a = {};
    int len = sizeof a;
    ASSERT_EQ(getsockname(AsSocket(listener), reinterpret_cast<sockaddr*>(&a), &len), 0);
    EXPECT_EQ(a.sin_addr.s_addr, htonl(INADDR_LOOPBACK));
    EXPECT_NE(ntohs(a.sin_port), 0);
    SOCKET client = Connect(ntohs(a.sin_port));
    EXPECT_NE(client, INVALID_SOCKET);
    closesocket(client);
    EXPECT_EQ(dll->socketCleanup(0, listener), 0);
}

TEST_F(Bridge, SetupSocketUsesTheLowSixteenBitsOfThePort)
{
    int port = FreePort();
    int listener = dll->setupSocket(port + 65536);
    ASSERT_GT(listener, 0);
    EXPECT_EQ(LocalPort(AsSocket(listener)), port);
    dll->socketCleanup(listener, 0);
}

TEST_F(Bridge, SetupSocketOnAPortInUseAnswersMinusTwoAndClosesItsSocket)
{
    int port = 0;
    SOCKET taken = Listen(&port);
    ASSERT_NE(taken, INVALID_SOCKET);
    EXPECT_EQ(dll->setupSocket(port), -2);
    DWORD before = HandleGauge();
    for (int i = 0; i < 50; i++) ASSERT_EQ(dll->setupSocket(port), -2);
    EXPECT_LT(HandleGauge(), before + 10) << "sockets of failed binds stay open";
    closesocket(taken);
}

TEST_F(Bridge, AcceptSocketWaitsForThePeerAndGreetsIt)
{
    int listener = dll->setupSocket(0);
    ASSERT_GT(listener, 0);
    int port = LocalPort(AsSocket(listener));
    std::atomic<int> conn{0};
    std::thread acceptor([&] { conn = dll->acceptSocket(listener); });
    EXPECT_TRUE(testkit::StillFalseAfter(300, [&] { return conn.load() != 0; }))
        << "returned before any peer connected";
    SOCKET console = Connect(port);
    ASSERT_NE(console, INVALID_SOCKET);
    acceptor.join();
    ASSERT_GT(conn.load(), 0);

    std::string greeting = ReadUntil(console, "\r\n");
    EXPECT_TRUE(std::regex_match(greeting, std::regex("\\+Connected!! Your IP is 127\\.0\\.0\\.1 -- -?[0-9]+\r\n")))
        << greeting;
    // Nothing else follows the greeting (no NUL either).
    EXPECT_EQ(ReadBytes(console, 1, 300), "");

    // The connection does not block: a direct receive on it says so.
    char c;
    EXPECT_EQ(recv(AsSocket(conn), &c, 1, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);

    // The listener accepts again, and greets the second console too.
    SOCKET second = Connect(port);
    int conn2 = dll->acceptSocket(listener);
    EXPECT_GT(conn2, 0);
    EXPECT_NE(conn2, conn.load());
    EXPECT_EQ(ReadUntil(second, "\r\n").rfind("+Connected!! Your IP is 127.0.0.1 -- ", 0), 0u);

    closesocket(console);
    closesocket(second);
    dll->socketCleanup(conn, conn2);
    dll->socketCleanup(listener, 0);
}

TEST_F(Bridge, AcceptSocketOnNoListenerAnswersMinusOne)
{
    for (int bad : {-1, 0})
        EXPECT_EQ(dll->acceptSocket(bad), -1) << bad;
    // A socket that is not listening.
    int unbound = dll->connectSocket(0);
    EXPECT_EQ(dll->acceptSocket(unbound), -1);
    dll->socketCleanup(unbound, 0);
}

// A small text sent while the one before it is unacknowledged must not wait
// for the acknowledgement (up to 200 ms on Windows): every socket the
// library hands out carries texts, so each sends at once.
TEST_F(Bridge, EverySocketTheLibraryHandsOutSendsEachTextAtOnce)
{
    Link l = OpenLink();
    EXPECT_TRUE(testkit::SendsAtOnce(AsSocket(l.conn))) << "acceptSocket";
    CloseLink(l);

    int s = dll->connectSocket(0);
    ASSERT_GT(s, 0);
    EXPECT_TRUE(testkit::SendsAtOnce(AsSocket(s))) << "connectSocket";
    int port = 0;
    SOCKET server = Listen(&port);
    ASSERT_NE(server, INVALID_SOCKET);
    ASSERT_EQ(dll->mt4Connect("127.0.0.1", port, s), s);
    EXPECT_TRUE(testkit::SendsAtOnce(AsSocket(s))) << "connectSocket, once mt4Connect has connected it";
    closesocket(server);
    dll->socketCleanup(s, 0);
}

TEST_F(Bridge, Mt4SendPutsTheTextOnTheWireAsItIs)
{
    Link l = OpenLink();
    for (int bad : {0, -5})
        EXPECT_EQ(dll->mt4Send("|X", bad), -1) << bad;
    EXPECT_EQ(dll->mt4Send("", l.conn), 0);
    EXPECT_EQ(dll->mt4Send("+ORDER~1~a b", l.conn), 0);
    EXPECT_EQ(dll->mt4Send("+ZERO", l.conn), 0);
    // No leader, terminator, length or NUL: exactly the two texts back to back.
    EXPECT_EQ(ReadBytes(l.console, 17), "+ORDER~1~a b+ZERO");
    EXPECT_EQ(ReadBytes(l.console, 1, 300), "");
    CloseLink(l);
}

TEST_F(Bridge, Mt4SendFinishesATextLargerThanOneSendTakes)
{
    Link l = OpenLink();
    int small = 8192;
    setsockopt(AsSocket(l.conn), SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&small), sizeof small);
    std::string text(4 << 20, '\0');
    for (size_t i = 0; i < text.size(); i++) text[i] = static_cast<char>('A' + i % 26);
    std::string got;
    std::thread console([&] {
        Sleep(300); // let the send buffer fill first
        got = ReadBytes(l.console, text.size());
    });
    EXPECT_EQ(dll->mt4Send(text.c_str(), l.conn), 0);
    console.join();
    EXPECT_TRUE(got == text) << "received " << got.size() << " of " << text.size() << " bytes";
    CloseLink(l);
}

namespace {

// Sends raw filler on the library's connection until it takes nothing more,
// even after a pause; answers how many bytes went out.
size_t FillSendBuffer(SOCKET s)
{
    std::string chunk(65536, 'f');
    size_t total = 0;
    for (int idle = 0; idle < 3;) {
        int n = send(s, chunk.data(), static_cast<int>(chunk.size()), 0);
        if (n > 0) {
            total += n;
            idle = 0;
            continue;
        }
        EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
        idle++;
        Sleep(100);
    }
    return total;
}

} // namespace

TEST_F(Bridge, Mt4SendOnAFullConnectionAnswersWouldBlockAndSendsNothing)
{
    Link l = OpenLink();
    int small = 4096;
    setsockopt(AsSocket(l.conn), SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&small), sizeof small);
    setsockopt(l.console, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&small), sizeof small);
    size_t filler = FillSendBuffer(AsSocket(l.conn));
    ASSERT_GT(filler, 0u);
    EXPECT_EQ(dll->mt4Send("|MARK", l.conn), WSAEWOULDBLOCK);
    // Only the filler arrives: not a byte of the refused text.
    std::string got = ReadBytes(l.console, filler);
    EXPECT_EQ(got.size(), filler);
    EXPECT_EQ(got.find_first_not_of('f'), std::string::npos);
    EXPECT_EQ(ReadBytes(l.console, 1, 300), "");
    // Once there is room again the same text goes out whole.
    EXPECT_EQ(dll->mt4Send("|MARK", l.conn), 0);
    EXPECT_EQ(ReadBytes(l.console, 5), "|MARK");
    CloseLink(l);
}

TEST_F(Bridge, Mt4SendGivesUpOnAPartlySentTextWithTimedOutNotWouldBlock)
{
    Link l = OpenLink();
    int small = 4096;
    setsockopt(AsSocket(l.conn), SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&small), sizeof small);
    setsockopt(l.console, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&small), sizeof small);
    // The console reads nothing: part of the text goes out, the rest never can.
    std::string text(8 << 20, 'p');
    int result = dll->mt4Send(text.c_str(), l.conn);
    EXPECT_EQ(result, WSAETIMEDOUT) << "a retry after 10035 would repeat the part already sent";
    CloseLink(l);
}

TEST_F(Bridge, Mt4RecvAnswersWhatArrivedOrBlock)
{
    Link l = OpenLink();
    EXPECT_STREQ(dll->mt4Recv(l.conn), "block");
    // Two commands in one send come back as one text, nothing split or joined.
    ASSERT_TRUE(SendAll(l.console, "|PAUSE|SPEED~5"));
    EXPECT_EQ(RecvNext(l.conn), "|PAUSE|SPEED~5");
    EXPECT_STREQ(dll->mt4Recv(l.conn), "block");
    for (int bad : {0, -3})
        EXPECT_STREQ(dll->mt4Recv(bad), "|ERROR,-1") << bad;
    CloseLink(l);
}

TEST_F(Bridge, Mt4RecvAfterThePeerClosedAnswersTheEmptyTextEveryTime)
{
    Link l = OpenLink();
    ASSERT_TRUE(SendAll(l.console, "|CLOSEORDER~7"));
    closesocket(l.console);
    l.console = INVALID_SOCKET;
    EXPECT_EQ(RecvNext(l.conn), "|CLOSEORDER~7");
    for (int i = 0; i < 3; i++) EXPECT_EQ(RecvNext(l.conn), "") << i;
    CloseLink(l);
}

TEST_F(Bridge, Mt4RecvAnswersAFailedReceiveWithTheErrorText)
{
    Link l = OpenLink();
    // No more receiving on the library's end: every receive fails (10058).
    ASSERT_EQ(shutdown(AsSocket(l.conn), SD_RECEIVE), 0);
    EXPECT_STREQ(dll->mt4Recv(l.conn), "|ERROR,10058");
    CloseLink(l);

    Link r = OpenLink();
    ResetConsole(r);
    // Windows reports the reset (10054); Wine 8 reports it as an orderly close.
    std::string answer = RecvNext(r.conn);
    EXPECT_TRUE(answer == "|ERROR,10054" || answer == "") << answer;
    CloseLink(r);
}

TEST_F(Bridge, Mt4RecvHandsBackABurstInTerminatedPieces)
{
    Link l = OpenLink();
    std::string burst(20000, '\0');
    for (size_t i = 0; i < burst.size(); i++) burst[i] = static_cast<char>('a' + i % 23);
    ASSERT_TRUE(SendAll(l.console, burst));
    std::string joined;
    DWORD start = GetTickCount();
    while (joined.size() < burst.size() && GetTickCount() - start < 30000) {
        const char* text = dll->mt4Recv(l.conn);
        std::string piece = text;
        if (piece == "block") { Sleep(2); continue; }
        ASSERT_FALSE(piece.empty());
        ASSERT_LT(piece.size(), 20000u) << "a text must end within the receive storage";
        joined += piece;
    }
    EXPECT_TRUE(joined == burst) << joined.size();
    CloseLink(l);
}

TEST_F(Bridge, Mt4RecvKeepsEachThreadsTextUntilItsNextCall)
{
    Link a = OpenLink();
    Link b = OpenLink();
    ASSERT_TRUE(SendAll(a.console, "|FROM-A"));
    ASSERT_TRUE(SendAll(b.console, "|FROM-B"));
    // Two expert advisors on two live threads: the first holds its text
    // while the second receives.
    const char* textA = nullptr;
    std::string afterB;
    HANDLE received = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE secondDone = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::thread first([&] {
        testkit::WaitUntil([&] { return (textA = dll->mt4Recv(a.conn)) != std::string("block"); });
        SetEvent(received);
        WaitForSingleObject(secondDone, 30000);
        afterB = textA;
    });
    WaitForSingleObject(received, 30000);
    std::thread second([&] { EXPECT_EQ(RecvNext(b.conn), "|FROM-B"); });
    second.join();
    SetEvent(secondDone);
    first.join();
    EXPECT_EQ(afterB, "|FROM-A");
    CloseHandle(received);
    CloseHandle(secondDone);
    CloseLink(a);
    CloseLink(b);
}

TEST_F(Bridge, Mt4PauseEndsOnlyOnALonePause)
{
    Link l = OpenLink();
    std::atomic<bool> returned{false};
    std::string answer;
    std::thread waiter([&] {
        answer = dll->mt4Pause(l.conn);
        returned = true;
    });
    // Each text is taken by the wait before the next is sent, so none join.
    for (const char* other : {"|PAUSE|SPEED~3", "|pause", "|SPEED~4", "|PAUSE "}) {
        ASSERT_TRUE(SendAll(l.console, other));
        ASSERT_TRUE(testkit::WaitUntil([&] { return Pending(AsSocket(l.conn)) == 0; }));
        // The wait polls every 10 ms: anything late is taken by then.
        EXPECT_TRUE(testkit::StillFalseAfter(100, [&] { return returned.load(); })) << "ended on " << other;
        ASSERT_EQ(Pending(AsSocket(l.conn)), 0u);
    }
    ASSERT_TRUE(SendAll(l.console, "|PAUSE"));
    bool ended = testkit::WaitUntil([&] { return returned.load(); });
    if (!ended) closesocket(l.console), l.console = INVALID_SOCKET; // ends the wait
    waiter.join();
    EXPECT_TRUE(ended);
    EXPECT_EQ(answer, "|PAUSE");
    // What came while waiting is gone.
    EXPECT_STREQ(dll->mt4Recv(l.conn), "block");
    CloseLink(l);
}

TEST_F(Bridge, Mt4PauseReturnsWhenTheConnectionEnds)
{
    EXPECT_STREQ(dll->mt4Pause(0), "|ERROR,-1");
    EXPECT_STREQ(dll->mt4Pause(-2), "|ERROR,-1");

    Link closed = OpenLink();
    std::string answer = "unset";
    std::thread waiter([&] { answer = dll->mt4Pause(closed.conn); });
    Sleep(100);
    closesocket(closed.console);
    closed.console = INVALID_SOCKET;
    waiter.join();
    EXPECT_EQ(answer, "");
    CloseLink(closed);

    Link broken = OpenLink();
    std::thread waiter2([&] { answer = dll->mt4Pause(broken.conn); });
    Sleep(100);
    shutdown(AsSocket(broken.conn), SD_RECEIVE);
    waiter2.join();
    EXPECT_EQ(answer, "|ERROR,10058");
    CloseLink(broken);
}

TEST_F(Bridge, Mt4SleepWaitsTheTimeGiven)
{
    DWORD start = GetTickCount();
    EXPECT_EQ(dll->mt4Sleep(200), 0);
    DWORD spent = GetTickCount() - start;
    EXPECT_GE(spent, 180u);
    // A negative time is no wait at all (not fifty days).
    std::atomic<bool> done{false};
    std::thread t([&] { EXPECT_EQ(dll->mt4Sleep(-5), 0); done = true; });
    bool returned = testkit::WaitUntil([&] { return done.load(); }, 60000);
    EXPECT_TRUE(returned);
    if (returned) t.join(); else t.detach();
}

TEST_F(Bridge, SocketCleanupClosesEveryNonZeroArgument)
{
    int a = dll->connectSocket(0);
    int b = dll->connectSocket(0);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EXPECT_EQ(dll->socketCleanup(0, b), 0);
    EXPECT_TRUE(IsClosed(AsSocket(b)));
    EXPECT_FALSE(IsClosed(AsSocket(a)));
    EXPECT_EQ(dll->socketCleanup(a, 0), 0);
    EXPECT_TRUE(IsClosed(AsSocket(a)));
    EXPECT_EQ(dll->socketCleanup(-5, 0), 0);
    EXPECT_EQ(dll->socketCleanup(0, 0), 0);
}
