// Commands whole under load: three threads of the real console send at
// once (the GUI thread for Play/Pause, the receive thread answering "UPD",
// a modify-order dialog's thread for "Modify Order"), and the terminal,
// reading through the library, checks that every command came whole.
#pragma once
#include <string>

namespace bench {

struct LoadFigures {
    int perThread = 0;
    long long received = 0; // commands received
    long long bad = 0;      // texts that are none of the three commands (interleaved or cut)
    long long lost = 0;     // commands owed but missing
    double seconds = 0;
};

// Runs its own console; false with why when the run itself failed (not
// when commands went wrong: that is in the figures).
bool CommandsUnderLoad(int perThread, LoadFigures& f, std::string& why);

} // namespace bench
