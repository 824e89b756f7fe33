// Runs the real BrevaneTester.exe for a test and acts as its trader:
// presses OK on its boxes, finds its windows and controls by process.
#pragma once
#include "boxdriver.h"
#include "faketerminal.h"
#include "programs.h"
#include "trader.h"

#include <string>

namespace consoletest {

// The program beside the test programs, started with this command-line tail.
testkit::Process StartConsole(const std::string& args);

// Any visible top-level window of pid that is no message box.
bool HasVisibleWindow(DWORD pid);

// Closes the main window with its close box and waits for exit code 0.
void CloseAndExpectZeroExit(testkit::Process& p, HWND main);

// Starts the console on the terminal's port, presses OK on "Startup" and
// accepts the connection. Fails the calling test when a step does not come.
struct RunningConsole {
    testkit::FakeTerminal term;
    testkit::Process proc;
    HWND main = nullptr;

    // Returns false (after recording the failure) when start-up did not go through.
    bool Start(const std::string& extraArgs = std::string());
    // Closes the main window with its close box and waits for exit code 0.
    void CloseAndExpectZeroExit();
};

} // namespace consoletest
