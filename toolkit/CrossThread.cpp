// The one door between threads (see CrossThread.h): posting, batching and
// handling the refresh requests of controls changed off their owner thread.
#include "CtrlImpl.h"
#include "WineQuirks.h"

namespace Upp {

// The refreshes held back by the open batches of this thread.
static thread_local int batchDepth = 0;
static thread_local std::vector<std::pair<HWND, Ctrl*>> batchHeld;

SyncBatch::SyncBatch() { ++batchDepth; }

SyncBatch::~SyncBatch()
{
    if (--batchDepth == 0) FlushSyncBatch();
}

void FlushSyncBatch()
{
    std::vector<std::pair<HWND, Ctrl*>> held;
    held.swap(batchHeld);
    // A control unbound from its window meanwhile has gone, or gets a new
    // window and a whole refresh with it: nothing to post for it.
    for (auto& e : held)
        if (CtrlFromHWND(e.first) == e.second) e.second->PostSync(e.first);
}

int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type)
{
    FlushSyncBatch();
    ConnectThreadToDisplay();   // a box may be its thread's first window
    return MessageBoxA(owner, text, caption, type);
}

void Ctrl::UpdateNative()
{
    HWND h;
    {
        StateLock g(StateMutex());
        h = hwnd_;
        if (!h) return;
        if (ownerThread_ != GetCurrentThreadId()) {
            // The owner shows the latest state when it gets to it; one request
            // pending per control is enough, so a busy sender cannot flood its queue.
            if (syncPending_) return;
            syncPending_ = true;
            if (batchDepth > 0) {
                batchHeld.push_back({ h, this });
                return;
            }
        }
        else
            h = nullptr;
    }
    if (!h) {
        SyncNative();
        return;
    }
    PostSync(h);
}

bool Ctrl::PostSync(HWND h)
{
    if (PostMessageA(h, WM_UPP_SYNC, 0, 0)) return true;
    StateLock g(StateMutex());
    syncPending_ = false;
    return false;
}

void Ctrl::HandleSyncRequest()
{
    { StateLock g(StateMutex()); syncPending_ = false; }
    SyncNative();
}

// ---------------------------------------------------------------- StreamRefresh

StreamRefresh::StreamRefresh() {}

StreamRefresh::~StreamRefresh() {}

void StreamRefresh::Apply(const std::function<void()>& apply, const std::function<bool()>& moreFollows)
{
    if (!held_) {
        held_.reset(new SyncBatch);
        heldSince_ = GetTickCount();
    }
    apply();
    if (GetTickCount() - heldSince_ >= SHOW_WITHIN_MS || !moreFollows()) held_.reset();
}

} // namespace Upp
