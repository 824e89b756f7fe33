// A small program on the toolkit's entry: it reports its arguments in a
// prompt and, when asked, runs a window with a dialog on another thread and a
// detached worker that never ends. The process must still end with code 0.
#include "toolkit/CtrlLib.h"

using namespace Upp;

static String workerText;   // touched by the worker until the process ends

static void Worker()
{
    for (;;) {
        workerText = AsString(GetTickCount());
        Sleep(1);
    }
}

struct Dialog : TopWindow {
    Dialog() { Title("App Dialog"); SetMinSize(Size(160, 60)); }
};

GUI_APP_MAIN
{
    const Vector<String>& args = CommandLine();
    String text = AsString(args.GetCount());
    for (const String& a : args) text += "|" + a;
    PromptOK(text);
    if (args.GetCount() && args[0] == "window") {
        Thread().Run(callback(Worker));
        Thread().Run([] {
            Dialog d;
            d.Run(true);
        });
        TopWindow main;
        main.Title("App Main").SetMinSize(Size(200, 100));
        main.Run();
    }
}
