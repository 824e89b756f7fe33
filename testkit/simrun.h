// One run of simterm.exe for a test or the demo: its own log and stop file
// under the artifacts folder, started in the programs' folder so that it
// loads Ostrel.dll and starts BrevaneTester.exe from there, as MT4 would.
#pragma once
#include "termlog.h"

#include "programs.h"

#include <string>

namespace testkit {

std::string FullPath(const std::string& path);
std::string Quote(const std::string& s);

struct SimRun {
    std::string name;
    TermLog log;
    std::string stopFile;
    Process proc;

    // name makes the files unique; args go after the log and stop options.
    SimRun(const std::string& name, const std::string& args,
           const std::string& folder = ProgramFolder());
    // Asks the terminal to end its session (it calls socketCleanup).
    void Stop() const;
    // The exit code, or -1 when it did not end in time.
    long Exit(DWORD timeoutMs = 30000) const;
};

} // namespace testkit
