// Starting the console and other programs for the expert advisor.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstring>

#include "exports.h"

namespace {

#define SUPPORT_ADDRESS "support@brevane.example"

const char kProcMessage[] = "Error in running program Marrowick.exe. Please contact " SUPPORT_ADDRESS
                            " for more help if this error persists.";
const char kProcWaitMessage[] = "Error in running program! Please contact " SUPPORT_ADDRESS
                                " for more help if this error persists.";

// Longest command line handed to CreateProcessA, without its NUL.
const size_t kMaxCommandLine = 1023;

// Starts file through the shell with the number as its only parameter;
// 0 when started, else the message and -1.
int ShellStart(const char* file, int number, const char* failureMessage)
{
    char parameters[16];
    snprintf(parameters, sizeof parameters, "%d", number);
    INT_PTR r = reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", file, parameters, nullptr, SW_SHOW));
    if (static_cast<int>(r) <= 32) {
        MessageBoxA(nullptr, failureMessage, "Error", MB_OK);
        return -1;
    }
    return 0;
}

int ExecuteTester(int port)
{
    return ShellStart("BrevaneTester.exe", port, "Error In Starting BrevaneTester.exe!");
}

int ExecuteProcess(int number)
{
    return ShellStart("Quenmoor.exe", number, "Error In Starting Quenmoor.exe!");
}

// "path number" into line; a path with a blank is quoted, so that the
// program named is the one that starts. False when it does not fit.
bool BuildCommandLine(char (&line)[kMaxCommandLine + 1], const char* path, int number)
{
    if (!path) return false;
    bool quote = strpbrk(path, " \t") != nullptr && path[0] != '"';
    int n = snprintf(line, sizeof line, quote ? "\"%s\" %d" : "%s %d", path, number);
    return n > 0 && static_cast<size_t>(n) <= kMaxCommandLine;
}

// Starts the program; the process handle when wanted, else closed.
bool StartProgram(const char* path, int number, HANDLE* process)
{
    char line[kMaxCommandLine + 1];
    if (!BuildCommandLine(line, path, number)) return false;
    STARTUPINFOA si;
    memset(&si, 0, sizeof si);
    si.cb = sizeof si;
    PROCESS_INFORMATION pi;
    memset(&pi, 0, sizeof pi);
    if (!CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return false;
    CloseHandle(pi.hThread);
    if (process) *process = pi.hProcess;
    else CloseHandle(pi.hProcess);
    return true;
}

int ExecuteProc(const char* path, int number)
{
    if (!StartProgram(path, number, nullptr)) {
        MessageBoxA(nullptr, kProcMessage, "Title", MB_OK);
        return -1;
    }
    return 0;
}

int ExecuteProcWait(const char* path, int number)
{
    HANDLE process = nullptr;
    if (!StartProgram(path, number, &process)) {
        MessageBoxA(nullptr, kProcWaitMessage, "Title", MB_OK);
        return -1;
    }
    WaitForSingleObject(process, INFINITE);
    CloseHandle(process);
    return 0;
}

} // namespace

extern "C" {

int __stdcall runTester(int port) { return ExecuteTester(port); }

int __stdcall runProgram(int number) { return ExecuteProcess(number); }

int __stdcall runBRVN(const char* parameters)
{
    INT_PTR r = reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", "BRVN.exe", parameters, "", SW_SHOW));
    return static_cast<int>(r);
}

int __stdcall runProcess(const char* path, int number) { return ExecuteProc(path, number); }

int __stdcall runProcessWait(const char* path, int number) { return ExecuteProcWait(path, number); }

} // extern "C"
