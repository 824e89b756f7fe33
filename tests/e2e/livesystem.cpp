/*
 * Brings up the whole system and finds the console's controls for a test. The constructor hands
 * the name and arguments to SimRun, and Start only checks that simterm began. Start then follows
 * the chain: it finds the console process, dismisses its "Startup" box, waits for the main window
 * and the acceptSocket call, collects the controls by class and caption, and waits for the chart
 * labels. Start must succeed before any handle is used, because on failure later handles stay null
 * and why holds the reason.
 */
#include "livesystem.h"

#include "boxdriver.h"

namespace e2e {

using namespace testkit;

namespace {

// A page is found through a caption it holds: this returns the parent of the first static with
// that exact text, or nullptr if there is none.
HWND ParentOfStatic(HWND top, const std::string& text)
{
    const std::vector<HWND> s = Controls(top, "Static", text);
    return s.empty() ? nullptr : GetParent(s.front());
}

// For a null page, every handle stays null. The count and profit labels are read only when a
// caption is given, so the pending page, read with empty captions, keeps them null.
Page ReadPage(HWND page, const std::string& countCaption, const std::string& profitCaption)
{
    Page p;
    p.page = page;
    if (!page)
        return p;
    const std::vector<HWND> lists = Controls(page, WC_LISTVIEWA);
    p.list = lists.empty() ? nullptr : lists.front();
    const std::vector<HWND> close = Controls(page, "Button", "Close Order");
    const std::vector<HWND> modify = Controls(page, "Button", "Modify Order");
    p.close = close.empty() ? nullptr : close.front();
    p.modify = modify.empty() ? nullptr : modify.front();
    if (!countCaption.empty()) {
        p.count = LabelRightOf(page, countCaption);
        p.profit = LabelRightOf(page, profitCaption);
    }
    p.pair = LabelRightOf(page, "Pair:");
    p.period = LabelRightOf(page, "Period:");
    return p;
}

} // namespace

LiveSystem::LiveSystem(const std::string& name, const std::string& simArgs) : sim(name, simArgs) {}

// A console of 0 means Start never found the process, so only simterm is killed.
LiveSystem::~LiveSystem()
{
    sim.proc.Kill();
    if (console)
        testkit::KillProcess(console);
}

bool LiveSystem::Start(std::string& why)
{
    if (!sim.proc.Started()) {
        why = "simterm.exe did not start";
        return false;
    }
    // console is the process id of the BrevaneTester.exe child of simterm, not a window.
    console = testkit::WaitForChildProcess(sim.proc.Pid(), "BrevaneTester.exe");
    if (!console) {
        why = "runTester started no BrevaneTester.exe\n" + sim.log.Dump();
        return false;
    }
    const testkit::Box box = testkit::DismissBox("Startup", console);
    // Only this exact text counts, so any other box, or no box at all, fails the start.
    if (!box.found() || box.text != "Program Startup OK! Click \"OK\" to connect to MetaTrader 4 now.") {
        why = "no \"Startup\" box: " + box.text;
        return false;
    }
    main = WaitTopWindow(console, kMainTitle);
    // Both are needed: the window shows the console ran, and the logged acceptSocket call shows
    // the terminal took its connection.
    if (!main || sim.log.WaitFor("CALL", "acceptSocket(") < 0) {
        why = "no main window or no connection\n" + sim.log.Dump();
        return false;
    }
    const std::vector<HWND> bars = Controls(main, TRACKBAR_CLASSA);
    const std::vector<HWND> tab = Controls(main, WC_TABCONTROLA);
    const std::vector<HWND> buttons = Controls(main, "Button", "Place New Order");
    const std::vector<HWND> plays = Controls(main, "Button", "Play/Pause");
    slider = bars.empty() ? nullptr : bars.front();
    tabs = tab.empty() ? nullptr : tab.front();
    newOrder = buttons.empty() ? nullptr : buttons.front();
    play = plays.empty() ? nullptr : plays.front();
    open = ReadPage(ParentOfStatic(main, "Open Orders:"), "Open Orders:", "Open Order Profit/Loss:");
    closed = ReadPage(ParentOfStatic(main, "Closed Orders:"), "Closed Orders:", "Closed Orders Profit/Loss:");
    // The pending page has no caption of its own, so it is whichever list view's parent is neither
    // the open nor the closed page.
    for (HWND list : Controls(main, WC_LISTVIEWA))
        if (GetParent(list) != open.page && GetParent(list) != closed.page)
            pend = ReadPage(GetParent(list), std::string(), std::string());
    if (!open.list || !pend.list || !closed.list || !play || !slider || !tabs || !newOrder) {
        why = "main window controls not found";
        return false;
    }
    // The terminal's first messages have been applied once the chart shows.
    if (!WaitUntil([&] { return TextOf(open.pair) == "EURUSD" && TextOf(closed.period) == "M15"; })) {
        why = "THEINFO not shown: pair " + TextOf(open.pair);
        return false;
    }
    return true;
}

// Waits for exactly n rows, so a list that grows past n keeps waiting until the timeout.
bool LiveSystem::WaitRows(const Page& page, size_t n, DWORD timeoutMs) const
{
    return WaitUntil([&] { return page.Rows().size() == n; }, timeoutMs);
}

} // namespace e2e
