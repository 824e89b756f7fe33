// The trader's commands in the main window: the File menu, the playback
// controls, and Close Order / Modify Order on the Open and Pending pages.
#include "BrevaneTester.h"

void BrevaneTester::MainMenu(Bar& bar)
{
    bar.Add("File", THISBACK(FileMenu));
}

// Built anew at every opening, so the check image follows `showHUD`.
void BrevaneTester::FileMenu(Bar& bar)
{
    bar.Add("Show HUD On Chart", showHUD ? CtrlImg::Check1() : CtrlImg::Check0p(), THISBACK(toggleHUD));
    bar.Separator();
    bar.Add("Quit", THISBACK(Quit));
}

namespace {

// The main loop's result after "Quit"; nothing reads it once the loop ends.
constexpr int QUIT_RESULT = 6;

} // namespace

void BrevaneTester::Quit()
{
    Break(QUIT_RESULT);
}

void BrevaneTester::toggleHUD()
{
    showHUD = !showHUD;
    sendInfo(wire::TOGGLEHUD);
}

void BrevaneTester::pauseAction() { SendPause(); }

void BrevaneTester::sliderSet() { SendSpeed(mySlider); }

namespace {

// The Ticket cell of the row with the cursor, read in one step with the
// cursor: the receive thread may empty and refill the list at any moment
// (a "FLUSH"), and a cursor read apart from its cell could name a row that
// is gone. False when there is no row.
bool CursorTicket(ArrayCtrl& list, String& ticket)
{
    Value cell;
    if (list.GetCursorCell(0, cell) < 0)
        return false;
    ticket = AsString(cell);
    return true;
}

} // namespace

void BrevaneTester::closeOrderOn(ArrayCtrl& list)
{
    if (!IsConnected) {
        Exclamation(wire::NOT_CONNECTED_TEXT);
        return;
    }
    String ticket;
    if (!CursorTicket(list, ticket)) {
        PromptOK("Must Select An Order To Close");
        return;
    }
    sendCommand(wire::CloseOrderCommand(ticket));
}

void BrevaneTester::modifyRequestOn(ArrayCtrl& list)
{
    String ticket;
    if (!CursorTicket(list, ticket)) {
        PromptOK("You must select an open order to modify.");
        return;
    }
    sendCommand(wire::ModRequestCommand(ticket));
}

void BrevaneTester::closeMyOrder() { closeOrderOn(myOpenLayout.openOrders); }
void BrevaneTester::closeMyOrderPend() { closeOrderOn(myPendLayout.pendOrders); }
void BrevaneTester::openModifyDlg() { modifyRequestOn(myOpenLayout.openOrders); }
void BrevaneTester::openModifyDlgPend() { modifyRequestOn(myPendLayout.pendOrders); }
