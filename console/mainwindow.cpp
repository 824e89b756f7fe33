// The main window: logo, playback controls, "Place New Order", the menu bar
// and the three order-list pages.
#include "BrevaneTester.h"

namespace {

const char* const COLUMNS[wire::ROW_CELLS] = {"Ticket", "Time", "Type", "Size", "Price", "S/L", "T/P", "Expire",
                                              "Profit"};

void AddColumns(ArrayCtrl& list)
{
    for (const char* header : COLUMNS)
        list.AddColumn(header, 0); // width 0: the nine share the width equally
}

// The logo is looked up in the current folder, not beside the program.
Image LoadLogo()
{
    One<ImageEncoder> png = PngEncoder::New();
    return png->LoadImageFile(~(GetCurrentDirectory() + "\\brevanelogosmall.png"));
}

} // namespace

BrevaneTester::BrevaneTester()
{
    CtrlLayout(*this, "Brevane Tester Pro v1.0");
    CtrlLayout(myOpenLayout);
    CtrlLayout(myCloseLayout);
    CtrlLayout(myPendLayout);
    tab.Add(myOpenLayout, "Open");
    tab.Add(myPendLayout, "Pending");
    tab.Add(myCloseLayout, "Closed");

    newOrder <<= THISBACK(openOrderDialog_thread);
    Sizeable().MaximizeBox().MinimizeBox();

    AddColumns(myOpenLayout.openOrders);
    AddColumns(myCloseLayout.closedOrders);
    AddColumns(myPendLayout.pendOrders);

    myPendLayout.myPendPair.SetText("N/A");
    myCloseLayout.myClosePair.SetText("N/A");
    myOpenLayout.myOpenPair.SetText("N/A");
    myPendLayout.myPendTime.SetText("N/A");
    myCloseLayout.myCloseTime.SetText("N/A");
    myOpenLayout.myOpenTime.SetText("N/A");

    myOpenLayout.closeOrderBtn <<= THISBACK(closeMyOrder);
    myOpenLayout.btnModify <<= THISBACK(openModifyDlg);
    myPendLayout.closeOrderBtn <<= THISBACK(closeMyOrderPend);
    myPendLayout.btnModify <<= THISBACK(openModifyDlgPend);

    lblImg.SetImage(LoadLogo());

    BindPlayback(mySlider, THISBACK(sliderSet), btnPlay, THISBACK(pauseAction));
    menu.Set(THISBACK(MainMenu));

    // Everything the receive thread touches is complete before it starts.
    startupPassed = StartupCheck();
    if (startupPassed)
        Conn_thread();
}
