// Linked into every test program: a crash prints where it happened (module
// and offset of each frame) before the program ends, so a crash that shows up
// once in a parallel run can be found again from the test's output.
#include <windows.h>

#include <cstdio>

namespace {

void PrintFrame(int n, DWORD64 address)
{
    HMODULE module = nullptr;
    char name[MAX_PATH] = "?";
    if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCSTR>(address), &module))
        GetModuleFileNameA(module, name, sizeof name);
    const char* base = name;
    for (const char* p = name; *p; ++p)
        if (*p == '\\' || *p == '/')
            base = p + 1;
    std::fprintf(stderr, "  #%d %s+0x%llx\n", n, base,
                 (unsigned long long)(address - reinterpret_cast<DWORD64>(module)));
}

LONG WINAPI Report(EXCEPTION_POINTERS* ep)
{
    std::fprintf(stderr, "crash: exception 0x%08lx in thread %lu\n", ep->ExceptionRecord->ExceptionCode,
                 GetCurrentThreadId());
#ifdef _WIN64
    CONTEXT ctx = *ep->ContextRecord;
    for (int n = 0; n < 32 && ctx.Rip; ++n) {
        PrintFrame(n, ctx.Rip);
        DWORD64 imageBase = 0;
        PRUNTIME_FUNCTION fn = RtlLookupFunctionEntry(ctx.Rip, &imageBase, nullptr);
        if (!fn) { // a leaf function: the return address is on top of the stack
            ctx.Rip = *reinterpret_cast<DWORD64*>(ctx.Rsp);
            ctx.Rsp += 8;
            continue;
        }
        PVOID handlerData = nullptr;
        DWORD64 establisher = 0;
        RtlVirtualUnwind(UNW_FLAG_NHANDLER, imageBase, ctx.Rip, fn, &ctx, &handlerData, &establisher, nullptr);
    }
#else
    PrintFrame(0, reinterpret_cast<DWORD64>(ep->ExceptionRecord->ExceptionAddress));
#endif
    std::fflush(stderr);
    return EXCEPTION_CONTINUE_SEARCH;
}

struct Install {
    Install() { SetUnhandledExceptionFilter(Report); }
} install;

} // namespace
