// Plain loopback TCP between two sockets of this process, the baselines of
// the console's figures: one end receives on a blocking thread and answers,
// as the console's receive thread does; the other polls without blocking,
// as the expert advisor does through mt4Recv.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

namespace bench {

// Seconds of the performance counter.
double Now();

class Loopback {
public:
    // answer: what the receiving end sends back for each receive ("" none).
    explicit Loopback(const std::string& answer);
    ~Loopback();
    bool Ok() const { return poller_ != INVALID_SOCKET; }

    // One round trip: sends text, polls until the answer is back; seconds.
    double RoundTrip(const std::string& text);
    // Sends text and waits until the receiving end has all of it; seconds
    // from the first byte sent to the last byte received.
    double Transfer(const std::string& text);

private:
    void Serve();
    SOCKET poller_ = INVALID_SOCKET, server_ = INVALID_SOCKET;
    std::string answer_;
    std::atomic<long long> received_{0};
    std::atomic<double> lastByte_{0};
    std::thread thread_;
};

} // namespace bench
