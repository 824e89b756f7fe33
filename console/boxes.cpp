// The console's message boxes: no owner window, one OK button. Each blocks
// only the thread that shows it (the receive thread waits there until the
// user has read the terminal's text).
#include "BrevaneTester.h"

void ShowBox(const char* text, const char* caption)
{
    // A refresh the receive thread holds back shows while the box is open.
    ShowMessageBox(nullptr, text, caption, MB_OK);
}
