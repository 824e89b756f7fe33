// A burst of "MODDATA" from the terminal: as many modify dialogs opening at
// once, each on a thread of its own.
#include "liveconsole.h"
#include "trader.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using consoletest::LiveConsole;

namespace {

// One valid "MODDATA" for this order ticket.
std::string ModData(int ticket)
{
    const std::string t = std::to_string(ticket);
    return "+MODDATA~EURUSD~1.5~0.10~Buy~1.4~10~1.6~10~c" + t + "~0~0~" + t + "~1.25~0.0001";
}

BOOL CALLBACK CountShown(HWND h, LPARAM count)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    if (pid == GetCurrentProcessId() && IsWindowVisible(h))
        ++*reinterpret_cast<size_t*>(count);
    return TRUE;
}

// The visible top-level windows of this process, counted without a message
// to any: while a burst opens, every dialog's thread is busy.
size_t ShownTopWindows()
{
    size_t n = 0;
    EnumWindows(CountShown, reinterpret_cast<LPARAM>(&n));
    return n;
}

} // namespace

// A terminal that sends many "MODDATA" back to back, a few to a send, has the
// console open as many dialogs at once, each on a thread of its own. Under
// Wine, threads making their first windows at the same moment could corrupt
// the heap (libX11 opening each one's input method) and end the console:
// about one burst of this size in four did.
TEST(ModifyBurst, OpensADialogForEachTextAndTheConsoleAnswersOn)
{
    const int dialogs = 150, perSend = 5;
    LiveConsole c;
    ASSERT_TRUE(c.Start());
    std::set<std::string> sent;
    for (int first = 0; first < dialogs; first += perSend) {
        std::string text;
        for (int ticket = first; ticket < first + perSend; ++ticket) {
            text += ModData(ticket);
            sent.insert(std::to_string(ticket));
        }
        ASSERT_TRUE(c.term.Send(text));
    }
    // The main window and one dialog for each text, each on its own thread.
    ASSERT_TRUE(testkit::WaitUntil([&] { return ShownTopWindows() == size_t(dialogs) + 1; }, 240000))
        << ShownTopWindows() << " windows shown";
    std::set<std::string> shown;
    std::set<DWORD> threads;
    for (HWND h : testkit::TopWindows(testkit::ThisProcess(), "Modify Order")) {
        shown.insert(testkit::TextOf(testkit::FieldRightOf(h, "Order Ticket")));
        threads.insert(GetWindowThreadProcessId(h, nullptr));
    }
    EXPECT_EQ(shown, sent);
    EXPECT_EQ(threads.size(), size_t(dialogs));
    // The console lives on and answers the terminal.
    c.term.ClearReceived();
    ASSERT_TRUE(c.term.Send("+UPD"));
    EXPECT_TRUE(c.term.WaitFor("|UPDOK"));
    EXPECT_TRUE(consoletest::CloseModifyDialogs(240000)) << "a modify dialog's thread did not end";
}
