#include "loadsoak.h"

#include "expertrun.h"
#include "faketerminal.h"
#include "loopback.h"
#include "trader.h"

#include <atomic>
#include <thread>

namespace bench {

// Ticket, stop loss, take profit, comment, trailing stop and breakeven of
// the order below, as the dialog writes them back.
const char kLoadModOrder[] = "MODORDER~777~1.22~1.25~load~0~0";

namespace {

const char kModData[] = "+MODDATA~EURUSD~1.23450~0.10~Buy~1.22000~0~1.25000~0~load~0~0~777~5.5~0.0001";

// Presses a button of another process n times, each press waiting until its
// action has run. False when the console stops answering.
bool PressTimes(HWND button, int n)
{
    for (int i = 0; i < n; ++i) {
        DWORD_PTR r;
        if (!SendMessageTimeoutA(button, BM_CLICK, 0, 0, SMTO_NORMAL, 30000, &r)) return false;
    }
    return true;
}

} // namespace

HWND OpenModifyDialog(ExpertRun& run, std::string& why)
{
    if (!run.Send(kModData)) {
        why = "MODDATA not sent";
        return nullptr;
    }
    HWND dialog = testkit::WaitTopWindow(run.console, "Modify Order");
    std::vector<HWND> buttons = dialog ? testkit::Controls(dialog, "Button", "Modify Order") : std::vector<HWND>();
    if (buttons.empty()) {
        why = "no modify-order dialog";
        return nullptr;
    }
    return buttons.front();
}

bool CommandsUnderLoad(int perThread, LoadFigures& f, std::string& why)
{
    ExpertRun run;
    if (!run.Start(why)) return false;
    f.perThread = perThread;
    // The dialog's own thread: one "MODDATA" opens it.
    HWND modify = OpenModifyDialog(run, why);
    if (!modify) return false;

    std::atomic<bool> pressesOk{true};
    double start = Now();
    // The main window is disabled while the app-modal dialog runs, yet its
    // button still takes the press a click message brings, on the GUI thread.
    std::thread gui([&] { pressesOk = PressTimes(run.play, perThread) && pressesOk; });
    std::thread dlg([&] { pressesOk = PressTimes(modify, perThread) && pressesOk; });
    std::thread feeder([&] {
        std::string batch;
        for (int i = 0; i < 50; ++i) batch += "+UPD";
        for (int sent = 0; sent < perThread; sent += 50)
            run.Send(perThread - sent >= 50 ? batch : batch.substr(0, 4 * size_t(perThread - sent)));
    });

    std::string stream;
    const size_t owed = size_t(perThread) * 3;
    DWORD last = GetTickCount();
    size_t commands = 0;
    bool ended = false;
    // Read until every command came, or nothing more has come for a while;
    // then a little longer, so that a command sent twice shows.
    while (!ended && GetTickCount() - last < (commands < owed ? 20000u : 500u)) {
        std::string got = run.Poll();
        if (got == "\x01") ended = true;
        if (got.empty() || ended) continue;
        last = GetTickCount();
        stream += got;
        for (char c : got) commands += c == '|';
    }
    f.seconds = Now() - start;
    gui.join();
    dlg.join();
    feeder.join();
    if (!pressesOk) {
        why = "the console stopped taking presses";
        return false;
    }
    for (const std::string& c : testkit::SplitCommands(stream)) {
        if (c == "PAUSE") ++f.pauses;
        else if (c == "UPDOK") ++f.updOks;
        else if (c == kLoadModOrder) ++f.modOrders;
        else ++f.bad;
        ++f.received;
    }
    for (long long n : {f.pauses, f.updOks, f.modOrders}) {
        if (n < perThread) f.lost += perThread - n;
        else f.extra += n - perThread;
    }
    return true;
}

} // namespace bench
