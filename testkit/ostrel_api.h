// Loads Ostrel.dll by name, as MT4 does, and resolves every export under its
// plain and its decorated name; both must be the same function.
#pragma once
#include "wait.h"

#include <string>

// Each pointer stays null until Load, and after it only when neither of its two names was found.
struct OstrelApi {
    HMODULE dll = nullptr;
    int(__stdcall* setupSocket)(int) = nullptr;
    int(__stdcall* acceptSocket)(int) = nullptr;
    int(__stdcall* mt4Send)(const char*, int) = nullptr;
    const char*(__stdcall* mt4Recv)(int) = nullptr;
    const char*(__stdcall* mt4Pause)(int) = nullptr;
    int(__stdcall* mt4Sleep)(int) = nullptr;
    int(__stdcall* socketCleanup)(int, int) = nullptr;
    int(__stdcall* connectSocket)(int) = nullptr;
    int(__stdcall* mt4Connect)(const char*, int, int) = nullptr;
    int(__stdcall* runTester)(int) = nullptr;
    int(__stdcall* runProgram)(int) = nullptr;
    int(__stdcall* runBRVN)(const char*) = nullptr;
    int(__stdcall* runProcess)(const char*, int) = nullptr;
    int(__stdcall* runProcessWait)(const char*, int) = nullptr;
    const char*(__stdcall* openFileDlg)(int, const char*) = nullptr;
    int(__stdcall* MyMessageBox)(const char*) = nullptr;
    int(__stdcall* TestDLL)(int, int) = nullptr;

    // Empty when every export resolved under both names to one address,
    // else what went wrong.
    std::string Load()
    {
        dll = LoadLibraryA("Ostrel.dll");
        if (!dll) return "LoadLibraryA(\"Ostrel.dll\") failed with " + std::to_string(GetLastError());
        // Problems from all exports accumulate, each ending in "; ", so one Load reports every
        // missing or mismatched name instead of stopping at the first.
        std::string error;
        // The number after @ is the byte count of the arguments under __stdcall, four per int or
        // pointer: mt4Connect takes a pointer and two ints, so 12.
        Resolve("setupSocket", "setupSocket@4", setupSocket, error);
        Resolve("acceptSocket", "acceptSocket@4", acceptSocket, error);
        Resolve("mt4Send", "mt4Send@8", mt4Send, error);
        Resolve("mt4Recv", "mt4Recv@4", mt4Recv, error);
        Resolve("mt4Pause", "mt4Pause@4", mt4Pause, error);
        Resolve("mt4Sleep", "mt4Sleep@4", mt4Sleep, error);
        Resolve("socketCleanup", "socketCleanup@8", socketCleanup, error);
        Resolve("connectSocket", "connectSocket@4", connectSocket, error);
        Resolve("mt4Connect", "mt4Connect@12", mt4Connect, error);
        Resolve("runTester", "runTester@4", runTester, error);
        Resolve("runProgram", "runProgram@4", runProgram, error);
        Resolve("runBRVN", "runBRVN@4", runBRVN, error);
        Resolve("runProcess", "runProcess@8", runProcess, error);
        Resolve("runProcessWait", "runProcessWait@8", runProcessWait, error);
        Resolve("openFileDlg", "openFileDlg@8", openFileDlg, error);
        Resolve("MyMessageBox", "MyMessageBox@4", MyMessageBox, error);
        Resolve("TestDLL", "TestDLL@8", TestDLL, error);
        return error;
    }

private:
    // F is deduced as the member's function-pointer type, so one template serves every signature.
    template <class F>
    void Resolve(const char* plain, const char* decorated, F& out, std::string& error)
    {
        FARPROC a = GetProcAddress(dll, plain);
        FARPROC b = GetProcAddress(dll, decorated);
        if (!a) error += std::string("no export ") + plain + "; ";
        if (!b) error += std::string("no export ") + decorated + "; ";
        // Two names at different addresses count as a mismatch; a single missing name was already
        // reported above.
        if (a && b && a != b) error += std::string(plain) + " and " + decorated + " differ; ";
        // The decorated address wins when present; the cast through void* turns FARPROC into the
        // member's exact type.
        out = reinterpret_cast<F>(reinterpret_cast<void*>(b ? b : a));
    }
};

// Polls mt4Recv until it answers something other than "block", and returns
// that ("block" after timeoutMs).
inline std::string RecvNext(const OstrelApi& api, int conn, DWORD timeoutMs = 30000)
{
    std::string got;
    // Each poll copies the answer into got, so the last one stays available after the wait,
    // whether it matched or timed out.
    testkit::WaitUntil([&] { return (got = api.mt4Recv(conn)) != "block"; }, timeoutMs);
    return got;
}
