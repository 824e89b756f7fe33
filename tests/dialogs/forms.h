// The native windows of the two order dialogs, gathered once a dialog is
// shown, the sample order the tests open them with, and the tests' fixture.
#pragma once
#include "driver.h"

#include <gtest/gtest.h>

namespace dialogtest {

// The native windows of an open new-order dialog.
struct NewOrderForm {
    explicit NewOrderForm(NewOrder& d)
        : vol(Edit(d.myVol)), sl(Edit(d.mySL)), tp(Edit(d.myTP)), slPips(Edit(d.intSL)), tpPips(Edit(d.intTP)),
          comment(Edit(d.myComm)), trail(Edit(d.trailstop)), be(Edit(d.breakeven)),
          pendPrice(Edit(d.pendOrderPrice)), orderTypes(d.orderTypes.GetHWND()),
          pendType(d.pendOrderType.GetHWND()), buy(d.instantBuy.GetHWND()), sell(d.instantSell.GetHWND()),
          place(d.placePendingOrder.GetHWND()), play(d.btnPlay.GetHWND()), slider(d.mySlider.GetHWND()),
          pair(d.localPair.GetHWND()), pendLbl1(d.pendLbl1.GetHWND()), pendLbl2(d.pendLbl2.GetHWND())
    {
    }
    HWND vol, sl, tp, slPips, tpPips, comment, trail, be, pendPrice;
    HWND orderTypes, pendType, buy, sell, place, play, slider, pair, pendLbl1, pendLbl2;

    std::vector<HWND> PendingControls() const { return {pendLbl1, pendType, pendLbl2, pendPrice, place}; }
};

// The native windows of an open modify-order dialog.
struct ModifyForm {
    explicit ModifyForm(modifyDlg& d)
        : sym(Edit(d.mSymLbl)), price(Edit(d.mPriceLbl)), lots(Edit(d.mLotLbl)), type(Edit(d.mTypeLbl)),
          ticket(Edit(d.mTicketLbl)), profit(Edit(d.mProfitLbl)), comment(Edit(d.mComment)), sl(Edit(d.mStopLoss)),
          tp(Edit(d.mTakeProfit)), slPips(Edit(d.mSLInt)), tpPips(Edit(d.mTPInt)), trail(Edit(d.mTrailStop)),
          be(Edit(d.mBreakEven)), modify(d.btnModOrder.GetHWND()), cancel(d.modBtnCancel.GetHWND()),
          breakeven(d.be.GetHWND()), play(d.btnPlay.GetHWND()), slider(d.mySlider.GetHWND())
    {
    }
    HWND sym, price, lots, type, ticket, profit, comment, sl, tp, slPips, tpPips, trail, be;
    HWND modify, cancel, breakeven, play, slider;
};

// A "MODDATA" order: symbol EURUSD, ticket 12345, stops 1.4 and 1.6 at 10 pips.
inline ModValues Order(const char* type = "Buy", const char* price = "1.5", double pip = 0.125)
{
    ModValues v;
    v.modSym = "EURUSD";
    v.modPrice = price;
    v.modVol = "0.10";
    v.modType = type;
    v.modSL = "1.40000";
    v.modSLINT = "10";
    v.modTP = "1.60000";
    v.modTPINT = "10";
    v.modComm = "my order";
    v.modTS = "0";
    v.modBE = "0";
    v.modTicket = "12345";
    v.modProfit = "-1.25";
    v.modDigits = pip;
    return v;
}

// A test with the console linked to a fake terminal.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitGui();
        ASSERT_TRUE(link.Ok());
    }
    TerminalLink link;
};

} // namespace dialogtest
