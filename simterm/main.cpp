// simterm: a stand-in for MetaTrader 4 and an expert advisor in its
// Strategy Tester. It loads Ostrel.dll by name, starts BrevaneTester.exe
// through it and trades one simulated symbol with the console.
#include "expert.h"

#include <winsock2.h>

#include <cstdio>

using namespace simterm;

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    for (const std::string& a : args)
        if (a == "--help" || a == "-h") {
            std::fputs(Usage().c_str(), stdout);
            return kExitOk;
        }
    Options opt;
    std::string error;
    if (!ParseOptions(args, opt, error)) {
        std::fprintf(stderr, "simterm: %s\n%s", error.c_str(), Usage().c_str());
        return kExitUsage;
    }
    EventLog log;
    if (!log.Open(opt.logPath)) {
        std::fprintf(stderr, "simterm: cannot write the log %s\n", opt.logPath.c_str());
        return kExitUsage;
    }
    std::vector<ScriptStep> script;
    if (!opt.script.empty() && !LoadScript(opt.script, script, error)) {
        log.Error(error);
        return kExitScript;
    }
    // For the terminal's own socket work (a free port, watching the
    // connection during a pause); the library starts its own as well.
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);

    log.Note("simterm seed " + std::to_string(opt.market.seed) + ", " + opt.market.symbol + " " +
             opt.market.period + ", library " + opt.dll);
    BridgeApi api;
    if (!api.Load(opt.dll, error)) {
        log.Error(error);
        return kExitLibrary;
    }
    Expert expert(opt, log, api);
    const int code = expert.Run(script);
    std::fflush(stdout);
    return code;
}
