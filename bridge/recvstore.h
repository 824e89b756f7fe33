// Receive storage of the calling thread: each expert advisor runs on its
// own thread, so a text handed back to one is never overwritten by another's
// receive; it stays valid until that thread's next receive.
#pragma once

namespace ostrel {

constexpr int kRecvStorageSize = 20000;

// The calling thread's storage (kRecvStorageSize bytes), made on first use;
// null when no memory could be had.
char* ThreadRecvStorage();

// Thread detach: frees the calling thread's storage.
void ReleaseThreadRecvStorage();

// Library unload: frees every thread's storage.
void ReleaseAllRecvStorage();

} // namespace ostrel
