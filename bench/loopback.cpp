#include "loopback.h"

namespace bench {

double Now()
{
    static const double period = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return 1.0 / double(f.QuadPart);
    }();
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    return double(c.QuadPart) * period;
}

Loopback::Loopback(const std::string& answer) : answer_(answer)
{
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    SOCKET listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    // The port is left at 0 so the system picks one; getsockname then writes it back into a for
    // connect.
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int len = sizeof a;
    if (bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listener, 1) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        closesocket(listener);
        return;
    }
    SOCKET c = socket(AF_INET, SOCK_STREAM, 0);
    // The listen backlog holds this connection, so the blocking connect finishes before accept is
    // reached.
    if (connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        closesocket(c);
        closesocket(listener);
        return;
    }
    server_ = accept(listener, nullptr, nullptr);
    closesocket(listener);
    u_long on = 1;
    // Made non-blocking only after connect, so the connect itself blocked.
    ioctlsocket(c, FIONBIO, &on);
    poller_ = c;
    thread_ = std::thread([this] { Serve(); });
}

Loopback::~Loopback()
{
    // Closing the poller ends the connection, Serve's recv returns 0 and the thread exits, so the
    // join cannot hang.
    if (poller_ != INVALID_SOCKET) closesocket(poller_);
    if (thread_.joinable()) thread_.join();
    if (server_ != INVALID_SOCKET) closesocket(server_);
}

void Loopback::Serve()
{
    static char buf[20000];
    for (;;) {
        int n = recv(server_, buf, sizeof buf - 1, 0);
        if (n <= 0) return;
        // The time first: a reader that sees the count then reads its time.
        lastByte_ = Now();
        received_ += n;
        // The answer is sent once per recv, so a text that arrives over several receives gets
        // several answers.
        if (!answer_.empty()) send(server_, answer_.data(), int(answer_.size()), 0);
    }
}

double Loopback::RoundTrip(const std::string& text)
{
    char buf[20000];
    double start = Now();
    send(poller_, text.data(), int(text.size()), 0);
    size_t got = 0;
    // An empty answer returns right after sending. The loop stops early on close or error.
    while (got < answer_.size()) {
        int n = recv(poller_, buf, sizeof buf - 1, 0);
        if (n > 0) got += size_t(n);
        else if (n == 0 || WSAGetLastError() != WSAEWOULDBLOCK) break;
    }
    return Now() - start;
}

double Loopback::Transfer(const std::string& text)
{
    // The target is taken before sending so that it counts only this text's bytes.
    long long target = received_ + (long long)text.size();
    double start = Now();
    size_t sent = 0;
    while (sent < text.size()) {
        int n = send(poller_, text.data() + sent, int(text.size() - sent), 0);
        if (n > 0) sent += size_t(n);
        else if (WSAGetLastError() != WSAEWOULDBLOCK) return -1;
    }
    // Busy-waits on the count. lastByte_ was stored before the count rose, so it belongs to the
    // final byte.
    while (received_ < target) {}
    return lastByte_ - start;
}

} // namespace bench
