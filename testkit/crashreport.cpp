// Linked into every test program: a crash prints where it happened (module
// and offset of each frame) before the program ends, so a crash that shows up
// once in a parallel run can be found again from the test's output. A program
// still running long after any test should have ended prints where each of
// its threads stands, so a rare hang can be found the same way.
#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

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

void PrintFrames(CONTEXT ctx)
{
#ifdef _WIN64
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
    PrintFrame(0, ctx.Eip);
#endif
}

LONG WINAPI Report(EXCEPTION_POINTERS* ep)
{
    std::fprintf(stderr, "crash: exception 0x%08lx in thread %lu\n", ep->ExceptionRecord->ExceptionCode,
                 GetCurrentThreadId());
    PrintFrames(*ep->ContextRecord);
    std::fflush(stderr);
    return EXCEPTION_CONTINUE_SEARCH;
}

// Past this, a test program is taken to hang (CTest ends it at 300 s);
// HANG_REPORT_SECONDS sets another time.
DWORD HangReportSeconds()
{
    char text[16] = {};
    if (GetEnvironmentVariableA("HANG_REPORT_SECONDS", text, sizeof text) > 0 && atoi(text) > 0)
        return (DWORD)atoi(text);
    return 240;
}

DWORD WINAPI Watch(void*)
{
    DWORD seconds = HangReportSeconds();
    Sleep(seconds * 1000);
    std::fprintf(stderr, "hang: still running after %lu s; where each thread stands:\n", seconds);
    // Each thread is held only while its registers are read, and nothing is
    // looked up meanwhile: a held thread may own a lock the look-up needs. A
    // hung thread's stack stays as it was, so it is walked afterwards.
    std::vector<std::pair<DWORD, CONTEXT>> threads;
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snap == INVALID_HANDLE_VALUE)
        return 0;
    THREADENTRY32 te = {};
    te.dwSize = sizeof te;
    for (BOOL more = Thread32First(snap, &te); more; more = Thread32Next(snap, &te)) {
        if (te.th32OwnerProcessID != GetCurrentProcessId() || te.th32ThreadID == GetCurrentThreadId())
            continue;
        HANDLE t = OpenThread(THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT, FALSE, te.th32ThreadID);
        if (!t)
            continue;
        CONTEXT ctx = {};
        ctx.ContextFlags = CONTEXT_FULL;
        bool got = false;
        if (SuspendThread(t) != (DWORD)-1) {
            got = GetThreadContext(t, &ctx) != 0;
            ResumeThread(t);
        }
        CloseHandle(t);
        if (got)
            threads.push_back({te.th32ThreadID, ctx});
    }
    CloseHandle(snap);
    for (auto& t : threads) {
        std::fprintf(stderr, "thread %lu:\n", t.first);
        PrintFrames(t.second);
    }
    std::fflush(stderr);
    return 0;
}

struct Install {
    Install()
    {
        SetUnhandledExceptionFilter(Report);
        if (HANDLE t = CreateThread(nullptr, 0, Watch, nullptr, 0, nullptr))
            CloseHandle(t);
    }
} install;

} // namespace
