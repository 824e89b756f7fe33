// Command-line options of the simulated terminal.
#pragma once
#include "market.h"

#include <string>
#include <vector>

namespace simterm {

struct Options {
    int port = 0;              // 0: a free port the terminal picks itself
    std::string dll = "Ostrel.dll";
    std::string logPath = "simterm.log";
    std::string script;        // steps run after the start (scripted mode)
    std::string stopFile;      // the session ends once this file exists
    bool startConsole = true;  // false: wait for a client without runTester
    long long ticks = 0;       // end after this many ticks (0: no limit)
    double seconds = 0;        // end after this long (0: no limit)
    int speed = 10;            // 1 (slowest) to 20 (fastest), as the console's slider
    int refreshTicks = 10;     // resend the orders every n ticks (0: only on changes)
    bool hud = true;
    MarketSettings market;
};

// Reads argv; false with a message in *error for an unknown option or a
// value out of range.
bool ParseOptions(const std::vector<std::string>& args, Options& opt, std::string& error);

std::string Usage();

// Milliseconds between ticks at a speed of the console's slider.
int TickInterval(int speed);

} // namespace simterm
