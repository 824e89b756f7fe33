// Commands whole under load: three threads of the real console send at
// once (the GUI thread for Play/Pause, the receive thread answering "UPD",
// a modify-order dialog's thread for "Modify Order"), and the terminal,
// reading through the library, checks that every command came whole.
#pragma once
#include <winsock2.h> // before windows.h, for tests that also use sockets
#include <windows.h>

#include <string>

namespace bench {

class ExpertRun;

struct LoadFigures {
    int perThread = 0;
    // Whole commands received from each sender.
    long long pauses = 0, updOks = 0, modOrders = 0;
    long long received = 0; // all texts received
    long long bad = 0;      // texts that are none of the three commands (interleaved or cut)
    long long lost = 0;     // commands owed but missing
    long long extra = 0;    // commands beyond those owed
    double seconds = 0;
    bool Whole() const { return bad == 0 && lost == 0 && extra == 0; }
};

// Opens a modify-order dialog in the run's console (its own thread sends
// from it) and returns its "Modify Order" button; nullptr with why.
HWND OpenModifyDialog(ExpertRun& run, std::string& why);
// That dialog's command for the order it shows.
extern const char kLoadModOrder[];

// Runs its own console; false with why when the run itself failed (not
// when commands went wrong: that is in the figures).
bool CommandsUnderLoad(int perThread, LoadFigures& f, std::string& why);

} // namespace bench
