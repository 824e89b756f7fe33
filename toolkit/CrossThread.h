// The one door from any thread to the windows of another: how a change of a
// control's state reaches its native window.
//
// A control's state may be changed from any thread; its native window belongs
// to the thread that opened its top-level window. After every change the
// control calls Ctrl::UpdateNative: on the owner thread the window is
// refreshed at once; from any other thread one refresh request (WM_UPP_SYNC)
// is posted to the window, never sent, so the caller never waits for the
// owner. One request pending per control is enough, since the owner shows the
// latest state when it handles it (Ctrl::HandleSyncRequest): a busy sender
// cannot flood the owner's queue. The requests can be held back and posted
// together (SyncBatch, StreamRefresh); a message box shows what is held first.
#pragma once
#include "Core.h"

#include <functional>
#include <memory>

namespace Upp {

// Holds back the refreshes that changes made on this thread to controls of
// other threads would post, until the outermost batch on this thread ends:
// the owner threads then show where the batch left the controls, not each
// step on the way (a list emptied and filled again in one batch never shows
// empty). Anything that waits for the user while a batch is open (a message
// box) calls FlushSyncBatch first, so that what came before it shows.
class SyncBatch {
public:
    SyncBatch();
    ~SyncBatch();
    SyncBatch(const SyncBatch&) = delete;
    SyncBatch& operator=(const SyncBatch&) = delete;
};
// Posts the refreshes held so far on this thread; the batch stays open.
void FlushSyncBatch();

// A message box on the calling thread (MessageBoxA's arguments and result),
// opened once what this thread's batches hold has been posted: the user reads
// it beside everything that came before it.
int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type);

// The refresh of a thread that applies a stream of received texts. Each
// text's changes show where the text left the windows, never halfway; texts
// that come back to back show together, once the stream pauses or
// SHOW_WITHIN_MS after the first of them was applied. Each showing of a list
// of another length costs its owner a redraw of the list's scroll bar (tens
// of ms under Wine's themes): a refresh that arrives in several texts is
// shown once.
class StreamRefresh {
public:
    static constexpr DWORD SHOW_WITHIN_MS = 50;

    StreamRefresh();
    ~StreamRefresh();   // shows what is still held
    StreamRefresh(const StreamRefresh&) = delete;
    StreamRefresh& operator=(const StreamRefresh&) = delete;

    // Holds the windows' refresh while apply applies one received text; then
    // shows what is held unless moreFollows() says another text is already
    // there and the time to show has not come.
    void Apply(const std::function<void()>& apply, const std::function<bool()>& moreFollows);

private:
    std::unique_ptr<SyncBatch> held_;
    DWORD heldSince_ = 0;
};

} // namespace Upp
