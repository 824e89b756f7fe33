// The benchmark's own tools: the generated chunks and the replies the
// console owes for them (read by the console's cutting rules), and the
// count of open handles.
#include "chunks.h"
#include "procstat.h"

#include <gtest/gtest.h>

using bench::ChunkGenerator;
using bench::ExpectedReplies;

TEST(Chunks, RepliesFollowTheCuttingRules)
{
    struct Case {
        std::string chunk;
        std::vector<std::string> replies;
    };
    const Case cases[] = {
        {"+UPD", {"UPDOK"}},
        {"+UPD~a~b+FLUSH+ERRORMSG+CLOSED", {"UPDOK", "FLUSHOK", "EOK", "COK"}},
        {"UPD", {}},                     // one message: its first byte goes
        {"XUPD", {"UPDOK"}},             // ... whatever that byte is
        {"++UPD", {}},                   // one piece: read whole, field 0 "+UPD"
        {"+UPD+", {}},                   // one piece: read whole, field 0 keeps its "+"
        {"+UPD~x++", {"UPDOK"}},         // one piece: read whole, the "+"s stay in the last field
        {"+UPD+~x", {"UPDOK"}},          // two pieces: "UPD" and "~x"
        {"UPD+UPD", {}},                 // one "+" only: one message, "PD+UPD"
        {"UPD+UPD+", {"UPDOK", "UPDOK"}}, // the text before the first "+" is a message
        {"+UPD~+~FLUSH", {"UPDOK", "FLUSHOK"}}, // empty fields drop: "~FLUSH" reads as FLUSH
        {"+upd+UPD\r\n+ UPD", {}},
        {std::string("+UPD\0+FLUSH", 11), {"UPDOK"}}, // a zero byte ends the text
        {std::string("\0+UPD", 5), {}},
        {"~~~", {}},
        {"+++", {}},
        {"+ORDERMESSAGE~hi+UPD", {"UPDOK"}},
        {"+Connected!! Your IP is 127.0.0.1 -- 0\r\n+UPD", {"UPDOK"}},
    };
    for (const Case& c : cases) EXPECT_EQ(ExpectedReplies(c.chunk), c.replies) << c.chunk;
}

TEST(Chunks, SameSeedSameChunksAndEveryKindComes)
{
    ChunkGenerator a(7), b(7), other(8);
    bool full = false, zero = false, runs = false, differs = false, cut = false;
    size_t replies = 0;
    for (int i = 0; i < 3000; ++i) {
        std::string x = a.Next(), y = b.Next();
        ASSERT_EQ(x, y) << i;
        differs |= x != other.Next();
        ASSERT_FALSE(x.empty());
        ASSERT_LE(x.size(), 19999u);
        full |= x.size() == 19999;
        zero |= x.find('\0') != std::string::npos;
        runs |= x.find("+++") != std::string::npos || x.find("~~~") != std::string::npos;
        cut |= x[0] != '+';
        for (const auto& fields : bench::ReadChunk(x))
            for (const char* k : {"ORDERMESSAGE", "MMSGCLOSE", "MMSGOPEN", "MODDATA"})
                ASSERT_NE(fields[0], k) << "a chunk that would wait for a user: " << x;
        replies += ExpectedReplies(x).size();
    }
    EXPECT_TRUE(full && zero && runs && cut && differs);
    EXPECT_GT(replies, 1000u);
}

TEST(HandleCount, FollowsHandlesOpenedAndClosed)
{
    int before = bench::OpenHandleCount();
    std::vector<HANDLE> events;
    for (int i = 0; i < 25; ++i) events.push_back(CreateEventA(nullptr, FALSE, FALSE, nullptr));
    EXPECT_EQ(bench::OpenHandleCount(), before + 25);
    for (HANDLE e : events) CloseHandle(e);
    EXPECT_EQ(bench::OpenHandleCount(), before);
}
