// Starts and watches programs for tests: the console, the simulated terminal,
// helper tools. A Process still running when it is destroyed is killed, so a
// failed test leaves no stray programs behind.
#pragma once
#include <winsock2.h> // before windows.h, for tests that also use sockets
#include <windows.h>

#include <string>
#include <vector>

namespace testkit {

class Process {
public:
    Process() = default;
    ~Process();
    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Starts "exe" with the command-line tail args (given as it should appear
    // after the program name), in workDir (empty: the current folder).
    static Process Start(const std::string& exe, const std::string& args,
                         const std::string& workDir = std::string());

    bool Started() const { return handle_ != nullptr; }
    DWORD Pid() const { return pid_; }
    HANDLE Handle() const { return handle_; }
    bool Running() const;

    // Waits for the end; false on time-out. The exit code goes to *code.
    bool WaitExit(DWORD timeoutMs, DWORD* code = nullptr) const;
    void Kill();

private:
    HANDLE handle_ = nullptr;
    DWORD pid_ = 0;
};

// The ids of the running processes whose parent is parentPid, optionally
// only those whose executable name (no folder) matches exeName, ignoring case.
std::vector<DWORD> ChildProcesses(DWORD parentPid, const std::string& exeName = std::string());

// Waits until a child of parentPid with that name runs; 0 on time-out.
DWORD WaitForChildProcess(DWORD parentPid, const std::string& exeName, DWORD timeoutMs = 30000);

// Kills a process by id (for children a test did not start itself).
void KillProcess(DWORD pid);

// The folder of the running test program (where the built programs land).
std::string ProgramFolder();

} // namespace testkit
