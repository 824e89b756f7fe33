/*
 * Loads the bridge library by file name and fills BridgeApi's function pointers from its exports,
 * with Resolve looking up one export at a time.
 */
#include "bridgeapi.h"

namespace simterm {

namespace {

template <class Fn>
bool Resolve(HMODULE module, const char* name, Fn& fn, std::string& error)
{
    FARPROC p = GetProcAddress(module, name);
    if (!p) {
        error = std::string("export ") + name + " not found";
        return false;
    }
    // GetProcAddress gives a generic FARPROC; going through void* turns it into the typed WINAPI
    // pointer the member expects.
    fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(p));
    return true;
}

} // namespace

bool BridgeApi::Load(const std::string& dll, std::string& error)
{
    module = LoadLibraryA(dll.c_str());
    if (!module) {
        error = "cannot load " + dll + " (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    // The && chain stops at the first missing export, so the error names only that one and the
    // later pointers stay null.
    return Resolve(module, "setupSocket", setupSocket, error) && Resolve(module, "runTester", runTester, error) &&
           Resolve(module, "acceptSocket", acceptSocket, error) && Resolve(module, "mt4Send", mt4Send, error) &&
           Resolve(module, "mt4Recv", mt4Recv, error) && Resolve(module, "mt4Pause", mt4Pause, error) &&
           Resolve(module, "mt4Sleep", mt4Sleep, error) && Resolve(module, "socketCleanup", socketCleanup, error);
}

} // namespace simterm
