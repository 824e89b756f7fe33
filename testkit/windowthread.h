// Runs a toolkit window on a thread of its own, as the console runs its
// dialogs: built, run and destroyed there, while the test thread acts on its
// native windows. W is any toolkit window (GetHWND, Run, Break).
#pragma once
#include "drive.h"
#include "wait.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace testkit {

template <class W>
class WindowThread {
public:
    WindowThread() = default;
    WindowThread(const WindowThread&) = delete;
    WindowThread& operator=(const WindowThread&) = delete;
    ~WindowThread() { Finish(); }

    // Builds the window on its thread, runs setup there, then Run(appmodal).
    void Start(bool appmodal = true, std::function<void(W&)> setup = {})
    {
        thread_ = std::thread([this, appmodal, setup] {
            {
                W w;
                if (setup)
                    setup(w);
                tid_ = GetCurrentThreadId();
                Publish(&w);
                result_ = w.Run(appmodal);
                Publish(nullptr);
            }
            done_ = true; // the window is destroyed by now
        });
    }

    // The window once it is shown with all its controls; null when its run
    // has ended (or never showed it).
    W* Wait()
    {
        WaitUntil([&] {
            W* w = window_;
            return done_ || (w && w->GetHWND() && IsWindowVisible(w->GetHWND()));
        });
        return done_ ? nullptr : window_.load();
    }
    bool Shown() { return Wait() != nullptr; }
    // Valid from Shown() until the run ends.
    W& Window() { return *Wait(); }
    HWND Hwnd()
    {
        W* w = Wait();
        return w ? w->GetHWND() : nullptr;
    }

    DWORD ThreadId() const { return tid_; }
    bool Done() const { return done_; }
    bool WaitDone(DWORD timeoutMs = 30000) const
    {
        return WaitUntil([&] { return done_.load(); }, timeoutMs);
    }
    int Result() const { return result_; }

    // Presses the close box (the window's checks run as for a user) and
    // waits until the run has ended.
    bool CloseAndWait()
    {
        if (HWND h = Hwnd())
            PostCloseBox(h);
        return WaitDone();
    }

    // Ends a run that still goes on without its checks, and the thread.
    void Finish()
    {
        if (!thread_.joinable())
            return;
        // Again and again: a Break that comes before the run has begun is lost.
        WaitUntil([&] {
            std::lock_guard<std::mutex> hold(lock_);
            if (W* w = window_)
                w->Break();
            return done_.load();
        });
        thread_.join();
    }

private:
    void Publish(W* w)
    {
        std::lock_guard<std::mutex> hold(lock_); // Finish never breaks a window on its way out
        window_ = w;
    }

    std::thread thread_;
    std::mutex lock_;
    std::atomic<W*> window_{nullptr};
    std::atomic<bool> done_{false};
    std::atomic<int> result_{-1};
    std::atomic<DWORD> tid_{0};
};

} // namespace testkit
