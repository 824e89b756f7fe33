// A BrevaneTester built and run inside the test program, connected to a fake
// terminal: the test reads and drives its real controls, and feeds chunks
// either through the terminal (the receive thread) or straight to the
// dispatcher.
#pragma once
#include <winsock2.h>

#include "BrevaneTester.h"
#include "boxdriver.h"
#include "faketerminal.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Reaches the main window's pages and menu builder (a friend of the class).
struct ConsoleProbe {
    static WithopenTab<ParentCtrl>& Open(BrevaneTester& w) { return w.myOpenLayout; }
    static WithpendTab<ParentCtrl>& Pend(BrevaneTester& w) { return w.myPendLayout; }
    static WithclosedTab<ParentCtrl>& Closed(BrevaneTester& w) { return w.myCloseLayout; }
    static void MainMenu(BrevaneTester& w, Bar& bar) { w.MainMenu(bar); }
};

namespace consoletest {

class LiveConsole {
public:
    testkit::FakeTerminal term;
    BrevaneTester* win = nullptr;

    ~LiveConsole() { Stop(); }

    // Starts the window on its own GUI thread with the terminal's port,
    // presses OK on "Startup", accepts the connection and waits until the
    // window runs its loop. False (with the failure recorded) when a step fails.
    // With a port, connects there instead (nothing accepts on the terminal).
    bool Start(int port = 0);
    // Ends the connection (answering its box), the window and its thread.
    void Stop();

    WithopenTab<ParentCtrl>& Open() { return ConsoleProbe::Open(*win); }
    WithpendTab<ParentCtrl>& Pend() { return ConsoleProbe::Pend(*win); }
    WithclosedTab<ParentCtrl>& Closed() { return ConsoleProbe::Closed(*win); }

    // Hands this text to the dispatcher on the calling thread, as the
    // receive thread would after a receive that brought exactly these bytes.
    void Dispatch(const std::string& text);

    // The commands the console sent so far (without their "|").
    std::vector<std::string> Commands() const;
    // Everything the console sent up to now, made certain by two replies the
    // test asks for last (left out); the record starts anew.
    std::string SentUntilNow();
    // Waits until the terminal received text; false on time-out.
    bool WaitSent(const std::string& text) const { return term.WaitFor(text); }

    // The result of the window's Run, once it has returned (-1 before).
    std::atomic<int> runResult{-1};

    // Presses a button (drive.h): posted, so a prompt it opens does not hold
    // the test; or sent, returning once its action has run (no prompt).
    static void PostClick(Ctrl& button);
    static void SendClick(Ctrl& button);

private:
    std::thread gui_;
    std::mutex winLock_; // held while the window is let go
    std::atomic<bool> built_{false};
    std::atomic<bool> finished_{false}; // the window's thread is done with it
};

// The caption of the toolkit's prompts in this program.
std::string PromptCaption();

// Closes every modify dialog and waits until each "MODDATA"'s thread has
// ended, also those still building their dialog; false on time-out.
bool CloseModifyDialogs(DWORD timeoutMs = 60000);

} // namespace consoletest
