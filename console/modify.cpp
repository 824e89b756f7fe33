// The modify-order dialog: one per "MODDATA", each run app-modal on a thread
// of its own, showing that message's order and sending "MODORDER". Here too
// the hand-off of each message's values to its dialog, and its thread's start.
#include "BrevaneTester.h"

#include <deque>
#include <iterator>
#include <mutex>

const ModText MOD_TEXTS[] = {
    {&ModValues::modSym, &modSym},
    {&ModValues::modPrice, &modPrice},
    {&ModValues::modVol, &modVol},
    {&ModValues::modType, &modType},
    {&ModValues::modSL, &modSL},
    {&ModValues::modSLINT, &modSLINT},
    {&ModValues::modTP, &modTP},
    {&ModValues::modTPINT, &modTPINT},
    {&ModValues::modComm, &modComm},
    {&ModValues::modTS, &modTS},
    {&ModValues::modBE, &modBE},
    {&ModValues::modTicket, &modTicket},
    {&ModValues::modProfit, &modProfit},
};
static_assert(std::size(MOD_TEXTS) == wire::MOD_TEXT_COUNT, "one row per text of the message");

namespace {

std::mutex modLock;             // the mod* texts and the queue
std::deque<ModValues> modQueue; // one entry per dialog not yet built

} // namespace

void StoreModValues(const ModValues& v)
{
    std::lock_guard<std::mutex> hold(modLock);
    for (const ModText& t : MOD_TEXTS)
        *t.global = v.*t.value;
    modDigits = v.modDigits;
    modQueue.push_back(v);
}

ModValues TakeModValues()
{
    std::lock_guard<std::mutex> hold(modLock);
    if (modQueue.empty()) { // a dialog built without a message: the latest values
        ModValues v;
        for (const ModText& t : MOD_TEXTS)
            v.*t.value = *t.global;
        v.modDigits = modDigits;
        return v;
    }
    ModValues v = modQueue.front();
    modQueue.pop_front();
    return v;
}

void DropNewestModValues()
{
    std::lock_guard<std::mutex> hold(modLock);
    if (!modQueue.empty())
        modQueue.pop_back();
}

namespace {

// A price that lies pips away from the order's price: towards the loss for
// a stop (buySign -1), towards the gain for a take profit (buySign +1), with
// the pip size of the latest "MODDATA".
void DerivePrice(modifyDlg& d, EditIntSpin& pipsField, EditDoubleSpin& price, int buySign)
{
    int pips = ~pipsField;
    if (!(pips > 0)) { // Null is the smallest int
        price.SetData(0.0);
        return;
    }
    int side = wire::OrderSide(~d.mTypeLbl);
    if (side == 0)
        return;
    double base = Atof(AsString(~d.mPriceLbl));
    price.SetData(base + buySign * side * (double)pips * modDigits.load());
}

} // namespace

modifyDlg::modifyDlg()
{
    ModValues v = TakeModValues();
    mSymLbl.SetData(v.modSym);
    mPriceLbl.SetData(v.modPrice);
    mLotLbl.SetData(v.modVol);
    mTypeLbl.SetData(v.modType);
    mStopLoss.SetData(Atof(v.modSL));
    mSLInt.SetData(Atoi(v.modSLINT));
    mTakeProfit.SetData(Atof(v.modTP));
    mTPInt.SetData(Atoi(v.modTPINT));
    mComment.SetData(v.modComm);
    mTrailStop.SetData(Atoi(v.modTS));
    mBreakEven.SetData(Atoi(v.modBE));
    mTicketLbl.SetData(v.modTicket);
    mProfitLbl.SetData(v.modProfit);

    btnModOrder <<= THISBACK(sendModInfo);
    CtrlLayout(*this, "Modify Order");
    BindPlayback(mySlider, THISBACK(sliderSet), btnPlay, THISBACK(pauseAction));
    btnPlay.SetLabel(PlayCaption(isPaused));
    be <<= THISBACK(breakeven);
    modBtnCancel <<= THISBACK(closeModPlace);
    mSLInt <<= THISBACK(setMySL);
    mTPInt <<= THISBACK(setMyTP);
}

// No test of the connection or the values: sendInfo reports a failed send.
void modifyDlg::sendModInfo()
{
    sendCommand(wire::ModOrderCommand(~mTicketLbl, ~mStopLoss, ~mTakeProfit, ~mComment, ~mTrailStop,
                                      ~mBreakEven));
}

void modifyDlg::sliderSet() { SendSpeed(mySlider); }

void modifyDlg::pauseAction() { SendPause(); }

void modifyDlg::breakeven() { mStopLoss.SetData(Atof(AsString(~mPriceLbl))); }

// The close box's way: the fields are checked first and an invalid one
// keeps the dialog open.
void modifyDlg::closeModPlace() { Close(); }

void modifyDlg::setMySL() { DerivePrice(*this, mSLInt, mStopLoss, -1); }

void modifyDlg::setMyTP() { DerivePrice(*this, mTPInt, mTakeProfit, +1); }

// The dispatcher's call for each "MODDATA", once its values are stored.
void BrevaneTester::Modify_thread()
{
    ++modifyThreads;
    if (!Thread().Run(callback(this, &BrevaneTester::runModify))) {
        --modifyThreads;
        DropNewestModValues();
    }
}

// Runs on the thread Modify_thread starts.
void BrevaneTester::runModify()
{
    {
        modifyDlg dlg;
        dlg.Run(true);
    }
    --modifyThreads;
}
