// The new-order dialog: the trader's form for instant and pending orders,
// run app-modal from the main window's "Place New Order".
#include "BrevaneTester.h"

namespace {

const char* const INSTANT = "Instant Execution";
const char* const PENDING = "Pending Order";

// The form's values as the order commands take them: a field that is empty
// or holds no valid number reads as Null.
wire::NewOrderFields ReadForm(NewOrder& d)
{
    wire::NewOrderFields f;
    f.breakeven = ~d.breakeven;
    f.trailStop = ~d.trailstop;
    f.volume = ~d.myVol;
    f.stopLoss = ~d.mySL;
    f.takeProfit = ~d.myTP;
    f.comment = ~d.myComm;
    f.slPips = ~d.intSL;
    f.tpPips = ~d.intTP;
    return f;
}

bool ConnectedOrWarn()
{
    if (IsConnected)
        return true;
    Exclamation(wire::NOT_CONNECTED_TEXT);
    return false;
}

void PlaceInstant(NewOrder& d, const char* side)
{
    wire::NewOrderFields f = ReadForm(d);
    if (ConnectedOrWarn())
        sendCommand(wire::InstantOrderCommand(side, f));
}

} // namespace

NewOrder::NewOrder()
{
    CtrlLayout(*this, "New Order");

    placePendingOrder <<= THISBACK(PendPlace);
    instantBuy <<= THISBACK(InstBuyPlace);
    instantSell <<= THISBACK(InstSellPlace);

    orderTypes.Add(INSTANT);
    orderTypes.Add(PENDING);
    orderTypes.SetData(INSTANT);
    for (const wire::OrderType& type : wire::ORDER_TYPES)
        if (type.pendingWord)
            pendOrderType.Add(type.text);
    pendOrderPrice.SetData(0.0);

    orderTypes <<= THISBACK(SelectOrderType);
    SelectOrderType();

    BindPlayback(mySlider, THISBACK(sliderSet), btnPlay, THISBACK(pauseAction));
    btnPlay.SetLabel(PlayCaption(isPaused));

    localPair.SetText(CurrentPair());

    trailstop.SetData(myGTrailStop);
    breakeven.SetData(myGBreakeven);
    myComm.SetData(myGComment);
    intSL.SetData(myGIntSL);
    intTP.SetData(myGIntTP);
    intSL <<= THISBACK(changeVal);
    intTP <<= THISBACK(changeVal);
    mySL.SetData(myGStopLoss);
    myTP.SetData(myGTakeProfit);
    myVol.SetData(myGVolume);
    changeVal();
}

// What the trader left in the form comes back at the next opening; a field
// that is empty or holds no valid number comes back empty.
NewOrder::~NewOrder()
{
    myGTrailStop = ~trailstop;
    myGBreakeven = ~breakeven;
    myGComment = ~myComm;
    myGIntSL = ~intSL;
    myGIntTP = ~intTP;
    myGStopLoss = ~mySL;
    myGTakeProfit = ~myTP;
    myGVolume = ~myVol;
}

void NewOrder::SelectOrderType()
{
    bool instant = AsString(~orderTypes) == INSTANT;
    pendLbl1.Show(!instant);
    pendLbl2.Show(!instant);
    placePendingOrder.Show(!instant);
    pendOrderPrice.Show(!instant);
    pendOrderType.Show(!instant);
    instantBuy.Show(instant);
    instantSell.Show(instant);
}

// A positive pips distance takes the matching price out of the trader's
// reach (both still go out side by side); an emptied pips field becomes 0.
void NewOrder::changeVal()
{
    int sl = ~intSL; // Null is the smallest int: never above 0
    int tp = ~intTP;
    mySL.Enable(!(sl > 0));
    myTP.Enable(!(tp > 0));
    if (IsNull((int)~intSL))
        intSL.SetData(0);
    if (IsNull((int)~intTP))
        intTP.SetData(0);
}

void NewOrder::InstBuyPlace() { PlaceInstant(*this, wire::BUY); }

void NewOrder::InstSellPlace() { PlaceInstant(*this, wire::SELL); }

// Once a pending order went out, BUY and SELL stay disabled for this
// dialog's life.
void NewOrder::PendPlace()
{
    wire::NewOrderFields f = ReadForm(*this);
    if (!ConnectedOrWarn())
        return;
    String type = wire::PendingTypeWord(AsString(~pendOrderType));
    if (!sendCommand(wire::PendingOrderCommand(type, f, ~pendOrderPrice)))
        return;
    instantBuy.Disable();
    instantSell.Disable();
}

void NewOrder::sliderSet() { SendSpeed(mySlider); }

void NewOrder::pauseAction() { SendPause(); }

// Runs on the GUI thread; the name is historical: no thread is started.
void BrevaneTester::openOrderDialog_thread()
{
    NewOrder dlg;
    dlg.Run(true);
}
