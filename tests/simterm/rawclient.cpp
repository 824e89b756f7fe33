/*
 * Stands in for a client over TCP. Connect links to the loopback address at the given port and
 * starts a reader thread in ReadLoop. ReadLoop appends each chunk that arrives to received_ under
 * mutex_, and sets closed_ once recv returns zero or an error. Received copies that text under the
 * same lock, and WaitFor and WaitClosed poll through testkit::WaitUntil. Close shuts the socket
 * and joins the reader, and the destructor calls it.
 */
#include "rawclient.h"

#include "wait.h"

RawClient::~RawClient()
{
    Close();
}

bool RawClient::Connect(int port)
{
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    s_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = inet_addr("127.0.0.1");
    a.sin_port = htons(u_short(port));
    if (s_ == INVALID_SOCKET || connect(s_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
        return false;
    reader_ = std::thread(&RawClient::ReadLoop, this);
    return true;
}

void RawClient::ReadLoop()
{
    char buf[4096];
    for (;;) {
        const int n = recv(s_, buf, sizeof buf, 0);
        if (n <= 0)
            break;
        std::lock_guard<std::mutex> lock(mutex_);
        received_.append(buf, size_t(n));
    }
    closed_ = true;
}

bool RawClient::Send(const std::string& text)
{
    return send(s_, text.data(), int(text.size()), 0) == int(text.size());
}

std::string RawClient::Received() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

size_t RawClient::WaitFor(const std::string& part, size_t from, DWORD timeoutMs) const
{
    size_t at = std::string::npos;
    testkit::WaitUntil([&] {
        const std::string r = Received();
        at = from <= r.size() ? r.find(part, from) : std::string::npos;
        return at != std::string::npos;
    }, timeoutMs);
    // The result points just past the match, so "|UPDOK" found at 10 gives 16, and a later WaitFor
    // from 16 sees only newer text.
    return at == std::string::npos ? at : at + part.size();
}

bool RawClient::WaitClosed(DWORD timeoutMs) const
{
    return testkit::WaitUntil([&] { return closed_.load(); }, timeoutMs);
}

void RawClient::Close()
{
    if (s_ != INVALID_SOCKET) {
        // Shutting down first makes the recv blocked in ReadLoop return, so the join below can
        // finish.
        shutdown(s_, SD_BOTH);
        closesocket(s_);
        s_ = INVALID_SOCKET;
    }
    if (reader_.joinable())
        reader_.join();
}
