// The whole system for one test: the simulated terminal loads Ostrel.dll,
// which starts the real BrevaneTester.exe; the test, as the trader, presses
// OK at its "Startup" box and then works in its windows.
#pragma once
#include "simrun.h"
#include "trader.h"

#include <string>
#include <vector>

namespace e2e {

// One page of the main window: its list, buttons and labels.
struct Page {
    HWND page = nullptr;
    HWND list = nullptr;
    HWND close = nullptr, modify = nullptr;  // Open and Pending pages
    HWND count = nullptr, profit = nullptr;  // Open and Closed pages
    HWND pair = nullptr, period = nullptr;
    std::vector<std::vector<std::string>> Rows() const { return testkit::ListRows(list); }
};

class LiveSystem {
public:
    // simArgs go to simterm after its log and stop options.
    LiveSystem(const std::string& name, const std::string& simArgs);
    ~LiveSystem();  // ends both programs if they still run

    // Up to a connected console showing the chart; false with the reason.
    bool Start(std::string& why);

    testkit::SimRun sim;
    DWORD console = 0;
    HWND main = nullptr;
    HWND play = nullptr, slider = nullptr, tabs = nullptr, newOrder = nullptr;
    Page open, pend, closed;

    // Waits until the list holds n rows.
    bool WaitRows(const Page& page, size_t n, DWORD timeoutMs = 30000) const;
    // Waits until the terminal logged a line of that kind holding part, after
    // line from; its index or -1.
    int Logged(const std::string& kind, const std::string& part, int from = 0) const
    {
        return sim.log.WaitFor(kind, part, from);
    }
    int LogSize() const { return int(sim.log.Lines().size()); }
};

} // namespace e2e
