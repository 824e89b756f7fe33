// Runs a toolkit window on a thread of its own: built, run and destroyed
// there, as the program's dialogs are. The test thread acts on its HWNDs.
#pragma once
#include "toolkit/CtrlLib.h"
#include "boxdriver.h"

#include <atomic>
#include <functional>
#include <thread>

template <class W>
class WindowThread {
public:
    ~WindowThread() { Finish(); }

    // setup runs on the window's thread before Run(appmodal).
    void Start(bool appmodal, std::function<void(W&)> setup = {})
    {
        thread_ = std::thread([this, appmodal, setup] {
            W w;
            if (setup) setup(w);
            tid_ = GetCurrentThreadId();
            window_ = &w;
            result_ = w.Run(appmodal);
            window_ = nullptr;
            done_ = true;
        });
    }

    // The window, once it is shown with all its controls (null on time-out).
    W* Wait()
    {
        testkit::WaitUntil([&] {
            W* w = window_;
            return done_ || (w && w->GetHWND() && IsWindowVisible(w->GetHWND()));
        });
        return done_ ? nullptr : window_.load();
    }

    HWND Hwnd() { W* w = Wait(); return w ? w->GetHWND() : nullptr; }
    DWORD ThreadId() const { return tid_; }
    bool Done() const { return done_; }
    int Result() const { return result_; }

    // Presses the close box and waits for the thread to end its run.
    bool CloseAndWait()
    {
        HWND h = Hwnd();
        if (h) PostMessageA(h, WM_CLOSE, 0, 0);
        return testkit::WaitUntil([&] { return done_.load(); });
    }

    void Finish()
    {
        if (!thread_.joinable()) return;
        if (!done_) CloseAndWait();
        thread_.join();
    }

private:
    std::thread thread_;
    std::atomic<W*> window_{ nullptr };
    std::atomic<bool> done_{ false };
    std::atomic<int> result_{ -1 };
    std::atomic<DWORD> tid_{ 0 };
};
