// Calls one export of Ostrel.dll from a process of its own, as MT4 would:
//   bridgecall runTester N | runProgram N | runBRVN TEXT
// Started in a scratch folder that holds the library and the stand-in
// programs, so that the shell finds the programs there and nowhere else.
// The exit code is the export's result; 900001 when the library or an export
// is missing, 900002 for a call it does not know, 900003 when (32-bit) the
// export left its argument on the stack.
#include <cstdlib>
#include <cstring>

#include "ostrel_api.h"
#include "stackcheck.h"

namespace {

int CallOne(const void* fn, uintptr_t arg)
{
#if STACKCHECK_AVAILABLE
    int left = 0;
    int result = static_cast<int>(CallCountingStack(fn, &arg, 1, &left));
    return left == 0 ? result : 900003;
#else
    return reinterpret_cast<int(__stdcall*)(uintptr_t)>(const_cast<void*>(fn))(arg);
#endif
}

} // namespace

int main(int argc, char** argv)
{
    OstrelApi api;
    if (!api.Load().empty()) return 900001;
    if (argc != 3) return 900002;
    uintptr_t number = static_cast<uintptr_t>(static_cast<intptr_t>(atoi(argv[2])));
    if (strcmp(argv[1], "runTester") == 0) return CallOne(reinterpret_cast<const void*>(api.runTester), number);
    if (strcmp(argv[1], "runProgram") == 0) return CallOne(reinterpret_cast<const void*>(api.runProgram), number);
    if (strcmp(argv[1], "runBRVN") == 0)
        return CallOne(reinterpret_cast<const void*>(api.runBRVN), reinterpret_cast<uintptr_t>(argv[2]));
    return 900002;
}
