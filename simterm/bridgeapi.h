// The bridge library as MT4 sees it: loaded by file name, each export
// resolved by its plain name and called with the standard Windows calling
// convention. Nothing is linked against the library.
#pragma once
#include <winsock2.h>  // before windows.h, for the parts that use sockets
#include <windows.h>

#include <string>

namespace simterm {

struct BridgeApi {
    using IntFn = int(WINAPI*)(int);
    using TextFn = const char*(WINAPI*)(int);
    using SendFn = int(WINAPI*)(const char*, int);
    using CleanupFn = int(WINAPI*)(int, int);

    IntFn setupSocket = nullptr;
    IntFn runTester = nullptr;
    IntFn acceptSocket = nullptr;
    SendFn mt4Send = nullptr;
    TextFn mt4Recv = nullptr;
    TextFn mt4Pause = nullptr;
    IntFn mt4Sleep = nullptr;
    CleanupFn socketCleanup = nullptr;

    HMODULE module = nullptr;

    // Loads the library and resolves every export; false with the reason
    // (the library or the first missing export) in *error.
    // The library stays loaded until the process ends, as in MT4.
    bool Load(const std::string& dll, std::string& error);
};

} // namespace simterm
