// A bare TCP client in the console's place: connects to the terminal's
// port, sends commands as given and collects everything that comes back on
// a background thread.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

class RawClient {
public:
    RawClient() = default;
    ~RawClient();
    bool Connect(int port);
    bool Send(const std::string& text);
    std::string Received() const;
    // Waits until what came in after offset from holds part; the offset just
    // past it, or npos on time-out.
    size_t WaitFor(const std::string& part, size_t from = 0, DWORD timeoutMs = 30000) const;
    bool WaitClosed(DWORD timeoutMs = 30000) const;
    void Close();

private:
    void ReadLoop();
    SOCKET s_ = INVALID_SOCKET;
    mutable std::mutex mutex_;
    std::string received_;
    std::atomic<bool> closed_{false};
    std::thread reader_;
};
