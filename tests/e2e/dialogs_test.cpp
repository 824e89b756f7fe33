// The order dialogs end to end: a new instant and a new pending order typed
// into the console's new-order dialog, and a modification that goes from the
// console's request through the terminal's data to the modify dialog and
// back to the terminal.
#include "systemtest.h"

#include <algorithm>

#include "boxdriver.h"

using namespace e2e;
using namespace testkit;

TEST_F(System, NewInstantOrderFromTheDialog)
{
    Launch();
    LiveSystem& s = S();
    PostClick(s.newOrder);
    HWND dlg = WaitTopWindow(s.console, "New Order");
    ASSERT_TRUE(dlg);
    EXPECT_TRUE(WaitUntil([&] { return !Enabled(s.main); }));  // app-modal

    // The fields are found by the label to their left, not by control id.
    HWND volume = FieldRightOf(dlg, "Volume:");
    HWND slPips = FieldRightOf(dlg, "Stop Loss", 1);
    ASSERT_TRUE(volume && slPips);
    SendRetype(volume, "0.3");
    SendRetype(slPips, "20");
    const std::vector<HWND> buy = Controls(dlg, "Button", "BUY");
    ASSERT_EQ(buy.size(), 1u);
    // from is the log's length before the click, so Logged matches only lines the click caused.
    int from = s.LogSize();
    PostClick(buy[0]);
    // The typed 0.3 and 20 appear in the command the terminal logs; the log is dumped only if the
    // line never comes.
    ASSERT_GE(s.Logged("RECV", "|NEWORDER~INSTANT~BUY~0.3~0~0~[NULL]~0~0~0~20~0", from), 0) << s.sim.log.Dump();
    ASSERT_TRUE(s.WaitRows(s.open, 1));
    // Each row's stop loss sits 0.00200 below its price: 1.10015 gives 1.09815 here, and 1.09500
    // gives 1.09300 in the pending test.
    EXPECT_EQ(Key(s.open.Rows()[0]), (Row{"1", "Buy", "0.30", "1.10015", "1.09815", "0.00000", "-4.50"}));
}

namespace {

// The drop list of the dialog that offers this entry.
HWND DropListOffering(HWND dlg, const std::string& entry)
{
    // Drop lists are told apart by what they offer, not by position; the first box holding the
    // entry wins, and nullptr means no box offers it.
    for (HWND c : Controls(dlg, "ComboBox")) {
        const std::vector<std::string> entries = Entries(c);
        if (std::find(entries.begin(), entries.end(), entry) != entries.end())
            return c;
    }
    return nullptr;
}

} // namespace

TEST_F(System, NewPendingOrderFromTheDialog)
{
    // The instant buy placed first takes ticket 1, so the pending order made here gets ticket 2.
    Launch({kInstantBuy});
    LiveSystem& s = S();
    ASSERT_TRUE(s.WaitRows(s.open, 1));
    PostClick(s.newOrder);
    HWND dlg = WaitTopWindow(s.console, "New Order");
    ASSERT_TRUE(dlg);
    HWND volume = FieldRightOf(dlg, "Volume:");
    HWND slPips = FieldRightOf(dlg, "Stop Loss", 1);
    HWND orderType = DropListOffering(dlg, "Pending Order");
    HWND pendType = DropListOffering(dlg, "Buy Limit");
    ASSERT_TRUE(volume && slPips && orderType && pendType);
    EXPECT_EQ(Entries(orderType), (std::vector<std::string>{"Instant Execution", "Pending Order"}));
    EXPECT_EQ(Entries(pendType), (std::vector<std::string>{"Buy Stop", "Buy Limit", "Sell Stop", "Sell Limit"}));
    EXPECT_EQ(TextOf(orderType), "Instant Execution");
    EXPECT_FALSE(Visible(pendType));
    SendRetype(volume, "0.3");
    SendRetype(slPips, "20");

    // Pending: the form trades BUY and SELL for a type, a price and PLACE ORDER.
    ASSERT_TRUE(SendPick(orderType, "Pending Order"));
    std::vector<HWND> place;
    // The form rebuilds after the pick, so this polls. place is assigned inside the predicate, so
    // the button that passed the check is the one clicked below.
    ASSERT_TRUE(WaitUntil([&] {
        return (place = Controls(dlg, "Button", "PLACE ORDER", true)).size() == 1 && Visible(pendType) &&
               Controls(dlg, "Button", "BUY", true).empty() && Controls(dlg, "Button", "SELL", true).empty();
    }));
    ASSERT_TRUE(SendPick(pendType, "Buy Limit"));
    // The price field is looked up only once the form shows the pending layout.
    HWND price = FieldRightOf(dlg, "At Price:");
    ASSERT_TRUE(price);
    SendRetype(price, "1.095");
    int from = s.LogSize();
    PostClick(place[0]);
    ASSERT_GE(s.Logged("RECV", "|NEWORDER~PEND~BUYLIMIT~0.3~0~0~[NULL]~0~0~0~1.095~20~0", from), 0)
        << s.sim.log.Dump();
    ASSERT_TRUE(s.WaitRows(s.pend, 1)) << s.sim.log.Dump();
    EXPECT_EQ(Key(s.pend.Rows()[0]), (Row{"2", "Buy Limit", "0.30", "1.09500", "1.09300", "0.00000", "0.00"}));
    // The open order must survive the list refresh that added the pending one, still as ticket 1.
    ASSERT_TRUE(s.WaitRows(s.open, 1));  // the refresh sent the open order again
    EXPECT_EQ(s.open.Rows()[0][0], "1");

    // A price on the wrong side: the terminal refuses with a message.
    ASSERT_TRUE(SendPick(pendType, "Buy Stop"));
    // The same price 1.095 as a Buy Stop lies below the market. The dialog still sends the
    // command, and the refusal comes back from the terminal.
    from = s.LogSize();
    PostClick(place[0]);
    ASSERT_GE(s.Logged("RECV", "|NEWORDER~PEND~BUYSTOP~0.3~0~0~[NULL]~0~0~0~1.095~20~0", from), 0)
        << s.sim.log.Dump();
    // The refusal arrives as a "Response" box. The console still acknowledges with OMOK, which is
    // checked from the same log mark.
    const testkit::Box box = testkit::DismissBox("Response", s.console);
    ASSERT_TRUE(box.found()) << s.sim.log.Dump();
    EXPECT_EQ(box.text, "Order refused: Invalid price for Buy Stop: 1.09500 must be above 1.10015");
    EXPECT_GE(s.Logged("RECV", "OMOK", from), 0);

    // Back to instant: the form shows BUY and SELL again.
    ASSERT_TRUE(SendPick(orderType, "Instant Execution"));
    // Switching back hides the type list and PLACE ORDER and restores a single BUY.
    EXPECT_TRUE(WaitUntil([&] {
        return Controls(dlg, "Button", "PLACE ORDER", true).empty() && !Visible(pendType) &&
               Controls(dlg, "Button", "BUY", true).size() == 1;
    }));

    PostCloseBox(dlg);
    EXPECT_TRUE(WaitTopWindowGone(s.console, "New Order"));
    // Closing the dialog gives input back to the main window it had disabled.
    EXPECT_TRUE(WaitUntil([&] { return Enabled(s.main); }));
}

TEST_F(System, ModifyGoesThroughTheTerminalsData)
{
    Launch({kInstantBuy});
    LiveSystem& s = S();
    ASSERT_TRUE(s.WaitRows(s.open, 1));
    int from = s.LogSize();
    PostClick(s.open.modify);
    // The dialog opens only after a round trip: the click sends MODREQUEST for ticket 1, and the
    // terminal answers with MODDATA.
    ASSERT_GE(s.Logged("RECV", "|MODREQUEST~1", from), 0) << s.sim.log.Dump();
    ASSERT_GE(s.Logged("SEND", "+MODDATA~EURUSD~1.10015~0.10~Buy~0.00000~0~0.00000~0~[NULL]~0~0~1~-1.50~0.0001", from),
              0);
    HWND dlg = WaitTopWindow(s.console, "Modify Order");
    ASSERT_TRUE(dlg);
    // Symbol and ticket come from the MODDATA reply, not from the console's list.
    EXPECT_EQ(TextOf(FieldRightOf(dlg, "Symbol")), "EURUSD");
    EXPECT_EQ(TextOf(FieldRightOf(dlg, "Order Ticket")), "1");

    HWND sl = FieldRightOf(dlg, "Stop Loss");
    HWND tp = FieldRightOf(dlg, "Take Profit");
    ASSERT_TRUE(sl && tp);
    SendRetype(sl, "1.099");
    SendRetype(tp, "1.103");
    const std::vector<HWND> apply = Controls(dlg, "Button", "Modify Order");
    ASSERT_EQ(apply.size(), 1u);
    from = s.LogSize();
    PostClick(apply[0]);
    // The typed prices travel unchanged in MODORDER, and the terminal notes the change.
    ASSERT_GE(s.Logged("RECV", "|MODORDER~1~1.099~1.103~[NULL]~0~0", from), 0) << s.sim.log.Dump();
    EXPECT_GE(s.Logged("NOTE", "#1 modified", from), 0);
    // The list shows the new prices only after a later refresh, formatted to five decimals, so the
    // test polls for them.
    ASSERT_TRUE(WaitUntil([&] {
        const auto rows = s.open.Rows();
        return rows.size() == 1 && rows[0][5] == "1.09900" && rows[0][6] == "1.10300";
    })) << s.sim.log.Dump();
    PostCloseBox(dlg);
    EXPECT_TRUE(WaitTopWindowGone(s.console, "Modify Order"));
}

