// The bridge library against a console end that misbehaves: bytes of every
// value in pieces of every size, then an orderly close or a reset.
#include "bridge_fixture.h"
#include "resetpeer.h"

#include <random>
#include <string>
#include <thread>

using namespace peer;

namespace {

// Random bytes in random-sized pieces; zero bytes only when asked.
std::vector<std::string> Garbage(uint32_t seed, size_t pieces, bool zeros)
{
    std::mt19937 rng(seed);
    std::vector<std::string> out;
    for (size_t i = 0; i < pieces; ++i) {
        size_t n = 1 + rng() % (i % 7 == 0 ? 30000 : 300);
        std::string p(n, '\0');
        for (char& c : p) c = char(zeros ? rng() % 256 : 1 + rng() % 255);
        // Now and then the pause command, alone or glued to other bytes.
        if (rng() % 5 == 0) p.insert(rng() % (p.size() + 1), "|PAUSE");
        out.push_back(p);
    }
    return out;
}

std::string Joined(const std::vector<std::string>& pieces)
{
    std::string all;
    for (const auto& p : pieces) all += p;
    return all;
}

enum class End { Close, Reset };

// The answers a receive may give once the console end is gone: Windows
// reports a reset as 10054; Wine 8 reports one that comes between two polls
// as an orderly close.
bool IsEndAnswer(const std::string& answer, End end)
{
    return answer == "" || (end == End::Reset && answer == "|ERROR,10054");
}

} // namespace

class LibrarySoak : public Bridge {
protected:
    void EndConsole(Link& l, End end)
    {
        if (end == End::Close) {
            closesocket(l.console);
            l.console = INVALID_SOCKET;
        } else {
            ResetConsole(l);
        }
    }
};

TEST_F(LibrarySoak, Mt4RecvHandsOnEveryByteOfGarbageThenTheEnd)
{
    for (End end : {End::Close, End::Reset}) {
        SCOPED_TRACE(end == End::Close ? "close" : "reset");
        Link l = OpenLink();
        std::vector<std::string> pieces = Garbage(81, 120, false);
        std::string sent = Joined(pieces);
        std::thread sender([&] {
            for (const auto& p : pieces) SendAll(l.console, p);
        });
        std::string got;
        DWORD start = GetTickCount();
        while (got.size() < sent.size() && GetTickCount() - start < 60000) {
            std::string piece = dll->mt4Recv(l.conn);
            if (piece == "block") continue;
            ASSERT_FALSE(piece.empty()) << "the connection ended early";
            ASSERT_LT(piece.size(), 20000u);
            got += piece;
        }
        sender.join();
        EXPECT_TRUE(got == sent) << got.size() << " of " << sent.size() << " bytes";
        EndConsole(l, end);
        std::string answer = RecvNext(l.conn);
        EXPECT_TRUE(IsEndAnswer(answer, end)) << answer;
        // Later polls too: the connection stays over.
        std::string later = RecvNext(l.conn);
        EXPECT_TRUE(IsEndAnswer(later, end)) << later;
        CloseLink(l);
    }
}

TEST_F(LibrarySoak, Mt4RecvWithZeroBytesGivesOrderedPiecesOfWhatCame)
{
    Link l = OpenLink();
    std::vector<std::string> pieces = Garbage(82, 120, true);
    std::string sent = Joined(pieces);
    std::thread sender([&] {
        for (const auto& p : pieces) SendAll(l.console, p);
        closesocket(l.console);
    });
    // A text ends at its first zero byte, so each answer is a part of what
    // came, later than the one before; the close comes after all of it.
    size_t at = 0;
    std::string answer;
    DWORD start = GetTickCount();
    while (GetTickCount() - start < 60000) {
        answer = dll->mt4Recv(l.conn);
        if (answer == "block") continue;
        if (answer.empty() || answer.compare(0, 7, "|ERROR,") == 0) break;
        ASSERT_LT(answer.size(), 20000u);
        size_t found = sent.find(answer, at);
        ASSERT_NE(found, std::string::npos) << "a text that was never sent, after byte " << at;
        at = found + answer.size();
    }
    sender.join();
    l.console = INVALID_SOCKET;
    EXPECT_EQ(answer, "");
    CloseLink(l);
}

TEST_F(LibrarySoak, Mt4PauseOutlastsGarbageAndEndsOnPauseCloseOrReset)
{
    enum class Finish { Pause, Close, Reset };
    for (Finish finish : {Finish::Pause, Finish::Close, Finish::Reset}) {
        SCOPED_TRACE(int(finish));
        Link l = OpenLink();
        std::atomic<bool> returned{false};
        std::string answer;
        std::thread waiter([&] {
            answer = dll->mt4Pause(l.conn);
            returned = true;
        });
        // Garbage, also holding "|PAUSE" glued to other bytes, never ends
        // the wait; each piece is taken before the next is sent.
        for (std::string p : Garbage(83, 30, true)) {
            // Each piece comes in one receive and never reads as the lone command.
            p = "x" + p.substr(0, 19000);
            ASSERT_TRUE(SendAll(l.console, p));
            ASSERT_TRUE(testkit::WaitUntil([&] { return Pending(AsSocket(l.conn)) == 0; }));
        }
        // The last piece may still be in the wait's hands.
        EXPECT_TRUE(testkit::StillFalseAfter(50, [&] { return returned.load(); }));
        if (finish == Finish::Pause) {
            ASSERT_TRUE(SendAll(l.console, "|PAUSE"));
        } else {
            EndConsole(l, finish == Finish::Close ? End::Close : End::Reset);
        }
        bool ended = testkit::WaitUntil([&] { return returned.load(); });
        if (!ended && l.console != INVALID_SOCKET) closesocket(l.console), l.console = INVALID_SOCKET;
        waiter.join();
        ASSERT_TRUE(ended);
        if (finish == Finish::Pause) {
            EXPECT_EQ(answer, "|PAUSE");
        } else {
            EXPECT_TRUE(IsEndAnswer(answer, finish == Finish::Close ? End::Close : End::Reset)) << answer;
        }
        CloseLink(l);
    }
}

TEST_F(LibrarySoak, Mt4PauseAndMt4RecvEndOnAResetFromANativePeer)
{
    // A real reset (RST), sent from outside Wine, while the wait polls.
    testkit::ResetPeer reset;
    ASSERT_GT(reset.Port(), 0);
    int s = dll->connectSocket(0);
    ASSERT_GT(s, 0);
    ASSERT_EQ(dll->mt4Connect("127.0.0.1", reset.Port(), s), s);
    u_long on = 1;
    ASSERT_EQ(ioctlsocket(AsSocket(s), FIONBIO, &on), 0);
    std::atomic<bool> returned{false};
    std::string answer;
    std::thread waiter([&] {
        answer = dll->mt4Pause(s);
        returned = true;
    });
    EXPECT_TRUE(testkit::StillFalseAfter(100, [&] { return returned.load(); }));
    ASSERT_TRUE(reset.Reset());
    bool ended = testkit::WaitUntil([&] { return returned.load(); });
    if (!ended) shutdown(AsSocket(s), SD_RECEIVE); // ends the wait
    waiter.join();
    EXPECT_TRUE(ended);
    EXPECT_TRUE(IsEndAnswer(answer, End::Reset)) << answer;
    std::string later = RecvNext(s);
    EXPECT_TRUE(IsEndAnswer(later, End::Reset)) << later;
    dll->socketCleanup(s, 0);
}
