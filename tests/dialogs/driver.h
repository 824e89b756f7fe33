// Drives the console's dialogs as a trader does: each window runs on a
// thread of its own, and the test acts on the native controls with the test
// kit's verbs (drive.h), never through the C++ objects. Here stands what
// only these tests need: the link, the dialog's thread, its fields' windows
// and its prompts.
#pragma once
#include <winsock2.h>

#include "BrevaneTester.h"

#include "boxdriver.h"
#include "drive.h"
#include "faketerminal.h"
#include "trader.h"
#include "windowthread.h"

#include <string>
#include <vector>

namespace dialogtest {

// Toolkit set-up for a test program (once per process).
void InitGui();

// The console's link as the receive thread leaves it once connected: `conn`
// holds a socket connected to a fake terminal and IsConnected is set.
class TerminalLink {
public:
    TerminalLink();
    ~TerminalLink();
    bool Ok() const { return ok_; }
    testkit::FakeTerminal term;
    // The commands the terminal has received, without their "|".
    std::vector<std::string> Commands() const;
    // Waits until n commands have arrived.
    bool WaitCommands(size_t n, DWORD timeoutMs = 30000) const;
    // The commands received, after sending a marker of our own and waiting
    // for it: nothing sent before this call can be missing.
    std::vector<std::string> Settled();
    // Presses a button whose action sends one command (sent: returns once
    // the action has run); returns the command (empty when none came).
    std::string Press(HWND button);

private:
    SOCKET sock_ = INVALID_SOCKET;
    bool ok_ = false;
};

// The state after the terminal closed the connection: connected once, but
// the socket is gone, so every send fails.
void LoseConnection();

// An order dialog as the console runs it: app-modal on a thread of its own.
// Shown once constructed (Shown() false when it never showed).
template <class W>
class DialogThread : public testkit::WindowThread<W> {
public:
    DialogThread()
    {
        this->Start(true);
        this->Wait();
    }
};

// ---- native controls

// The native edit of a field (for a spin field, the edit beside its arrows).
HWND Edit(const Ctrl& field);
// The control that has the keyboard focus on the thread that owns top.
HWND Focus(HWND top);
// A spin field's arrow: up (+1) or down (-1), as a mouse click on it, sent
// (nothing when the field has no arrows beside it).
void Spin(const Ctrl& field, int direction);

// A box with this text shown by this process: text read, OK pressed.
// Empty text when none came.
std::string DismissBox(const std::string& caption);
// The caption of the toolkit's prompts in this program.
std::string PromptCaption();

} // namespace dialogtest
