// The client side: connectSocket and mt4Connect against a test listener.
#include "bridge_fixture.h"

using namespace peer;

// Each argument in turn (zero, negative, arbitrary) must yield a positive stream socket whose
// number differs from the one made just before it.
TEST_F(Bridge, ConnectSocketGivesAFreshBlockingSocketForAnyArgument)
{
    int previous = 0;
    for (int arg : {0, -7, 12345}) {
        int s = dll->connectSocket(arg);
        ASSERT_GT(s, 0) << arg;
        EXPECT_NE(s, previous);
        int type = 0, len = sizeof type;
        EXPECT_EQ(getsockopt(AsSocket(s), SOL_SOCKET, SO_TYPE, reinterpret_cast<char*>(&type), &len), 0);
        EXPECT_EQ(type, SOCK_STREAM);
        // The previous socket is closed only after the next one exists, so its number is still
        // taken and an equal number would mean the same socket came back twice.
        if (previous) dll->socketCleanup(previous, 0);
        previous = s;
    }
    dll->socketCleanup(previous, 0);
}

TEST_F(Bridge, Mt4ConnectReachesAListenerByAddressOrName)
{
    // An offset of 65536 passes a port above 16 bits; the test expects it to reach the same
    // listener, e.g. 50000 + 65536 = 115536 still lands on 50000.
    struct Case { const char* host; int portOffset; } cases[] = {
        {"127.0.0.1", 0}, {"localhost", 0}, {"127.0.0.1", 65536},
    };
    for (const Case& c : cases) {
        int port = 0;
        SOCKET server = Listen(&port);
        ASSERT_NE(server, INVALID_SOCKET);
        int s = dll->connectSocket(0);
        // On success mt4Connect answers the very socket it was given.
        ASSERT_EQ(dll->mt4Connect(c.host, port + c.portOffset, s), s) << c.host;
        SOCKET accepted = accept(server, nullptr, nullptr);
        ASSERT_NE(accepted, INVALID_SOCKET) << c.host;

        // The socket stays blocking: mt4Recv waits for data and never says "block".
        std::atomic<bool> returned{false};
        std::string got;
        std::thread reader([&] {
            got = dll->mt4Recv(s);
            returned = true;
        });
        // After 200 ms with nothing sent, the reader must still be inside mt4Recv; returning early
        // would mean the socket was made non-blocking.
        EXPECT_TRUE(testkit::StillFalseAfter(200, [&] { return returned.load(); })) << c.host;
        SendAll(accepted, "+HELLO");
        reader.join();
        EXPECT_EQ(got, "+HELLO") << c.host;
        EXPECT_EQ(dll->mt4Send("|BACK", s), 0);
        EXPECT_EQ(ReadBytes(accepted, 5), "|BACK");

        closesocket(accepted);
        closesocket(server);
        dll->socketCleanup(s, 0);
    }
}

// FreePort gives a port nobody listens on, so the connect is refused; 10061 is Winsock's
// connection-refused code, which the box must quote along with the host as given.
TEST_F(Bridge, Mt4ConnectToAClosedPortShowsTheErrorAndClosesTheSocket)
{
    for (const char* host : {"127.0.0.1", "localhost"}) {
        int port = FreePort();
        int s = dll->connectSocket(0);
        ASSERT_GT(s, 0);
        int result = 0;
        testkit::Box box = RunAnsweringBox([&] { result = dll->mt4Connect(host, port, s); }, "Error");
        ASSERT_TRUE(box.found()) << host;
        EXPECT_EQ(box.text, std::string("Error In Connect (") + host + ") -- Error Code 10061");
        EXPECT_EQ(result, -1);
        // A failed connect leaves the socket closed, so the caller must not reuse or clean it up
        // again.
        EXPECT_TRUE(IsClosed(AsSocket(s)));
    }
}

// The .invalid name never resolves; this failure is answered with -1 alone, with no Error box, yet
// the socket is still closed.
TEST_F(Bridge, Mt4ConnectToANameThatDoesNotResolveAnswersMinusOneWithoutABox)
{
    int s = dll->connectSocket(0);
    ASSERT_GT(s, 0);
    int result = 0;
    testkit::Box box = RunAnsweringBox([&] { result = dll->mt4Connect("no-such-host.invalid", 80, s); }, "Error");
    EXPECT_FALSE(box.found()) << box.text;
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(IsClosed(AsSocket(s)));
}

TEST_F(Bridge, Mt4ConnectCutsAnOverlongHostInTheMessage)
{
    // A dotted address followed by blanks still reads as the address, so the
    // connect is tried and its message carries the whole host text.
    std::string host = "127.0.0.1" + std::string(600, ' ');
    int port = FreePort();
    int s = dll->connectSocket(0);
    ASSERT_GT(s, 0);
    int result = 0;
    testkit::Box box = RunAnsweringBox([&] { result = dll->mt4Connect(host.c_str(), port, s); }, "Error");
    EXPECT_EQ(result, -1);
    ASSERT_TRUE(box.found());
    std::string full = "Error In Connect (" + host + ") -- Error Code 10061";
    // The message is cut to 511 characters: 18 for the prefix, 609 for the host and 21 for the
    // suffix make 648, so the suffix and part of the blanks are lost.
    EXPECT_EQ(box.text, full.substr(0, 511));
}
