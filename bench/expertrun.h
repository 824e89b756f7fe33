// The benchmark as the expert advisor: loads Ostrel.dll by name, opens the
// listening socket, starts the real BrevaneTester.exe through the library,
// presses OK at its "Startup" box as the trader would, accepts and greets
// the connection, and finds the main window's Open page from outside.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include "ostrel_api.h"

#include <string>

namespace bench {

class ExpertRun {
public:
    ExpertRun() = default;
    ~ExpertRun();  // closes the connection and ends the console
    ExpertRun(const ExpertRun&) = delete;
    ExpertRun& operator=(const ExpertRun&) = delete;

    // Up to a connected console with its windows found; false with why.
    bool Start(std::string& why);

    // Sends text whole through mt4Send (again while the connection is full).
    bool Send(const std::string& text);
    // Polls mt4Recv until what arrived ends with suffix; everything received.
    // Stops early on the end of the connection or after timeoutMs.
    std::string ReceiveUntil(const std::string& suffix, DWORD timeoutMs = 60000);
    // Whether what arrives comes to end with reply (ReceiveUntil's answer).
    bool Await(const std::string& reply, DWORD timeoutMs = 60000);
    // Seconds from just before text goes out until what arrives ends with
    // reply; -1 when it does not come.
    double Exchange(const std::string& text, const std::string& reply);
    // One poll: what arrived now ("" for nothing; "\x01" once the connection ended).
    std::string Poll();

    OstrelApi dll;
    int listener = 0, conn = 0, port = 0;
    int consolePort = 0; // the console's end of the connection
    DWORD console = 0;   // Windows process id
    int consoleUnix = 0; // its Unix process id
    HWND main = nullptr, play = nullptr;
    HWND openList = nullptr, openCount = nullptr, openProfit = nullptr;
};

// The row count of a list view of another process; -1 when it does not answer.
int ListCount(HWND list);

} // namespace bench
