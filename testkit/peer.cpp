/*
 * Implements the test's socket helpers on plain Winsock, all on the loopback address. Listen and
 * Connect each first make sure Winsock is started, then build a blocking IPv4 TCP socket; FreePort
 * borrows Listen to let the system pick a port. ReadBytes and ReadUntil share one bounded-wait
 * receive built on select, and each subtracts the time already spent from its overall deadline, so
 * all their waits together stay within one timeout. The remaining calls inspect or end a socket:
 * Reset aborts it, IsClosed and Pending query it.
 */
#include "peer.h"

namespace peer {

void StartSockets()
{
    // A function-local static runs its initializer once, so repeated calls start Winsock only the
    // first time.
    static bool started = [] {
        WSADATA wsa;
        return WSAStartup(MAKEWORD(2, 2), &wsa) == 0;
    }();
    (void)started;
}

int LocalPort(SOCKET s)
{
    sockaddr_in a = {};
    int len = sizeof a;
    // A failed lookup yields 0; the port comes back in network byte order, hence ntohs.
    if (getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) != 0) return 0;
    return ntohs(a.sin_port);
}

SOCKET Listen(int* port)
{
    StartSockets();
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    // sin_port stays 0, which tells bind to choose a free port; LocalPort then reads which one it
    // picked.
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(s, 10) != 0) {
        closesocket(s);
        return INVALID_SOCKET;
    }
    if (port) *port = LocalPort(s);
    return s;
}

int FreePort()
{
    int port = 0;
    SOCKET s = Listen(&port);
    closesocket(s);
    return port;
}

SOCKET Connect(int port)
{
    StartSockets();
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<u_short>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        closesocket(s);
        return INVALID_SOCKET;
    }
    return s;
}

namespace {

// One receive of up to max bytes, waiting at most ms; -1 on time-out.
int ReceiveSome(SOCKET s, char* buf, int max, DWORD ms)
{
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(s, &readable);
    // Milliseconds split into whole seconds and leftover microseconds, e.g. 2500 ms becomes 2 s
    // and 500000 µs.
    timeval tv = {static_cast<long>(ms / 1000), static_cast<long>(ms % 1000) * 1000};
    // Zero means time-out and negative an error, both reported as -1; a peer that closed passes
    // select and recv then returns 0.
    if (select(0, &readable, nullptr, nullptr, &tv) <= 0) return -1;
    return recv(s, buf, max, 0);
}

} // namespace

std::string ReadBytes(SOCKET s, size_t n, DWORD timeoutMs)
{
    std::string got;
    DWORD start = GetTickCount();
    char buf[65536];
    while (got.size() < n) {
        // Unsigned subtraction of tick counts still gives the right difference when GetTickCount
        // wraps.
        DWORD spent = GetTickCount() - start;
        if (spent >= timeoutMs) break;
        // Each receive asks for no more than remains and no more than the 64 KiB buffer holds, so
        // it never takes bytes past the n wanted.
        size_t want = n - got.size() < sizeof buf ? n - got.size() : sizeof buf;
        int r = ReceiveSome(s, buf, static_cast<int>(want), timeoutMs - spent);
        // A close (0), a time-out (-1) or an error ends the loop with whatever arrived so far.
        if (r <= 0) break;
        got.append(buf, r);
    }
    return got;
}

std::string ReadUntil(SOCKET s, const std::string& suffix, DWORD timeoutMs)
{
    std::string got;
    DWORD start = GetTickCount();
    char c;
    // One byte per receive, so nothing past the suffix is taken from the socket and the next read
    // starts right after it; an empty suffix returns an empty string at once.
    while (got.size() < suffix.size() || got.compare(got.size() - suffix.size(), suffix.size(), suffix) != 0) {
        DWORD spent = GetTickCount() - start;
        if (spent >= timeoutMs) break;
        if (ReceiveSome(s, &c, 1, timeoutMs - spent) != 1) break;
        got += c;
    }
    return got;
}

bool SendAll(SOCKET s, const std::string& data)
{
    size_t done = 0;
    while (done < data.size()) {
        // send may accept fewer bytes than offered; the loop sends the remainder until all is out.
        int r = send(s, data.data() + done, static_cast<int>(data.size() - done), 0);
        if (r == SOCKET_ERROR) return false;
        done += r;
    }
    return true;
}

void Reset(SOCKET s)
{
    // Linger on with a zero timeout makes closesocket abort the connection, sending RST instead of
    // FIN.
    linger l = {1, 0};
    setsockopt(s, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&l), sizeof l);
    closesocket(s);
}

bool IsClosed(SOCKET s)
{
    int type = 0;
    int len = sizeof type;
    // Only WSAENOTSOCK counts as closed, so any other getsockopt failure reads as still open.
    return getsockopt(s, SOL_SOCKET, SO_TYPE, reinterpret_cast<char*>(&type), &len) == SOCKET_ERROR &&
           WSAGetLastError() == WSAENOTSOCK;
}

unsigned long Pending(SOCKET s)
{
    u_long n = 0;
    // FIONREAD reports buffered bytes without consuming them; if the call fails n stays 0.
    ioctlsocket(s, FIONREAD, &n);
    return n;
}

} // namespace peer
