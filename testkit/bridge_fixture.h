// Common ground of the library's tests: the real Ostrel.dll, loaded once per
// test program, and helpers for a connected pair.
#pragma once
#include "peer.h"
#include "ostrel_api.h"

#include <gtest/gtest.h>
#include <atomic>
#include <thread>

#include "boxdriver.h"

// Runs call on a thread of its own, as a user's expert advisor would, and
// acts as the user at a box with this caption of this process: reads it and
// presses OK. Answers that box, or an empty one when the call ended without
// showing it.
template <class F>
testkit::Box RunAnsweringBox(F call, const std::string& caption)
{
    std::atomic<bool> done{false};
    std::thread worker([&] {
        call();
        done = true;
    });
    testkit::Box box;
    testkit::WaitUntil([&] {
        if (done) return true;
        if (!testkit::BoxIsOpen(caption, testkit::ThisProcess())) return false;
        box = testkit::DismissBox(caption, testkit::ThisProcess());
        return true;
    }, 60000);
    worker.join();
    return box;
}

inline OstrelApi& LoadedOstrel(std::string* error)
{
    static OstrelApi api;
    static std::string loadError = api.Load();
    *error = loadError;
    return api;
}

class Bridge : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        dll = &LoadedOstrel(&error);
        ASSERT_EQ(error, "");
        peer::StartSockets();
    }

    // A listener of the library's, a test client that it accepted (greeting
    // read), and the library's end of the connection.
    struct Link {
        int listener = 0;
        SOCKET console = INVALID_SOCKET;
        int conn = 0;
    };
    Link OpenLink()
    {
        Link l;
        l.listener = dll->setupSocket(0);
        EXPECT_GT(l.listener, 0);
        int port = peer::LocalPort(peer::AsSocket(l.listener));
        l.console = peer::Connect(port);
        EXPECT_NE(l.console, INVALID_SOCKET);
        l.conn = dll->acceptSocket(l.listener);
        EXPECT_GT(l.conn, 0);
        peer::ReadUntil(l.console, "\r\n");
        return l;
    }
    void CloseLink(Link& l)
    {
        if (l.console != INVALID_SOCKET) closesocket(l.console);
        EXPECT_EQ(dll->socketCleanup(l.conn, l.listener), 0);
        l = Link();
    }

    // The console end resets the connection (it closes with data unread,
    // which resets also where an abortive close is not honoured).
    void ResetConsole(Link& l)
    {
        EXPECT_EQ(dll->mt4Send("+UNREAD", l.conn), 0);
        EXPECT_TRUE(testkit::WaitUntil([&] { return peer::Pending(l.console) > 0; }));
        peer::Reset(l.console);
        l.console = INVALID_SOCKET;
    }

    // Polls mt4Recv until it answers something other than "block".
    std::string RecvNext(int conn, DWORD timeoutMs = 30000) { return ::RecvNext(*dll, conn, timeoutMs); }

    OstrelApi* dll = nullptr;
};
