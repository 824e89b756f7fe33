// A short scripted trading session for machines without a display (the
// README's main command runs it on a virtual one): simterm.exe starts the
// console through Ostrel.dll, this program trades in the console's windows
// as a trader would and saves pictures of the main window, the new-order
// dialog and a modify dialog, with the terminal's log, into one folder.
//
//   demotrader [output folder]     (default: "demo" beside the programs)
#include "livesystem.h"

#include "boxdriver.h"
#include "screenshot.h"

#include <cstdio>
#include <fstream>

using namespace e2e;
using namespace testkit;

namespace {

std::string g_out;

void Say(const std::string& text)
{
    std::printf("demo: %s\n", text.c_str());
    std::fflush(stdout);
}

bool Fail(const std::string& text)
{
    std::fprintf(stderr, "demo: FAILED: %s\n", text.c_str());
    return false;
}

bool Picture(const std::string& name, HWND window)
{
    Sleep(400);  // let the last changes paint
    const std::string path = g_out + "\\" + name;
    if (!testkit::SaveScreenshot(path, window))
        return Fail("cannot save " + path);
    Say("saved " + path);
    return true;
}

// The orders the expert advisor holds when the trader arrives, and some
// history from the ticks before.
const char* const kScript =
    "command NEWORDER~INSTANT~BUY~0.5~0~0~swing~0~0~0~30~60\n"
    "command NEWORDER~INSTANT~BUY~0.1~0~0~scalp~0~0~0~0~4\n"
    "command NEWORDER~INSTANT~SELL~0.1~0~0~fade~0~0~0~5~0\n"
    "command NEWORDER~PEND~SELLLIMIT~0.3~0~0~[NULL]~0~0~0~1.1045~20~40\n"
    "command NEWORDER~PEND~BUYSTOP~0.2~0~0~breakout~0~0~0~1.1060~15~0\n"
    "tick 60\n"
    "command NEWORDER~INSTANT~SELL~0.2~0~0~hedge~0~10~0~25~50\n";

bool Session(LiveSystem& s)
{
    std::string why;
    Say("starting simterm.exe; it starts BrevaneTester.exe through Ostrel.dll");
    if (!s.Start(why))
        return Fail(why);
    Say("pressed OK at the \"Startup\" box; the console is connected");
    if (!WaitUntil([&] { return s.open.Rows().size() >= 2 && !s.closed.Rows().empty(); }))
        return Fail("the lists did not fill");

    // Paused, so that the pictures hold still: the main window with its
    // lists, then the closed orders; then the replay goes on.
    int from = s.LogSize();
    PostClick(s.play);
    if (s.Logged("NOTE", "paused: waiting in mt4Pause", from) < 0 ||
        !WaitUntil([&] { return TextOf(s.play) == "Play"; }))
        return Fail("the replay did not pause");
    Say("paused the replay");
    if (!Picture("main-window.png", s.main))
        return false;
    SendSelectTab(s.tabs, 2);
    if (!Picture("closed-orders.png", s.main))
        return false;
    SendSelectTab(s.tabs, 0);
    from = s.LogSize();
    PostClick(s.play);
    if (s.Logged("SEND", "+PAUSENO", from) < 0)
        return Fail("the replay did not resume");
    Say("resumed the replay");

    // The new-order dialog, filled in, then BUY.
    PostClick(s.newOrder);
    HWND dlg = WaitTopWindow(s.console, "New Order");
    if (!dlg)
        return Fail("no New Order dialog");
    HWND volume = FieldRightOf(dlg, "Volume:"), slPips = FieldRightOf(dlg, "Stop Loss", 1),
         tpPips = FieldRightOf(dlg, "Take Profit", 1), comment = FieldRightOf(dlg, "Comment:");
    if (!volume || !slPips || !tpPips || !comment)
        return Fail("New Order fields not found");
    SendRetype(volume, "0.25");
    SendRetype(slPips, "20");
    SendRetype(tpPips, "40");
    SendRetype(comment, "demo");
    if (!Picture("new-order.png", dlg))
        return false;
    const std::vector<HWND> buy = Controls(dlg, "Button", "BUY");
    if (buy.empty())
        return Fail("no BUY button");
    from = s.LogSize();
    PostClick(buy[0]);
    if (s.Logged("RECV", "|NEWORDER~INSTANT~BUY~0.25~", from) < 0)
        return Fail("the order did not reach the terminal");
    Say("placed a buy of 0.25 lots from the dialog");
    PostCloseBox(dlg);
    if (!WaitTopWindowGone(s.console, "New Order"))
        return Fail("the New Order dialog did not close");

    // A modify dialog for the newest open order.
    if (!WaitUntil([&] { return Enabled(s.main) && SelectedRow(s.open.list) >= 0; }))
        return Fail("no open order selected");
    PostClick(s.open.modify);
    HWND mod = WaitTopWindow(s.console, "Modify Order");
    if (!mod)
        return Fail("no Modify Order dialog");
    if (HWND tp = FieldRightOf(mod, "Take Profit"))
        SendRetype(tp, "");
    if (!Picture("modify-order.png", mod))
        return false;
    PostCloseBox(mod);
    if (!WaitTopWindowGone(s.console, "Modify Order"))
        return Fail("the Modify Order dialog did not close");
    if (!Picture("main-window-after.png", s.main))
        return false;

    s.sim.Stop();
    testkit::DismissBox("Debug", s.console);
    Say("the terminal ended the session; the console showed \"Debug -- Connection Closed!\"");
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    g_out = FullPath(argc > 1 ? argv[1] : testkit::ProgramFolder() + "\\demo");
    CreateDirectoryA(g_out.c_str(), nullptr);
    const std::string script = g_out + "\\demo.script";
    std::ofstream(script) << kScript;
    LiveSystem s("demo", "--seed 11 --step 1.5 --speed 12 --refresh 4 --script " + Quote(script));
    const bool ok = Session(s);
    s.sim.Exit(10000);
    const std::string log = g_out + "\\simterm.log";
    CopyFileA(s.sim.log.Path().c_str(), log.c_str(), FALSE);
    Say("the terminal's log: " + log);
    return ok ? 0 : 1;
}
