// 32-bit only: calls an export with its arguments pushed right to left, as
// MT4 does, and tells how many bytes of them were left on the stack after the
// call; the standard Windows calling convention leaves none (the callee
// removes them). 64-bit code has a single calling convention: nothing to check.
#pragma once
#include <cstdint>

#if defined(__i386__)
#define STACKCHECK_AVAILABLE 1

inline uintptr_t CallCountingStack(const void* fn, const uintptr_t* args, int count, int* bytesLeft)
{
    int left = count; // count >= 1
    uintptr_t result;
    int clobbered;
    __asm__ volatile(
        "movl %%esp, %%edi\n\t"
        "1:\n\t"
        "pushl -4(%%esi,%%ecx,4)\n\t"
        "loop 1b\n\t"
        "call *%%ebx\n\t"
        "movl %%edi, %%ecx\n\t"
        "subl %%esp, %%ecx\n\t"
        "movl %%edi, %%esp\n\t"
        : "+c"(left), "=a"(result), "=d"(clobbered)
        : "b"(fn), "S"(args)
        : "edi", "memory", "cc");
    (void)clobbered;
    *bytesLeft = left;
    return result;
}
#else
#define STACKCHECK_AVAILABLE 0
#endif
