/*
 * Tests the fake terminal and its helpers over loopback sockets. FakeTerminal records the bytes a
 * client sends, in order, sends raw bytes including a zero byte, closes with an orderly shutdown,
 * and notices when the client closes. ResetPeer makes a waiting receive fail with WSAECONNRESET.
 * SplitCommands cuts at each bar. Process starts a child, finds it among this process's children,
 * waits for it, and ends it when destroyed.
 */
#include "boxdriver.h"
#include "faketerminal.h"
#include "programs.h"
#include "resetpeer.h"

#include <gtest/gtest.h>
#include <thread>

using namespace testkit;

namespace {

// Returns a socket connected to the loopback port, or INVALID_SOCKET if the connect fails.
// WSAStartup runs on every call, so Winsock is started whichever test comes first.
SOCKET ConnectTo(int port)
{
    WSADATA d;
    WSAStartup(MAKEWORD(2, 2), &d);
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(u_short(port));
    if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        closesocket(s);
        return INVALID_SOCKET;
    }
    return s;
}

// Makes one recv of up to 256 bytes, and an error or a close gives an empty string. Callers
// therefore loop until they have enough.
std::string RecvSome(SOCKET s)
{
    char buf[256];
    int n = recv(s, buf, sizeof buf, 0);
    return n > 0 ? std::string(buf, n) : std::string();
}

} // namespace

TEST(FakeTerminal, RecordsWhatTheClientSendsAndSendsRawBytes)
{
    FakeTerminal term;
    ASSERT_TRUE(term.Listening());
    ASSERT_GT(term.Port(), 0);
    EXPECT_FALSE(term.ConnectPending());
    SOCKET c = ConnectTo(term.Port());
    ASSERT_NE(c, INVALID_SOCKET);
    EXPECT_TRUE(WaitUntil([&] { return term.ConnectPending(); }, 60000));
    ASSERT_TRUE(term.Accept());

    send(c, "|PAUSE", 6, 0);
    send(c, "|SPEED~7", 8, 0);
    ASSERT_TRUE(term.WaitFor("|SPEED~7"));
    EXPECT_EQ(term.Received(), "|PAUSE|SPEED~7");

    std::string withZero("+UPD\0+X", 7);
    ASSERT_TRUE(term.Send(withZero));
    std::string got;
    // TCP may deliver the 7 bytes in several pieces, so reading repeats until all of them have
    // arrived.
    WaitUntil([&] { got += RecvSome(c); return got.size() >= 7; }, 60000);
    EXPECT_EQ(got, withZero);

    term.Close();
    // A recv that returns 0 means the other end shut down. By now got holds 7 bytes, so &got[0]
    // gives room for the one byte asked for.
    EXPECT_EQ(recv(c, &got[0], 1, 0), 0); // FIN seen as an orderly close
    closesocket(c);
}

TEST(ResetPeer, ResetsItsConnection)
{
    ResetPeer peer;
    ASSERT_GT(peer.Port(), 0);
    SOCKET c = ConnectTo(peer.Port());
    ASSERT_NE(c, INVALID_SOCKET);
    // Wine reports the reset to a receive that is waiting when it comes, as
    // the console's receive thread is.
    int got = 0, error = 0;
    std::thread reader([&] {
        char b;
        got = recv(c, &b, 1, 0);
        error = WSAGetLastError();
    });
    // The pause gives the reader time to block in recv before the reset arrives.
    Sleep(300);
    ASSERT_TRUE(peer.Reset());
    reader.join();
    EXPECT_EQ(got, SOCKET_ERROR);
    EXPECT_EQ(error, WSAECONNRESET);
    closesocket(c);
}

TEST(FakeTerminal, SeesThePeerClose)
{
    FakeTerminal other;
    SOCKET d = ConnectTo(other.Port());
    ASSERT_TRUE(other.Accept());
    EXPECT_FALSE(other.PeerClosed());
    closesocket(d);
    EXPECT_TRUE(other.WaitForPeerClose());
}

TEST(FakeTerminal, AcceptTimesOutWithoutClient)
{
    FakeTerminal term;
    EXPECT_FALSE(term.Accept(200));
}

TEST(SplitCommands, CutsAtEveryBar)
{
    struct Case { std::string in; std::vector<std::string> out; } cases[] = {
        {"", {}},
        {"|PAUSE", {"PAUSE"}},
        {"|PAUSE|SPEED~5", {"PAUSE", "SPEED~5"}},
        {"|", {""}},
        {"||A", {"", "A"}},
        {"junk|A", {"junk", "A"}},
        {"|CLOSEORDER~12|", {"CLOSEORDER~12", ""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitCommands(c.in), c.out) << "input: " << c.in;
}

TEST(Process, StartsFindsAndWaitsForAChild)
{
    Process p = Process::Start(ProgramFolder() + "\\boxshow.exe", "\"Child Box\" \"hello\"");
    ASSERT_TRUE(p.Started());
    EXPECT_EQ(WaitForChildProcess(ThisProcess(), "boxshow.exe"), p.Pid());
    Box box = DismissBox("Child Box", p.Pid());
    ASSERT_TRUE(box.found());
    EXPECT_EQ(box.text, "hello");
    DWORD code = 0;
    ASSERT_TRUE(p.WaitExit(30000, &code));
    EXPECT_EQ(code, DWORD(IDOK));
    EXPECT_FALSE(p.Running());
}

TEST(Process, KillsWhatIsStillRunningWhenDestroyed)
{
    DWORD pid;
    {
        Process p = Process::Start(ProgramFolder() + "\\boxshow.exe", "\"Left Open\" x");
        ASSERT_TRUE(p.Started());
        pid = p.Pid();
        ASSERT_TRUE(WaitForBox("Left Open", pid).found());
    }
    // The scope has ended, so the destructor has run: the child is either gone from the list or
    // the list names another process.
    EXPECT_TRUE(ChildProcesses(ThisProcess(), "boxshow.exe").empty() ||
                ChildProcesses(ThisProcess(), "boxshow.exe").front() != pid);
    // OpenProcess may fail once the process is gone. If it still opens, a signalled handle shows
    // that the process has ended.
    HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (h) {
        EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_OBJECT_0);
        CloseHandle(h);
    }
}
