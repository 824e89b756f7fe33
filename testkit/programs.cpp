/*
 * Implements Process as a move-only owner of one process handle that ends its process on
 * destruction, plus helpers that find and stop processes the test did not start itself. Start
 * builds a quoted command line and retries a failed creation; Running, WaitExit and Kill all work
 * on the stored handle, and Kill is shared by the destructor and move assignment so an owned
 * process is ended before its handle is dropped. ChildProcesses walks a process snapshot,
 * WaitForChildProcess polls it, and ProgramFolder derives the test program's folder from its own
 * path.
 */
#include "programs.h"

#include "boxdriver.h"

#include <tlhelp32.h>

namespace testkit {

Process::~Process() { Kill(); }

// The moved-from object ends with a null handle, so its destructor's Kill returns at once and
// leaves the process now owned here alone.
Process::Process(Process&& other) noexcept : handle_(other.handle_), pid_(other.pid_)
{
    other.handle_ = nullptr;
    other.pid_ = 0;
}

Process& Process::operator=(Process&& other) noexcept
{
    if (this != &other) {
        // The process this object held is ended first, so taking over the other's handle loses
        // none.
        Kill();
        handle_ = other.handle_;
        pid_ = other.pid_;
        other.handle_ = nullptr;
        other.pid_ = 0;
    }
    return *this;
}

Process Process::Start(const std::string& exe, const std::string& args, const std::string& workDir)
{
    Process p;
    // Quoting the program path keeps a folder with spaces from splitting it; args is appended as
    // given.
    std::string cmd = "\"" + exe + "\"";
    if (!args.empty()) cmd += " " + args;
    std::vector<char> line(cmd.begin(), cmd.end());
    line.push_back('\0');
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    // Wine on a loaded machine now and then fails to make a process at all
    // (nothing ran): such a start is made again. A missing program is not.
    for (int attempt = 1;; ++attempt) {
        std::vector<char> copy = line; // CreateProcessA may write into it
        if (CreateProcessA(nullptr, copy.data(), nullptr, nullptr, FALSE, 0, nullptr,
                           workDir.empty() ? nullptr : workDir.c_str(), &si, &pi))
            break;
        DWORD error = GetLastError();
        // At most three attempts, 500 ms apart; the returned Process then has no handle and
        // Started() is false.
        if (attempt == 3 || error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return p;
        Sleep(500);
    }
    // Only the process handle is kept; the thread handle is closed at once.
    CloseHandle(pi.hThread);
    p.handle_ = pi.hProcess;
    p.pid_ = pi.dwProcessId;
    return p;
}

bool Process::Running() const
{
    // A zero-time wait that times out means the process has not yet ended; a null handle counts as
    // not running.
    return handle_ && WaitForSingleObject(handle_, 0) == WAIT_TIMEOUT;
}

bool Process::WaitExit(DWORD timeoutMs, DWORD* code) const
{
    if (!handle_ || WaitForSingleObject(handle_, timeoutMs) != WAIT_OBJECT_0) return false;
    // The code is read only after the wait succeeded, so it is the final exit code.
    if (code) GetExitCodeProcess(handle_, code);
    return true;
}

void Process::Kill()
{
    if (!handle_) return;
    if (Running()) {
        // Exit code 99 marks a process ended this way; waiting up to 10 s lets it actually end
        // before the handle closes.
        TerminateProcess(handle_, 99);
        WaitForSingleObject(handle_, 10000);
    }
    CloseHandle(handle_);
    handle_ = nullptr;
}

std::vector<DWORD> ChildProcesses(DWORD parentPid, const std::string& exeName)
{
    std::vector<DWORD> out;
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snap == INVALID_HANDLE_VALUE) return out;
    PROCESSENTRY32 e = {};
    e.dwSize = sizeof e;
    // The snapshot is one moment; a child started after it is missed, which WaitForChildProcess
    // covers by taking new snapshots.
    for (BOOL ok = Process32First(snap, &e); ok; ok = Process32Next(snap, &e)) {
        if (e.th32ParentProcessID != parentPid) continue;
        // szExeFile holds only the file name, so exeName must be given without a folder.
        if (!exeName.empty() && lstrcmpiA(e.szExeFile, exeName.c_str()) != 0) continue;
        out.push_back(e.th32ProcessID);
    }
    CloseHandle(snap);
    return out;
}

DWORD WaitForChildProcess(DWORD parentPid, const std::string& exeName, DWORD timeoutMs)
{
    DWORD found = 0;
    WaitUntil([&] {
        std::vector<DWORD> kids = ChildProcesses(parentPid, exeName);
        if (kids.empty()) return false;
        // With several matches, the first in snapshot order is taken.
        found = kids.front();
        return true;
    }, timeoutMs);
    return found;
}

void KillProcess(DWORD pid)
{
    // SYNCHRONIZE is needed for the wait below; a process that cannot be opened is left alone.
    HANDLE h = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
    if (!h) return;
    TerminateProcess(h, 99);
    WaitForSingleObject(h, 10000);
    CloseHandle(h);
}

std::string ProgramFolder()
{
    char path[MAX_PATH] = {};
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // n is the length written, so trailing zeros are excluded; a failure gives n 0 and the
    // fallback ".".
    std::string s(path, n);
    size_t slash = s.find_last_of("\\/");
    return slash == std::string::npos ? std::string(".") : s.substr(0, slash);
}

} // namespace testkit
