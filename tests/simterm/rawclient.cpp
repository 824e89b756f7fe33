#include "rawclient.h"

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
    const DWORD start = GetTickCount();
    for (;;) {
        const std::string r = Received();
        const size_t at = from <= r.size() ? r.find(part, from) : std::string::npos;
        if (at != std::string::npos)
            return at + part.size();
        if (GetTickCount() - start >= timeoutMs)
            return std::string::npos;
        Sleep(10);
    }
}

bool RawClient::WaitClosed(DWORD timeoutMs) const
{
    const DWORD start = GetTickCount();
    while (!closed_) {
        if (GetTickCount() - start >= timeoutMs)
            return false;
        Sleep(10);
    }
    return true;
}

void RawClient::Close()
{
    if (s_ != INVALID_SOCKET) {
        shutdown(s_, SD_BOTH);
        closesocket(s_);
        s_ = INVALID_SOCKET;
    }
    if (reader_.joinable())
        reader_.join();
}
