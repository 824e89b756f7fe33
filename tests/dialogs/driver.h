// Drives the console's dialogs as a trader does: each window runs on a
// thread of its own, and the test acts on the native controls with the
// messages a keyboard or mouse would produce, never through the C++ objects.
#pragma once
#include <winsock2.h>

#include "BrevaneTester.h"

#include "boxdriver.h"
#include "faketerminal.h"
#include "trader.h"
#include "windowthread.h"

#include <string>
#include <vector>

namespace drive {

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
    // Presses a button whose action sends one command; returns the command
    // (empty when none came).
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

// ---- acting on native controls (all synchronous unless said otherwise)
using testkit::CloseBox; // the close box, without waiting
using testkit::Enabled;
using testkit::TextOf;
using testkit::Visible;

// The native edit of a field (for a spin field, the edit beside its arrows).
HWND Edit(const Ctrl& field);
// Types each byte as a WM_CHAR at the caret.
void Type(HWND edit, const std::string& text);
// Selects the whole text and presses Backspace.
void ClearText(HWND edit);
// Puts the caret at the end of the text (End key).
void CaretToEnd(HWND edit);
// Replaces the text as a trader would: select all, delete, type.
void Retype(HWND edit, const std::string& text);
// A key press (WM_KEYDOWN + WM_KEYUP) sent to the control.
void Key(HWND h, UINT vk);
// Presses a button (BM_CLICK) and returns when its action has run.
void Click(HWND button);
// Presses a button without waiting: for actions that show a box.
void ClickAsync(HWND button);
// Picks list entry index as a mouse choice does (selection + CBN_SELCHANGE).
void Pick(HWND combo, int index);
// The control that has the keyboard focus on the thread that owns top.
HWND Focus(HWND top);
// A spin field's arrow: up (+1) or down (-1), as a mouse click on it
// (nothing when the field has no arrows beside it).
void Spin(const Ctrl& field, int direction);

// A box with this text shown by this process: text read, OK pressed.
// Empty text when none came.
std::string DismissBox(const std::string& caption);
// The caption of the toolkit's prompts in this program.
std::string PromptCaption();

} // namespace drive
