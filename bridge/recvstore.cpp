/*
 * Gives each thread one zeroed Block, made on its first request, kept in a TLS slot that is
 * allocated once, and linked into a global list under g_lock. Thread detach unlinks and frees one
 * block; unload frees every listed block and the slot.
 */
#include "recvstore.h"

#include <windows.h>

namespace ostrel {
namespace {

// Blocks are linked so that an unload can free those of threads that are
// still running.
struct Block {
    Block* prev;
    Block* next;
    char text[kRecvStorageSize];
};

INIT_ONCE g_once = INIT_ONCE_STATIC_INIT;
DWORD g_slot = TLS_OUT_OF_INDEXES;
SRWLOCK g_lock = SRWLOCK_INIT;
Block* g_blocks = nullptr;

BOOL CALLBACK AllocSlot(PINIT_ONCE, PVOID, PVOID*)
{
    g_slot = TlsAlloc();
    return g_slot != TLS_OUT_OF_INDEXES;
}

void Unlink(Block* b)
{
    if (b->prev) b->prev->next = b->next;
    else g_blocks = b->next;
    if (b->next) b->next->prev = b->prev;
}

} // namespace

char* ThreadRecvStorage()
{
    // When TlsAlloc fails this returns null, and the one-time step runs again on the next call.
    if (!InitOnceExecuteOnce(&g_once, AllocSlot, nullptr, nullptr))
        return nullptr;
    Block* b = static_cast<Block*>(TlsGetValue(g_slot));
    if (b) return b->text;
    // The zeroed memory leaves prev null, which Unlink reads as the head of the list.
    b = static_cast<Block*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(Block)));
    if (!b) return nullptr;
    AcquireSRWLockExclusive(&g_lock);
    b->next = g_blocks;
    if (g_blocks) g_blocks->prev = b;
    g_blocks = b;
    ReleaseSRWLockExclusive(&g_lock);
    TlsSetValue(g_slot, b);
    return b->text;
}

void ReleaseThreadRecvStorage()
{
    // No slot means no thread ever got storage.
    if (g_slot == TLS_OUT_OF_INDEXES) return;
    Block* b = static_cast<Block*>(TlsGetValue(g_slot));
    if (!b) return;
    AcquireSRWLockExclusive(&g_lock);
    // The lock is needed because other threads push new heads onto the same list.
    Unlink(b);
    ReleaseSRWLockExclusive(&g_lock);
    TlsSetValue(g_slot, nullptr);
    HeapFree(GetProcessHeap(), 0, b);
}

void ReleaseAllRecvStorage()
{
    if (g_slot == TLS_OUT_OF_INDEXES) return;
    AcquireSRWLockExclusive(&g_lock);
    while (g_blocks) {
        Block* b = g_blocks;
        g_blocks = b->next;
        HeapFree(GetProcessHeap(), 0, b);
    }
    ReleaseSRWLockExclusive(&g_lock);
    TlsFree(g_slot);
    // Later release calls then return at once.
    g_slot = TLS_OUT_OF_INDEXES;
}

} // namespace ostrel
