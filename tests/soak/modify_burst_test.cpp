// A burst of "MODDATA" from the terminal: as many modify dialogs opening at
// once, each on a thread of its own, in the real console program.
#include "consoleprocess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

using consoletest::RunningConsole;

namespace {

// One valid "MODDATA" for this order ticket.
std::string ModData(int ticket)
{
    const std::string t = std::to_string(ticket);
    return "+MODDATA~EURUSD~1.5~0.10~Buy~1.4~10~1.6~10~c" + t + "~0~0~" + t + "~1.25~0.0001";
}

struct Shown {
    DWORD pid;
    std::vector<HWND> windows;
};

BOOL CALLBACK CollectShown(HWND h, LPARAM param)
{
    auto* shown = reinterpret_cast<Shown*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    if (pid == shown->pid && IsWindowVisible(h))
        shown->windows.push_back(h);
    return TRUE;
}

// The visible top-level windows of the process, found without a message to
// any: while a burst opens, every dialog's thread is busy, and a console
// whose heap broke may answer none.
std::vector<HWND> ShownTopWindows(DWORD pid)
{
    Shown shown{pid, {}};
    EnumWindows(CollectShown, reinterpret_cast<LPARAM>(&shown));
    return shown.windows;
}

// Milliseconds from now until the deadline (a GetTickCount() value), or 0.
DWORD Left(DWORD deadline)
{
    const DWORD now = GetTickCount();
    return (LONG)(deadline - now) > 0 ? deadline - now : 0;
}

// True when the thread of each window answers before the deadline.
bool AllAnswer(const std::vector<HWND>& windows, DWORD deadline)
{
    for (HWND h : windows) {
        const DWORD left = Left(deadline);
        DWORD_PTR ignored = 0;
        // Wine waits without end for a time-out of 0.
        if (left == 0 || (!SendMessageTimeoutA(h, WM_NULL, 0, 0, SMTO_NORMAL, left, &ignored) && IsWindow(h)))
            return false;
    }
    return true;
}

// Ends the console at the deadline, so that no wait for it and no reading of
// its windows outlasts the deadline when it hangs (a message to a window that
// is gone returns at once).
class Watchdog {
public:
    Watchdog(HANDLE process, DWORD deadline)
        : thread_([this, process, deadline] {
              if (WaitForSingleObject(stop_, Left(deadline)) == WAIT_TIMEOUT) {
                  fired_ = true;
                  TerminateProcess(process, 1);
              }
          })
    {
    }
    ~Watchdog()
    {
        SetEvent(stop_);
        thread_.join();
        CloseHandle(stop_);
        if (fired_)
            ADD_FAILURE() << "the round ran to the deadline: the console was ended";
    }

private:
    HANDLE stop_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> fired_{false};
    std::thread thread_;
};

// One console program: the burst opens a dialog for each text, each on its
// own thread; the console answers on; the dialogs and the console close.
void BurstInANewConsole(int dialogs, int perSend, DWORD deadline)
{
    RunningConsole c;
    ASSERT_TRUE(c.Start());
    Watchdog watchdog(c.proc.Handle(), deadline);
    const DWORD pid = c.proc.Pid();
    std::set<std::string> sent;
    for (int first = 0; first < dialogs; first += perSend) {
        std::string text;
        for (int ticket = first; ticket < first + perSend; ++ticket) {
            text += ModData(ticket);
            sent.insert(std::to_string(ticket));
        }
        ASSERT_TRUE(c.term.Send(text));
    }
    // The main window and one dialog for each text.
    testkit::WaitUntil([&] { return ShownTopWindows(pid).size() == size_t(dialogs) + 1 || !c.proc.Running(); },
                       Left(deadline));
    DWORD code = 0;
    ASSERT_TRUE(c.proc.Running()) << "the console ended while the dialogs opened (exit code "
                                  << (GetExitCodeProcess(c.proc.Handle(), &code) ? code : 0) << ")";
    const std::vector<HWND> windows = ShownTopWindows(pid);
    ASSERT_EQ(windows.size(), size_t(dialogs) + 1) << "not every dialog opened in time";
    // Read only a console whose windows all answer: one that hangs would hold
    // each reading for its own time-out.
    ASSERT_TRUE(AllAnswer(windows, deadline)) << "a window of the console stopped answering";
    std::set<std::string> shown;
    std::set<DWORD> threads;
    for (HWND h : testkit::TopWindows(pid, "Modify Order")) {
        shown.insert(testkit::TextOf(testkit::FieldRightOf(h, "Order Ticket")));
        threads.insert(GetWindowThreadProcessId(h, nullptr));
    }
    EXPECT_EQ(shown, sent);
    EXPECT_EQ(threads.size(), size_t(dialogs));
    // The console lives on and answers the terminal.
    c.term.ClearReceived();
    ASSERT_TRUE(c.term.Send("+UPD"));
    EXPECT_TRUE(c.term.WaitFor("|UPDOK", std::min<DWORD>(30000, Left(deadline))));
    const bool closed = testkit::WaitUntil([&] {
        const std::vector<HWND> left = ShownTopWindows(pid);
        for (HWND h : left)
            if (h != c.main)
                PostMessageA(h, WM_CLOSE, 0, 0);
        return left.size() == 1;
    }, Left(deadline));
    ASSERT_TRUE(closed) << "a modify dialog did not close";
    c.CloseAndExpectZeroExit();
}

} // namespace

// A terminal that sends many "MODDATA" back to back, a few to a send, has the
// console open as many dialogs at once, each on a thread of its own. Under
// Wine, threads making their first windows at the same moment could corrupt
// the heap (libX11 growing its list of input methods) and end the console,
// always while the dialogs began to open. That list only grows to the most
// dialogs the process has had, so a second burst in the same program never
// showed it: each round is a new console. A slow machine runs fewer rounds,
// all within CTest's time for the case.
TEST(ModifyBurst, OpensADialogForEachTextAndTheConsoleAnswersOn)
{
    const int dialogs = 150, perSend = 5, maxRounds = 3;
    const DWORD budget = 210000, deadline = GetTickCount() + budget;
    DWORD longest = 0;
    for (int round = 0; round < maxRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        const DWORD roundStart = GetTickCount();
        BurstInANewConsole(dialogs, perSend, deadline);
        if (HasFailure())
            return;
        longest = std::max(longest, GetTickCount() - roundStart);
        // Another round only when one as long as the longest yet still fits,
        // with room for a start that stalls.
        if (Left(deadline) < longest * 3 / 2 + 45000)
            break;
    }
}
