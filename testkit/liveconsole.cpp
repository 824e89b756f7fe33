#include "liveconsole.h"

#include "drive.h"
#include "trader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>

namespace consoletest {

namespace {

void InitToolkitOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { Ctrl::InitWin32(GetModuleHandleA(nullptr)); });
}

// The receive thread closes its socket and marks the handle invalid when it
// ends.
bool LinkEnded() { return conn == (int)(intptr_t)INVALID_SOCKET; }

void DismissOpenBoxes()
{
    for (const std::string& caption : {std::string("Debug"), std::string("Response"), std::string("Error"),
                                       PromptCaption()})
        if (testkit::BoxIsOpen(caption, testkit::ThisProcess()))
            testkit::DismissBox(caption, testkit::ThisProcess(), 1000);
}

} // namespace

std::string PromptCaption() { return GetAppTitle().ToStd(); }

// Each "MODDATA" opens a dialog on a thread of its own: close them all and
// wait for their threads, also those still building their dialog, which
// would otherwise outlive the window and the test.
bool CloseModifyDialogs(DWORD timeoutMs)
{
    return testkit::WaitUntil([] {
        for (HWND h : testkit::TopWindows(testkit::ThisProcess(), "Modify Order"))
            PostMessageA(h, WM_CLOSE, 0, 0);
        return modifyThreads.load() == 0;
    }, timeoutMs);
}

bool LiveConsole::Start(int port)
{
    InitToolkitOnce();
    SplitCmdLine__(std::to_string(port ? port : term.Port()).c_str());
    gui_ = std::thread([this] {
        BrevaneTester window;
        win = &window;
        built_ = true;
        if (window.StartupPassed())
            runResult = window.Run();
        std::lock_guard<std::mutex> hold(winLock_);
        win = nullptr;
        finished_ = true;
    });
    testkit::Box box = testkit::DismissBox("Startup", testkit::ThisProcess());
    EXPECT_TRUE(box.found()) << "no start-up box";
    bool connected = port != 0 || term.Accept();
    EXPECT_TRUE(connected) << "the console did not connect";
    // Shown only once every control has its native window.
    bool open = testkit::WaitUntil([&] { return built_ && win && win->InLoop() && IsWindowVisible(win->GetHWND()); });
    EXPECT_TRUE(open) << "the window did not open";
    return box.found() && connected && open;
}

void LiveConsole::Stop()
{
    if (!gui_.joinable())
        return;
    // Whatever the receive thread waits in (a box, or its receive), the end
    // of the connection lets it finish.
    term.Close();
    testkit::WaitUntil([&] {
        DismissOpenBoxes();
        return LinkEnded();
    });
    EXPECT_TRUE(CloseModifyDialogs()) << "a modify dialog's thread did not end";
    {
        std::lock_guard<std::mutex> hold(winLock_);
        if (win)
            win->Break(0);
    }
    // A command the window still had queued may show a box on its way out.
    testkit::WaitUntil([&] {
        DismissOpenBoxes();
        return finished_.load();
    });
    gui_.join();
}

void LiveConsole::Dispatch(const std::string& text)
{
    std::memset(g_CmdBuffer, 0, sizeof g_CmdBuffer);
    std::memcpy(g_CmdBuffer, text.data(), std::min(text.size(), sizeof g_CmdBuffer - 1));
    win->CheckCommands();
}

std::vector<std::string> LiveConsole::Commands() const
{
    std::vector<std::string> out = testkit::SplitCommands(term.Received());
    return out;
}

std::string LiveConsole::SentUntilNow()
{
    const std::string marks = "|COK|EOK";
    Dispatch("+CLOSED+ERRORMSG");
    auto ends = [&] {
        std::string all = term.Received();
        return all.size() >= marks.size() && all.compare(all.size() - marks.size(), marks.size(), marks) == 0;
    };
    bool came = testkit::WaitUntil(ends);
    EXPECT_TRUE(came) << "the replies did not come";
    std::string all = term.Received();
    term.ClearReceived();
    return came ? all.substr(0, all.size() - marks.size()) : all;
}

void LiveConsole::PostClick(Ctrl& button)
{
    testkit::PostClick(button.GetHWND());
}

void LiveConsole::SendClick(Ctrl& button)
{
    testkit::SendClick(button.GetHWND());
}

} // namespace consoletest
