// Program entry: the toolkit's frame splits the command line, runs this body
// and ends the process with exit code 0, after a refused start as well.
#include "BrevaneTester.h"

GUI_APP_MAIN
{
    // The receive thread and the modify dialogs' threads may still reach the
    // window until the process ends, so it is never destroyed before that.
    BrevaneTester& app = *new BrevaneTester; // its constructor ends with the start-up check
    if (app.StartupPassed())
        app.Run();
}
