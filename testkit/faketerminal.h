// A fake terminal for tests: the listening end of the console's connection.
// It listens on 127.0.0.1 on a port the system picks, accepts one client,
// sends raw bytes exactly as given, and records every byte it receives on a
// background thread, so a test can wait for what the console sent.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testkit {

class FakeTerminal {
public:
    FakeTerminal();   // listens at once; Port() tells where
    ~FakeTerminal();  // closes everything
    FakeTerminal(const FakeTerminal&) = delete;
    FakeTerminal& operator=(const FakeTerminal&) = delete;

    int Port() const { return port_; }
    bool Listening() const { return listener_ != INVALID_SOCKET; }

    // Waits for the client; false on time-out.
    bool Accept(DWORD timeoutMs = 30000);
    bool Connected() const;
    // True when a client is waiting to be accepted (a connect reached us).
    bool ConnectPending() const;

    // Sends these bytes in one send call (embedded zero bytes included).
    bool Send(const std::string& bytes);

    // Everything received so far, and whether the client closed its end.
    std::string Received() const;
    bool PeerClosed() const;
    void ClearReceived();

    // Waits until Received() contains text (from offset from); false on time-out.
    bool WaitFor(const std::string& text, DWORD timeoutMs = 30000, size_t from = 0) const;
    // Waits until at least n bytes were received.
    bool WaitForBytes(size_t n, DWORD timeoutMs = 30000) const;
    bool WaitForPeerClose(DWORD timeoutMs = 30000) const;

    // Ends the connection gracefully (FIN).
    void Close();
    // (A reset, RST, cannot be sent from inside Wine: see resetpeer.h.)

private:
    void ReadLoop();
    void StopReader();

    SOCKET listener_ = INVALID_SOCKET;
    SOCKET client_ = INVALID_SOCKET;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::string received_;
    bool peerClosed_ = false;
    std::thread reader_;
    std::atomic<bool> stop_{false};
};

// Splits what the console sent into its "|"-led commands (without the "|"),
// in order; bytes before the first "|" are returned as one leading piece.
std::vector<std::string> SplitCommands(const std::string& received);

} // namespace testkit
