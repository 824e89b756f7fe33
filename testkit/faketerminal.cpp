/*
 * Plays the terminal's side of a loopback TCP connection for tests. The constructor opens a
 * listener on a port the system picks. Accept takes one client and starts a reader thread, which
 * appends what arrives to a buffer under a mutex and marks when the client closes. Tests wait on
 * that buffer through WaitUntil, and Close stops the reader before closing the socket.
 */
#include "faketerminal.h"

#include "boxdriver.h"

namespace testkit {

namespace {

struct WinsockStarter {
    WinsockStarter() { WSADATA d; WSAStartup(MAKEWORD(2, 2), &d); }
};

void EnsureWinsock()
{
    // A function-local static runs WSAStartup once per process however many terminals are made,
    // and its first construction is thread-safe.
    static WinsockStarter starter;
}

} // namespace

FakeTerminal::FakeTerminal()
{
    EnsureWinsock();
    listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (listener_ == INVALID_SOCKET) return;
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    int len = sizeof a;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        listen(listener_, 4) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        // On any failure the listener is dropped, so Listening() is false and Port() stays 0.
        closesocket(listener_);
        listener_ = INVALID_SOCKET;
        return;
    }
    port_ = ntohs(a.sin_port);
}

FakeTerminal::~FakeTerminal()
{
    Close();
    if (listener_ != INVALID_SOCKET) closesocket(listener_);
}

bool FakeTerminal::ConnectPending() const
{
    if (listener_ == INVALID_SOCKET) return false;
    fd_set set;
    FD_ZERO(&set);
    FD_SET(listener_, &set);
    timeval tv = {0, 0};
    // A zero time-out makes this a poll; Winsock ignores select's first argument.
    return select(0, &set, nullptr, nullptr, &tv) == 1;
}

bool FakeTerminal::Accept(DWORD timeoutMs)
{
    // One client at a time: a second Accept before Close returns false.
    if (listener_ == INVALID_SOCKET || client_ != INVALID_SOCKET) return false;
    fd_set set;
    FD_ZERO(&set);
    FD_SET(listener_, &set);
    // Splits the milliseconds for timeval: 1500 becomes 1 s and 500000 microseconds.
    timeval tv = {long(timeoutMs / 1000), long(timeoutMs % 1000) * 1000};
    if (select(0, &set, nullptr, nullptr, &tv) != 1) return false;
    SOCKET c = accept(listener_, nullptr, nullptr);
    if (c == INVALID_SOCKET) return false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        client_ = c;
        peerClosed_ = false;
    }
    stop_ = false;
    // The reader starts only after client_ is set, so it never selects on an invalid socket.
    reader_ = std::thread([this] { ReadLoop(); });
    return true;
}

bool FakeTerminal::Connected() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return client_ != INVALID_SOCKET && !peerClosed_;
}

void FakeTerminal::ReadLoop()
{
    char buf[65536];
    // Waits in short slices so Close can stop the reader before closing.
    while (!stop_) {
        fd_set set;
        FD_ZERO(&set);
        FD_SET(client_, &set);
        timeval tv = {0, 20000};
        if (select(0, &set, nullptr, nullptr, &tv) != 1) continue;
        int n = recv(client_, buf, sizeof buf, 0);
        std::lock_guard<std::mutex> lock(mutex_);
        // Zero is the client's orderly close and a negative value an error; either ends the
        // reader.
        if (n <= 0) {
            peerClosed_ = true;
            return;
        }
        received_.append(buf, n);
    }
}

bool FakeTerminal::Send(const std::string& bytes)
{
    if (client_ == INVALID_SOCKET) return false;
    size_t done = 0;
    // send may take fewer bytes than asked, so it repeats from where it stopped until every byte
    // is out.
    while (done < bytes.size()) {
        int n = send(client_, bytes.data() + done, int(bytes.size() - done), 0);
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

std::string FakeTerminal::Received() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

bool FakeTerminal::PeerClosed() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return peerClosed_;
}

void FakeTerminal::ClearReceived()
{
    std::lock_guard<std::mutex> lock(mutex_);
    received_.clear();
}

bool FakeTerminal::WaitFor(const std::string& text, DWORD timeoutMs, size_t from) const
{
    return WaitUntil([&] {
        std::lock_guard<std::mutex> lock(mutex_);
        // An offset past what has been received keeps the wait going instead of searching.
        return received_.size() >= from && received_.find(text, from) != std::string::npos;
    }, timeoutMs);
}

bool FakeTerminal::WaitForBytes(size_t n, DWORD timeoutMs) const
{
    return WaitUntil([&] {
        std::lock_guard<std::mutex> lock(mutex_);
        return received_.size() >= n;
    }, timeoutMs);
}

bool FakeTerminal::WaitForPeerClose(DWORD timeoutMs) const
{
    return WaitUntil([&] { return PeerClosed(); }, timeoutMs);
}

void FakeTerminal::StopReader()
{
    stop_ = true;
    if (reader_.joinable()) reader_.join();
}

void FakeTerminal::Close()
{
    // The reader stops first, seeing stop_ within one 20 ms slice, so it never waits on a closed
    // handle.
    StopReader();
    if (client_ != INVALID_SOCKET) {
        shutdown(client_, SD_BOTH);
        closesocket(client_);
    }
    client_ = INVALID_SOCKET;
}

std::vector<std::string> SplitCommands(const std::string& received)
{
    std::vector<std::string> out;
    size_t start = 0;
    // Bytes before the first bar form a leading piece: "ab|X" gives "ab" and "X", and "abc" alone
    // gives just "abc".
    if (!received.empty() && received[0] != '|') {
        size_t bar = received.find('|');
        out.push_back(received.substr(0, bar));
        if (bar == std::string::npos) return out;
        start = bar;
    }
    while (start < received.size()) {
        size_t next = received.find('|', start + 1);
        // Each piece runs to the next bar: "|A||B" gives "A", "" and "B", and a trailing bar adds
        // an empty last piece.
        out.push_back(received.substr(start + 1, next == std::string::npos ? std::string::npos : next - start - 1));
        start = next == std::string::npos ? received.size() : next;
    }
    return out;
}

} // namespace testkit
