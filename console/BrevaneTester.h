// BrevaneTester: the trading console's main window, its process-wide state
// and the terminal link that every window sends through.
#pragma once

#include "toolkit/CtrlLib.h"

#include <atomic>

using namespace Upp;

#define LAYOUTFILE <console/BrevaneTester.lay>
#include "toolkit/lay.h"

#include "protocol.h"

// ---- Process-wide state ----------------------------------------------------
// Terminal link. `conn` changes only under the link's send lock.
extern int conn;
extern std::atomic<bool> IsConnected; // never set back to false
extern int globalPort;
extern char g_CmdBuffer[20000];

// Terminal state shown by the console.
extern std::atomic<bool> isPaused;
extern String gMyPair; // write and read through CurrentPair/SetChartInfo off the receive thread
extern String gMyTime;
extern bool showHUD; // GUI thread only

// The order about to be modified: the latest "MODDATA".
extern String modSym, modPrice, modVol, modType, modSL, modSLINT, modTP, modTPINT, modComm, modTS, modBE,
    modTicket, modProfit;
extern std::atomic<double> modDigits; // read by every open modify dialog at each pips change

// The new-order dialog's remembered entries (GUI thread only).
extern double myGVolume;
extern double myGStopLoss;
extern double myGTakeProfit;
extern int myGIntSL;
extern int myGIntTP;
extern String myGComment;
extern int myGTrailStop;
extern int myGBreakeven;

// The texts above are written by the receive thread while other threads read
// them; these read and write them whole, under a lock (the mod* texts through
// StoreModValues and TakeModValues, below).
String CurrentPair();
void SetChartInfo(const String& pair, const String& period);

// Modify-dialog threads not ended yet (opening, open or closing): counted
// before each starts, so whoever waits for them never misses one.
extern std::atomic<int> modifyThreads;

// ---- Boxes -------------------------------------------------------------------
// A message box with no owner and one OK button, shown once what came before
// it shows; returns when the user has closed it. Every box of the console.
void ShowBox(const char* text, const char* caption);

// ---- Terminal link ---------------------------------------------------------
// Sends "|" + text whole; shows "Error in send!" when it cannot.
void sendInfo(const char* text);
// For commands built from entries or list cells: refuses (with a prompt) a
// text the terminal could not read as one command, else sends it.
bool sendCommand(const String& text);

// ---- Playback controls -----------------------------------------------------
// The Play/Pause button and the speed slider (1 slowest to 20 fastest, at 10
// when a window opens) of the main window and both dialogs, bound to that
// window's own actions, which send through SendSpeed and SendPause.
void BindPlayback(SliderCtrl& slider, Callback speed, Button& play, Callback pause);
void SendSpeed(const SliderCtrl& slider);
void SendPause();
// The button's caption for the terminal's pause state.
const char* PlayCaption(bool paused);

// ---- Start-up ---------------------------------------------------------------
// The port argument as atoi reads it; digits beyond the 32-bit range read as
// the nearest end of that range.
int ReadPort(const char* text);

// ---- Order dialogs ---------------------------------------------------------
// The new-order dialog: its form's values outlive it in the myG* entries.
class NewOrder : public WithNewOrder<TopWindow> {
public:
    typedef NewOrder CLASSNAME;
    NewOrder();
    ~NewOrder();

    virtual void SelectOrderType();
    virtual void PendPlace();
    virtual void InstBuyPlace();
    virtual void InstSellPlace();
    virtual void sliderSet();
    virtual void pauseAction();
    virtual void changeVal();
};

// The fourteen values of one "MODDATA".
struct ModValues {
    String modSym, modPrice, modVol, modType, modSL, modSLINT, modTP, modTPINT, modComm, modTS, modBE,
        modTicket, modProfit;
    double modDigits = 0;
};
// Its texts in message order (the pip size follows them), each with the
// global that holds the latest message's text. Unsized here: its rows size
// it, and modify.cpp checks them against wire::MOD_TEXT_COUNT.
struct ModText {
    String ModValues::* value;
    String* global;
};
extern const ModText MOD_TEXTS[];
// The dispatcher stores each "MODDATA" in the globals and queues a copy for
// the dialog it opens; the dialog takes its own copy while it is built, so
// two messages in quick succession never mix in one dialog.
void StoreModValues(const ModValues& values);
ModValues TakeModValues();
void DropNewestModValues(); // the dialog's thread could not start

// One modify-order dialog per "MODDATA"; it remembers nothing.
class modifyDlg : public WithmodifyDlg<TopWindow> {
public:
    typedef modifyDlg CLASSNAME;
    modifyDlg();

    virtual void sendModInfo();
    virtual void sliderSet();
    virtual void pauseAction();
    virtual void breakeven();
    virtual void closeModPlace();
    virtual void setMySL();
    virtual void setMyTP();
};

// ---- Main window -----------------------------------------------------------
// The sum of a list's profit cells over its first `rows` rows.
struct RunningSum {
    int rows = 0;
    double total = 0.0;
};

class BrevaneTester : public WithBrevaneTesterLayout<TopWindow> {
    WithclosedTab<ParentCtrl> myCloseLayout;
    WithopenTab<ParentCtrl> myOpenLayout;
    WithpendTab<ParentCtrl> myPendLayout;

    bool startupPassed = false;
    // The Open and Closed lists' profit totals, kept by the dispatcher
    // (receive thread) as rows arrive.
    RunningSum openSum, closedSum;

    void Quit();
    void FileMenu(Bar& bar);
    void MainMenu(Bar& bar);

    bool StartupCheck();
    void closeOrderOn(ArrayCtrl& list);
    void modifyRequestOn(ArrayCtrl& list);
    void ShowOpenTotals();
    void ShowClosedTotals();
    void AddRow(ArrayCtrl& list, const Vector<String>& fields);
    // The dispatcher's work on messages already cut (CheckCommands cuts the
    // text in g_CmdBuffer; the link cuts the part of a full receive).
    void ApplyMessages(const Vector<Vector<String>>& messages);

    friend struct ConsoleProbe; // tests reach the pages through it

public:
    typedef BrevaneTester CLASSNAME;
    BrevaneTester();

    virtual void CheckCommands();
    virtual void Conn();
    virtual void Conn_thread();
    virtual void openOrderDialog_thread();
    virtual void closeMyOrder();
    virtual void openModifyDlg();
    virtual void Modify_thread();
    virtual void runModify();
    virtual void sliderSet();
    virtual void pauseAction();
    virtual void toggleHUD();
    virtual void openModifyDlgPend();
    virtual void closeMyOrderPend();

    // Whether the start-up check let the console run.
    bool StartupPassed() const { return startupPassed; }
};
