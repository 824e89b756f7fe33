// The new-order dialog as a trader uses it: real native controls, a fake
// terminal recording every byte the console sends.
#include "forms.h"

#include <gtest/gtest.h>

#include <commctrl.h>

using namespace dialogtest;
using namespace testkit;

namespace {

using Dialog = DialogThread<NewOrder>;
using Form = NewOrderForm;

// The warning each order button shows while IsConnected is false, before anything is sent.
const char* const NOT_CONNECTED = "Must be connected to MT4 to send orders or commands!";
// Fields 3 to 11 of a BUY or SELL from an untouched form: volume 0.1, stop loss, take profit,
// "[NULL]" for the empty comment, a 0, breakeven, trailing stop, stop-loss pips and take-profit
// pips.
const std::string DEFAULT_TAIL = "~0.1~0~0~[NULL]~0~0~0~0~0";

int SliderPos(HWND slider) { return (int)SendMessageA(slider, TBM_GETPOS, 0, 0); }

// Splits at every "~" and keeps empty fields: "a~~b" gives "a", "" and "b", and text without "~"
// gives one field, so a "~" inside a comment adds a field.
std::vector<std::string> Fields(const std::string& command)
{
    std::vector<std::string> fields(1);
    for (char c : command) {
        if (c == '~')
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

class NewOrderTest : public DialogTest {
};

// The frame, the playback controls and the silence of an opening: see
// OrderDialogs.FirstOpening... (both dialogs in one table).
TEST_F(NewOrderTest, FirstOpeningShowsTheDefaults)
{
    Dialog dlg;
    ASSERT_TRUE(dlg.Shown());
    Form f(dlg.Window());
    EXPECT_EQ("0.1", TextOf(f.vol));
    for (HWND zero : {f.sl, f.tp, f.slPips, f.tpPips, f.trail, f.be, f.pendPrice})
        EXPECT_EQ("0", TextOf(zero));
    EXPECT_EQ("", TextOf(f.comment));
    EXPECT_EQ("Instant Execution", TextOf(f.orderTypes));
    // CB_ERR: the pending-type list holds its four types but none is selected.
    EXPECT_EQ(CB_ERR, (int)SendMessageA(f.pendType, CB_GETCURSEL, 0, 0));
    EXPECT_EQ(4, (int)SendMessageA(f.pendType, CB_GETCOUNT, 0, 0));
    for (HWND b : {f.buy, f.sell}) {
        EXPECT_TRUE(Visible(b));
        EXPECT_TRUE(Enabled(b));
    }
    // In the instant view the pending labels, type list, price and Place button are all hidden.
    for (HWND p : f.PendingControls())
        EXPECT_FALSE(Visible(p));
    EXPECT_TRUE(Enabled(f.sl));
    EXPECT_TRUE(Enabled(f.tp));
    EXPECT_EQ("", TextOf(f.pair)); // no symbol reported yet: empty, not "N/A"
    ASSERT_TRUE(dlg.CloseAndWait());
}

TEST_F(NewOrderTest, PauseStateAndSymbolAreTakenAtOpeningOnly)
{
    // The pause state and chart symbol set here are read when the dialog opens; the later changes
    // below show in neither the button nor the pair label.
    isPaused = true;
    SetChartInfo("EURUSD", "H1");
    Dialog dlg;
    ASSERT_TRUE(dlg.Shown());
    Form f(dlg.Window());
    EXPECT_EQ("Play", TextOf(f.play));
    EXPECT_EQ("EURUSD", TextOf(f.pair));

    SetChartInfo("GBPJPY", "M5");
    isPaused = false;
    // The press sends PAUSE though isPaused is now false, and the caption stays Play.
    EXPECT_EQ("PAUSE", link.Press(f.play));
    EXPECT_EQ("Play", TextOf(f.play));
    EXPECT_EQ("EURUSD", TextOf(f.pair));
    ASSERT_TRUE(dlg.CloseAndWait());
}

TEST_F(NewOrderTest, OwnSliderSendsItsOwnSpeed)
{
    Dialog dlg;
    ASSERT_TRUE(dlg.Shown());
    Form f(dlg.Window());
    // The slider opens at 10 and each key step sends its new value at once: 11, 12, then 11.
    SendKey(f.slider, VK_RIGHT);
    SendKey(f.slider, VK_RIGHT);
    SendKey(f.slider, VK_LEFT);
    ASSERT_TRUE(link.WaitCommands(3));
    EXPECT_EQ((std::vector<std::string>{"SPEED~11", "SPEED~12", "SPEED~11"}), link.Commands());
    EXPECT_EQ(11, SliderPos(f.slider));
    ASSERT_TRUE(dlg.CloseAndWait());
}

TEST_F(NewOrderTest, BuyAndSellWithTheFirstDefaults)
{
    Dialog dlg;
    ASSERT_TRUE(dlg.Shown());
    Form f(dlg.Window());
    std::string buy = link.Press(f.buy);
    EXPECT_EQ("NEWORDER~INSTANT~BUY" + DEFAULT_TAIL, buy);
    // Twelve fields: NEWORDER, INSTANT, the side and the nine of DEFAULT_TAIL.
    EXPECT_EQ(12u, Fields(buy).size());
    EXPECT_EQ("NEWORDER~INSTANT~SELL" + DEFAULT_TAIL, link.Press(f.sell));
    EXPECT_EQ(buy, link.Press(f.buy)); // twice: two identical commands
    // The dialog stays open with the form as it was.
    EXPECT_FALSE(dlg.Done());
    EXPECT_EQ("0.1", TextOf(f.vol));
    EXPECT_TRUE(Enabled(f.buy) && Enabled(f.sell));
    ASSERT_TRUE(dlg.CloseAndWait());
    EXPECT_EQ(3u, link.Settled().size());
}

TEST_F(NewOrderTest, NotConnectedEveryButtonWarnsAndNothingChanges)
{
    IsConnected = false;
    Dialog dlg;
    ASSERT_TRUE(dlg.Shown());
    Form f(dlg.Window());
    // A posted click, because the warning is a modal box that DismissBox must close before the
    // click handler returns.
    PostClick(f.buy);
    EXPECT_EQ(NOT_CONNECTED, DismissBox(PromptCaption()));
    PostClick(f.sell);
    EXPECT_EQ(NOT_CONNECTED, DismissBox(PromptCaption()));
    // Index 1 switches to the pending view, and index 0 of the pending list is Buy Stop.
    SendPick(f.orderTypes, 1);
    SendPick(f.pendType, 0);
    PostClick(f.place);
    EXPECT_EQ(NOT_CONNECTED, DismissBox(PromptCaption()));
    SendPick(f.orderTypes, 0);
    // Warned presses leave BUY and SELL enabled, unlike a sent pending order.
    EXPECT_TRUE(Enabled(f.buy));
    EXPECT_TRUE(Enabled(f.sell));
    ASSERT_TRUE(dlg.CloseAndWait());
    EXPECT_TRUE(link.Settled().empty());
}

TEST_F(NewOrderTest, PendingOrderNamesItsTypeAndDisablesBuyAndSell)
{
    Dialog dlg;
    ASSERT_TRUE(dlg.Shown());
    Form f(dlg.Window());
    SendPick(f.orderTypes, 1);
    // No type chosen yet: an empty field 2.
    std::string none = link.Press(f.place);
    // The pending form has 13 fields: the type at 2 and the pending price at 10 push the two pips
    // fields to 11 and 12.
    EXPECT_EQ("NEWORDER~PEND~~0.1~0~0~[NULL]~0~0~0~0~0~0", none);
    EXPECT_EQ(13u, Fields(none).size());
    // Placing a pending order disables BUY and SELL, though they are hidden in this view.
    EXPECT_FALSE(Enabled(f.buy));
    EXPECT_FALSE(Enabled(f.sell));

    // List order: Buy Stop, Buy Limit, Sell Stop, Sell Limit.
    const char* words[] = {"BUYSTOP", "BUYLIMIT", "SELLSTOP", "SELLLIMIT"};
    for (int i = 0; i < 4; ++i) {
        SendPick(f.pendType, i);
        EXPECT_EQ(std::string("NEWORDER~PEND~") + words[i] + "~0.1~0~0~[NULL]~0~0~0~0~0~0", link.Press(f.place));
    }
    // Back to instant: BUY and SELL show, still disabled for this dialog's life.
    SendPick(f.orderTypes, 0);
    EXPECT_TRUE(Visible(f.buy) && Visible(f.sell));
    EXPECT_FALSE(Enabled(f.buy));
    EXPECT_FALSE(Enabled(f.sell));
    ASSERT_TRUE(dlg.CloseAndWait());

    // The next dialog starts with them enabled.
    Dialog again;
    ASSERT_TRUE(again.Shown());
    Form g(again.Window());
    EXPECT_TRUE(Enabled(g.buy) && Enabled(g.sell));
    ASSERT_TRUE(again.CloseAndWait());
}

TEST_F(NewOrderTest, InstantAndPendingViewsSwitch)
{
    Dialog dlg;
    ASSERT_TRUE(dlg.Shown());
    Form f(dlg.Window());
    SendPick(f.orderTypes, 1);
    EXPECT_FALSE(Visible(f.buy));
    EXPECT_FALSE(Visible(f.sell));
    for (HWND p : f.PendingControls())
        EXPECT_TRUE(Visible(p));
    SendPick(f.orderTypes, 0);
    EXPECT_TRUE(Visible(f.buy) && Visible(f.sell));
    for (HWND p : f.PendingControls())
        EXPECT_FALSE(Visible(p));
    ASSERT_TRUE(dlg.CloseAndWait());
    EXPECT_TRUE(link.Settled().empty()); // the form's reactions send nothing
}

// One entry of the form, and what the BUY (or PLACE ORDER) command carries.
struct FieldCase {
    const char* what;
    HWND Form::*field;
    const char* typed;
    bool pending;
    const char* command;
};

TEST_F(NewOrderTest, EachEntryGoesOutInItsFieldAndForm)
{
    // Volume 0.123456789012 keeps ten significant digits, 0.1234567890, and drops the trailing
    // zero; empty, unreadable or negative volumes and pending prices go out empty; 0.00001 goes
    // out in exponent form; a "~" in the comment is sent as is, adding a field.
    const FieldCase cases[] = {
        {"ten significant digits", &Form::vol, "0.123456789012", false,
         "NEWORDER~INSTANT~BUY~0.123456789~0~0~[NULL]~0~0~0~0~0"},
        {"empty volume", &Form::vol, "", false, "NEWORDER~INSTANT~BUY~~0~0~[NULL]~0~0~0~0~0"},
        {"volume no number", &Form::vol, "1..2", false, "NEWORDER~INSTANT~BUY~~0~0~[NULL]~0~0~0~0~0"},
        {"negative volume", &Form::vol, "-1", false, "NEWORDER~INSTANT~BUY~~0~0~[NULL]~0~0~0~0~0"},
        {"small price in exponent form", &Form::sl, "0.00001", false,
         "NEWORDER~INSTANT~BUY~0.1~1e-005~0~[NULL]~0~0~0~0~0"},
        {"take profit", &Form::tp, "1.25", false, "NEWORDER~INSTANT~BUY~0.1~0~1.25~[NULL]~0~0~0~0~0"},
        {"breakeven before trailing stop", &Form::be, "7", false,
         "NEWORDER~INSTANT~BUY~0.1~0~0~[NULL]~0~7~0~0~0"},
        {"trailing stop", &Form::trail, "9", false, "NEWORDER~INSTANT~BUY~0.1~0~0~[NULL]~0~0~9~0~0"},
        {"empty breakeven", &Form::be, "", false, "NEWORDER~INSTANT~BUY~0.1~0~0~[NULL]~0~0~0~0~0"},
        {"empty trailing stop", &Form::trail, "", false, "NEWORDER~INSTANT~BUY~0.1~0~0~[NULL]~0~0~0~0~0"},
        {"take-profit pips", &Form::tpPips, "3", false, "NEWORDER~INSTANT~BUY~0.1~0~0~[NULL]~0~0~0~0~3"},
        {"one blank comment", &Form::comment, " ", false, "NEWORDER~INSTANT~BUY~0.1~0~0~ ~0~0~0~0~0"},
        {"comment with ~", &Form::comment, "a~b", false, "NEWORDER~INSTANT~BUY~0.1~0~0~a~b~0~0~0~0~0"},
        {"comment bytes as typed", &Form::comment, "caf\xe9 \x80", false,
         "NEWORDER~INSTANT~BUY~0.1~0~0~caf\xe9 \x80~0~0~0~0~0"},
        {"pending price", &Form::pendPrice, "1.5", true, "NEWORDER~PEND~~0.1~0~0~[NULL]~0~0~0~1.5~0~0"},
        {"empty pending price", &Form::pendPrice, "", true, "NEWORDER~PEND~~0.1~0~0~[NULL]~0~0~0~~0~0"},
        {"pending price no number", &Form::pendPrice, "E", true, "NEWORDER~PEND~~0.1~0~0~[NULL]~0~0~0~~0~0"},
        {"negative pending price", &Form::pendPrice, "-2", true,
         "NEWORDER~PEND~~0.1~0~0~[NULL]~0~0~0~~0~0"},
    };
    // One dialog serves every case; each case restores its field's text afterwards, so each
    // command carries only its own entry against the defaults.
    Dialog dlg;
    ASSERT_TRUE(dlg.Shown());
    Form f(dlg.Window());
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.what);
        HWND field = f.*c.field;
        std::string before = TextOf(field);
        SendRetype(field, c.typed);
        SendPick(f.orderTypes, c.pending ? 1 : 0);
        EXPECT_EQ(c.command, link.Press(c.pending ? f.place : f.buy));
        SendRetype(field, before);
    }
    ASSERT_TRUE(dlg.CloseAndWait());
}

TEST_F(NewOrderTest, StopLossPipsDisableThePriceThatStillGoesOut)
{
    Dialog dlg;
    ASSERT_TRUE(dlg.Shown());
    Form f(dlg.Window());
    SendRetype(f.sl, "1.2345");
    SendRetype(f.slPips, "5");
    // Pips above 0 disable the stop-loss price but keep its text, and BUY still sends it in field
    // 4 beside the pips in field 10.
    EXPECT_FALSE(Enabled(f.sl));
    EXPECT_EQ("1.2345", TextOf(f.sl));
    std::vector<std::string> buy = Fields(link.Press(f.buy));
    ASSERT_EQ(12u, buy.size());
    EXPECT_EQ("1.2345", buy[4]);
    EXPECT_EQ("5", buy[10]);
    ASSERT_TRUE(dlg.CloseAndWait());
}

TEST_F(NewOrderTest, PipsFieldsSwitchTheirPricesAndNeverGoNegative)
{
    Dialog dlg;
    ASSERT_TRUE(dlg.Shown());
    Form f(dlg.Window());
    SendRetype(f.tpPips, "3");
    EXPECT_FALSE(Enabled(f.tp));
    // Either pips field re-evaluates both: the take profit stays disabled.
    SendRetype(f.slPips, "5");
    EXPECT_FALSE(Enabled(f.sl));
    EXPECT_FALSE(Enabled(f.tp));
    // Pips back to 0 enable the stop loss again; the take profit keeps its 3 pips and stays
    // disabled.
    SendRetype(f.slPips, "0");
    EXPECT_TRUE(Enabled(f.sl));
    EXPECT_FALSE(Enabled(f.tp));

    // Deleting the whole text gives "0" at once and enables the price.
    SendClear(f.tpPips);
    EXPECT_EQ("0", TextOf(f.tpPips));
    EXPECT_TRUE(Enabled(f.tp));
    // Typing goes on after that 0.
    SendType(f.tpPips, "5");
    EXPECT_FALSE(Enabled(f.tp));
    // Field 11 is the take-profit pips.
    EXPECT_EQ("5", Fields(link.Press(f.buy))[11]);

    // No minus sign, and the spin stops at 0.
    SendClear(f.slPips);
    // A "-" typed into the pips is refused, so the field stays 0.
    SendType(f.slPips, "-");
    EXPECT_EQ("0", TextOf(f.slPips));
    // A spin step down from 0 is refused; one step up gives 1.
    Spin(dlg.Window().intSL, -1);
    EXPECT_EQ("0", TextOf(f.slPips));
    Spin(dlg.Window().intSL, +1);
    EXPECT_EQ("1", TextOf(f.slPips));
    EXPECT_FALSE(Enabled(f.sl)); // a spin step is a change like typing
    ASSERT_TRUE(dlg.CloseAndWait());
}

TEST_F(NewOrderTest, ReopeningRestoresTheRememberedEntries)
{
    {
        Dialog dlg;
        ASSERT_TRUE(dlg.Shown());
        Form f(dlg.Window());
        SendRetype(f.vol, "0.5");
        SendRetype(f.sl, "1.1");
        SendRetype(f.tp, "1.3");
        SendRetype(f.slPips, "4");
        SendRetype(f.comment, "hello there");
        SendRetype(f.trail, "12");
        SendRetype(f.be, "3");
        SendPick(f.orderTypes, 1);
        SendPick(f.pendType, 2);
        SendRetype(f.pendPrice, "1.5");
        ASSERT_TRUE(dlg.CloseAndWait()); // nothing placed
    }
    Dialog dlg;
    ASSERT_TRUE(dlg.Shown());
    Form f(dlg.Window());
    EXPECT_EQ("0.5", TextOf(f.vol));
    EXPECT_EQ("1.1", TextOf(f.sl));
    EXPECT_FALSE(Enabled(f.sl)); // its pips are above 0
    EXPECT_EQ("1.3", TextOf(f.tp));
    EXPECT_TRUE(Enabled(f.tp));
    EXPECT_EQ("4", TextOf(f.slPips));
    // The take-profit pips were never typed and come back as 0.
    EXPECT_EQ("0", TextOf(f.tpPips));
    EXPECT_EQ("hello there", TextOf(f.comment));
    EXPECT_EQ("12", TextOf(f.trail));
    EXPECT_EQ("3", TextOf(f.be));
    // Order type, pending type and pending price start afresh.
    EXPECT_EQ("Instant Execution", TextOf(f.orderTypes));
    EXPECT_EQ(CB_ERR, (int)SendMessageA(f.pendType, CB_GETCURSEL, 0, 0));
    EXPECT_EQ("0", TextOf(f.pendPrice));
    // Breakeven 3 goes out in field 8 before trailing stop 12 in field 9, and the stop-loss price
    // 1.1 goes out though its pips disable it.
    EXPECT_EQ("NEWORDER~INSTANT~BUY~0.5~1.1~1.3~hello there~0~3~12~4~0", link.Press(f.buy));
    ASSERT_TRUE(dlg.CloseAndWait());
}

TEST_F(NewOrderTest, EmptiedEntriesComeBackEmptyAndPipsAsZero)
{
    {
        Dialog dlg;
        ASSERT_TRUE(dlg.Shown());
        Form f(dlg.Window());
        for (HWND h : {f.vol, f.sl, f.tp, f.trail, f.be, f.slPips})
            SendClear(h);
        SendRetype(f.tpPips, "2");
        SendRetype(f.tp, "-1"); // refused value in a price field its pips disabled
        ASSERT_TRUE(dlg.CloseAndWait());
    }
    // The emptied volume and the refused take profit are stored as null, so the next dialog shows
    // them empty.
    EXPECT_TRUE(IsNull(myGVolume));
    EXPECT_TRUE(IsNull(myGTakeProfit));
    Dialog dlg;
    ASSERT_TRUE(dlg.Shown());
    Form f(dlg.Window());
    for (HWND h : {f.vol, f.sl, f.tp, f.trail, f.be})
        EXPECT_EQ("", TextOf(h));
    EXPECT_EQ("0", TextOf(f.slPips));
    EXPECT_EQ("2", TextOf(f.tpPips));
    // Empty volume, stop loss and take profit go out as empty fields, while the empty breakeven
    // and trailing stop go out as 0.
    EXPECT_EQ("NEWORDER~INSTANT~BUY~~~~[NULL]~0~0~0~0~2", link.Press(f.buy));
    ASSERT_TRUE(dlg.CloseAndWait());
}

TEST_F(NewOrderTest, ClosingChecksTheVisibleEnabledFieldsInLayoutOrder)
{
    Dialog dlg;
    ASSERT_TRUE(dlg.Shown());
    Form f(dlg.Window());
    SendRetype(f.tp, "1..2"); // the take profit comes before the stop loss
    SendRetype(f.sl, "-1");
    PostCloseBox(dlg.Hwnd());
    // The take profit "1..2" is checked and reported first; the stop loss -1 is reached only once
    // it is fixed.
    EXPECT_EQ("Invalid number !", DismissBox(PromptCaption()));
    EXPECT_FALSE(dlg.Done());

    SendRetype(f.tp, "1.2");
    PostCloseBox(dlg.Hwnd());
    EXPECT_EQ("Number must not be less than 0.", DismissBox(PromptCaption()));
    EXPECT_FALSE(dlg.Done());

    // Disabled by its pips, or hidden: such fields never block closing.
    SendRetype(f.slPips, "5");
    SendPick(f.orderTypes, 1);
    SendRetype(f.pendPrice, "-3");
    SendPick(f.orderTypes, 0);
    // Enter and Esc do not end the dialog.
    for (UINT key : {VK_RETURN, VK_ESCAPE})
        PostKey(f.vol, key);
    PostClick(f.play); // queued after the keys
    // PAUSE arriving means the earlier Enter and Esc were already handled, and the dialog is still
    // open.
    EXPECT_TRUE(link.WaitCommands(1));
    EXPECT_FALSE(dlg.Done());
    ASSERT_TRUE(dlg.CloseAndWait());
    EXPECT_TRUE(IsNull(myGStopLoss)); // the refused price is remembered as empty
    EXPECT_EQ((std::vector<std::string>{"PAUSE"}), link.Settled());
}

TEST_F(NewOrderTest, CommandsTheTerminalCouldNotReadAreRefused)
{
    Dialog dlg;
    ASSERT_TRUE(dlg.Shown());
    Form f(dlg.Window());
    // The longest comment that fits a default BUY: 511 bytes after the "|".
    std::string longest(472, 'c');
    SendRetype(f.comment, longest);
    std::string buy = link.Press(f.buy);
    EXPECT_EQ(511u, buy.size());
    EXPECT_EQ("NEWORDER~INSTANT~BUY~0.1~0~0~" + longest + "~0~0~0~0~0", buy);

    SendType(f.comment, "c"); // one byte more
    PostClick(f.buy);
    EXPECT_EQ(wire::TOO_LONG_TEXT, DismissBox(PromptCaption()));
    // Without a pending type, PLACE ORDER takes 4 bytes more of comment.
    SendType(f.comment, "cccc");
    SendPick(f.orderTypes, 1);
    PostClick(f.place);
    EXPECT_EQ(wire::TOO_LONG_TEXT, DismissBox(PromptCaption()));
    // With "Buy Stop" the longest comment is 469 bytes.
    SendPick(f.pendType, 0);
    // "BUYSTOP" adds 7 bytes to the prefix: 30 + 469 + 12 = 511.
    SendRetype(f.comment, std::string(469, 'c'));
    std::string pending = link.Press(f.place);
    EXPECT_EQ(511u, pending.size());
    EXPECT_EQ("NEWORDER~PEND~BUYSTOP~0.1~0~0~" + std::string(469, 'c') + "~0~0~0~0~0~0", pending);
    ASSERT_TRUE(dlg.CloseAndWait());
    // Only the two 511-byte commands were sent.
    EXPECT_EQ(2u, link.Settled().size());
}

TEST_F(NewOrderTest, ARefusedPendingOrderDisablesNothing)
{
    Dialog dlg;
    ASSERT_TRUE(dlg.Shown());
    Form f(dlg.Window());
    // A refused PLACE ORDER sends nothing, and unlike a sent one it leaves BUY and SELL enabled.
    SendRetype(f.comment, "a|b");
    SendPick(f.orderTypes, 1);
    PostClick(f.place);
    EXPECT_EQ(wire::HAS_BAR_TEXT, DismissBox(PromptCaption()));
    // 477 bytes are one past the 476 that a pending order without a type allows.
    SendRetype(f.comment, std::string(477, 'c'));
    PostClick(f.place);
    EXPECT_EQ(wire::TOO_LONG_TEXT, DismissBox(PromptCaption()));
    SendPick(f.orderTypes, 0);
    EXPECT_TRUE(Enabled(f.buy) && Enabled(f.sell));
    // A "|" anywhere in the comment: the terminal would read two commands.
    SendRetype(f.comment, "|");
    PostClick(f.sell);
    EXPECT_EQ(wire::HAS_BAR_TEXT, DismissBox(PromptCaption()));
    ASSERT_TRUE(dlg.CloseAndWait());
    EXPECT_TRUE(link.Settled().empty());
}

TEST_F(NewOrderTest, LostConnectionShowsTheSendErrorAndPendingStillDisables)
{
    // After LoseConnection, BUY tries the send and reports its failure in an "Error" box instead
    // of the not-connected warning.
    LoseConnection();
    Dialog dlg;
    ASSERT_TRUE(dlg.Shown());
    Form f(dlg.Window());
    PostClick(f.buy);
    EXPECT_EQ("Error in send!", DismissBox("Error"));
    // A failed BUY disables nothing.
    EXPECT_TRUE(Enabled(f.buy));
    SendPick(f.orderTypes, 1);
    PostClick(f.place);
    EXPECT_EQ("Error in send!", DismissBox("Error"));
    // The pending order disables BUY and SELL even though its send failed.
    SendPick(f.orderTypes, 0);
    EXPECT_FALSE(Enabled(f.buy));
    EXPECT_FALSE(Enabled(f.sell));
    ASSERT_TRUE(dlg.CloseAndWait());
}

} // namespace
