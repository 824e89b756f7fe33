// The modify-order dialog as a trader uses it: filled from one "MODDATA",
// driven through its native controls, commands read at a fake terminal.
#include "forms.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>

using namespace dialogtest;
using namespace testkit;

namespace {

using Dialog = DialogThread<modifyDlg>;
using Form = ModifyForm;


// Adds nothing to DialogTest, whose SetUp initialises the GUI and stops the test unless the fake
// terminal link is up.
class ModifyTest : public DialogTest {
};

// The frame, the playback controls and the silence of an opening: see
// OrderDialogs.FirstOpening... (both dialogs in one table).
TEST_F(ModifyTest, ShowsItsMessageOnOpening)
{
    // The values must be stored before the dialog is created, since the dialog fills its fields
    // from them as it opens; the type field shows "Sell Limit" as given.
    StoreModValues(Order("Sell Limit"));
    Dialog dlg;
    ASSERT_TRUE(dlg.Shown());
    Form f(dlg.Window());
    // The stops were stored as "1.40000" and "1.60000" but show as "1.4" and "1.6": the dialog
    // writes them back as numbers, not as the terminal's text.
    const std::pair<HWND, const char*> shown[] = {
        {f.sym, "EURUSD"}, {f.price, "1.5"},   {f.lots, "0.10"},       {f.type, "Sell Limit"},
        {f.ticket, "12345"}, {f.profit, "-1.25"}, {f.comment, "my order"}, {f.sl, "1.4"},
        {f.tp, "1.6"},     {f.slPips, "10"},   {f.trail, "0"},
    };
    for (const auto& s : shown)
        EXPECT_EQ(s.second, TextOf(s.first));
    ASSERT_TRUE(dlg.CloseAndWait());
}

TEST_F(ModifyTest, NumberFieldsReadTheTerminalTextsAsAtofAndAtoi)
{
    struct Case {
        const char* sl;
        const char* slPips;
        const char* shownSL;
        const char* shownPips;
    };
    // Each row traces atof for the price and atoi for the pips: "12.7" truncates to 12, "abc" and
    // "" read 0, " 7x" skips the blank and stops at x giving 7, "1.5abc" stops at the letters, and
    // 123.4567890123 shows as 123.456789, ten significant digits with the trailing zero dropped.
    const Case cases[] = {
        {"1.23450", "12.7", "1.2345", "12"},
        {"0.00000", "-3", "0", "-3"},
        {"123.4567890123", "abc", "123.456789", "0"},
        {"abc", " 7x", "0", "7"},
        {"1.5abc", "", "1.5", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sl);
        ModValues v = Order();
        v.modSL = c.sl;
        v.modSLINT = c.slPips;
        // A negative trailing stop, a lower-case type and an empty symbol and comment show that
        // opening takes the terminal's values without the limits the fields apply to typing.
        v.modTS = "-5";
        v.modType = "buy";
        v.modSym = "";
        v.modComm = "";
        StoreModValues(v);
        Dialog dlg;
        ASSERT_TRUE(dlg.Shown());
        Form f(dlg.Window());
        EXPECT_EQ(c.shownSL, TextOf(f.sl));
        EXPECT_EQ(c.shownPips, TextOf(f.slPips));
        EXPECT_EQ("-5", TextOf(f.trail)); // kept although typing takes no "-"
        EXPECT_EQ("buy", TextOf(f.type)); // an unknown type shows unchanged
        EXPECT_EQ("", TextOf(f.sym));
        EXPECT_EQ("", TextOf(f.comment));
        // Each case's dialog is ended and waited for before the next is shown, since each dialog
        // reads the values stored just before it.
        dlg.Window().Break(); // (its -5 would refuse a close)
        ASSERT_TRUE(dlg.WaitDone());
    }
}

TEST_F(ModifyTest, CaptionsAndFocusableFields)
{
    StoreModValues(Order());
    Dialog dlg;
    ASSERT_TRUE(dlg.Shown());
    Form f(dlg.Window());
    std::vector<std::string> captions;
    // GW_CHILD and GW_HWNDNEXT walk only the dialog's direct children in z-order; group boxes and
    // push buttons both have the Button class, so their texts count as captions too.
    for (HWND h = GetWindow(dlg.Hwnd(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
        char cls[32] = {};
        GetClassNameA(h, cls, sizeof cls);
        if (lstrcmpiA(cls, "Static") == 0 || lstrcmpiA(cls, "Button") == 0)
            captions.push_back(TextOf(h));
    }
    std::vector<std::string> expected = {"Symbol", "Price", "Lots", "Type", "Order Ticket", "Order Profit",
                                         "Stop Loss", "Take Profit", "pips", "pips", "(breakeven)", "Comment",
                                         "  Extra Options  ", "Trailing Stop", "Breakeven",
                                         "  Playback Controls  ", "Slowest", "Fastest", "Modify Order",
                                         "Cancel", "Pause"};
    // Sorting both lists compares the captions as a multiset: the walk follows z-order rather than
    // layout, and "pips" must appear exactly twice.
    std::sort(captions.begin(), captions.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, captions);

    // The comment, ticket and profit take the focus; symbol, price, lots
    // and type do not. Nothing of them can be edited.
    for (HWND h : {f.comment, f.ticket, f.profit})
        EXPECT_TRUE(GetWindowLongA(h, GWL_STYLE) & WS_TABSTOP);
    for (HWND h : {f.sym, f.price, f.lots, f.type})
        EXPECT_FALSE(GetWindowLongA(h, GWL_STYLE) & WS_TABSTOP);
    SendType(f.comment, "x");
    EXPECT_EQ("my order", TextOf(f.comment));
    ASSERT_TRUE(dlg.CloseAndWait());
}

// Pips typed into a field, and the price the dialog derives from them.
struct PipsCase {
    const char* type;
    const char* price;
    const char* slPips;
    const char* tpPips;
    const char* sl;
    const char* tp;
};

TEST_F(ModifyTest, PipsGivePricesOnTheOrdersSide)
{
    // With the default pip size 0.125, 4 pips are 0.5: a Buy at 1.5 gets stop 1.5 - 0.5 = 1 and
    // target 2, a Sell the reverse; a price "abc" reads as 0, giving -0.5 and 0.5.
    const PipsCase cases[] = {
        {"Buy", "1.5", "4", "4", "1", "2"},
        {"Sell", "1.5", "4", "4", "2", "1"},
        {"Buy Stop", "1.5", "4", "4", "1", "2"},
        {"Buy Limit", "1.5", "4", "4", "1", "2"},
        {"Sell Stop", "1.5", "4", "4", "2", "1"},
        {"Sell Limit", "1.5", "4", "4", "2", "1"},
        {"buy", "1.5", "0", "-2", "0", "0"},    // 0 or less: 0 for any type
        {"Sell", "1.5", "-", "", "0", "0"},     // a lone sign or nothing: 0
        {"Buy", "abc", "4", "4", "-0.5", "0.5"}, // no leading number: price 0
    };
    for (const PipsCase& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.slPips + "/" + c.tpPips);
        StoreModValues(Order(c.type, c.price));
        Dialog dlg;
        ASSERT_TRUE(dlg.Shown());
        Form f(dlg.Window());
        SendRetype(f.slPips, c.slPips);
        SendRetype(f.tpPips, c.tpPips);
        EXPECT_EQ(c.sl, TextOf(f.sl));
        EXPECT_EQ(c.tp, TextOf(f.tp));
        EXPECT_EQ(c.slPips, TextOf(f.slPips)); // the pips stay as typed
        EXPECT_EQ(c.tpPips, TextOf(f.tpPips));
        dlg.Window().Break();
        ASSERT_TRUE(dlg.WaitDone());
    }
    // Typing pips only changes the form; none of these dialogs sent a command.
    EXPECT_TRUE(link.Settled().empty());
}

TEST_F(ModifyTest, PipsLeaveThePricesOfATypeOfNeitherSide)
{
    // The lower-case "buy" matches neither side, so pips above 0 leave the stored stops as they
    // are.
    StoreModValues(Order("buy"));
    Dialog dlg;
    ASSERT_TRUE(dlg.Shown());
    Form f(dlg.Window());
    SendType(f.slPips, "5"); // 105
    SendType(f.tpPips, "5");
    EXPECT_EQ("105", TextOf(f.slPips));
    EXPECT_EQ("1.4", TextOf(f.sl));
    EXPECT_EQ("1.6", TextOf(f.tp));
    SendRetype(f.tpPips, "0"); // 0 or less: 0 whatever the type
    EXPECT_EQ("0", TextOf(f.tp));
    ASSERT_TRUE(dlg.CloseAndWait());
}

TEST_F(ModifyTest, DerivedPricesShowInTheShortNumberForm)
{
    // With pip size 0.0001, 4 pips below 1.2345 give 1.2341, shown without trailing zeros.
    StoreModValues(Order("Buy", "1.2345", 0.0001));
    Dialog dlg;
    ASSERT_TRUE(dlg.Shown());
    Form f(dlg.Window());
    SendRetype(f.slPips, "4");
    EXPECT_EQ("1.2341", TextOf(f.sl));
    // "(breakeven)" moves the stop to the price and leaves the pips alone.
    SendClick(f.breakeven);
    EXPECT_EQ("1.2345", TextOf(f.sl));
    EXPECT_EQ("4", TextOf(f.slPips));
    // A later pips change replaces it again.
    SendType(f.slPips, "0");
    // Typing "0" after the "4" makes 40 pips: 1.2345 - 0.0040 = 1.2305.
    EXPECT_EQ("1.2305", TextOf(f.sl));
    ASSERT_TRUE(dlg.CloseAndWait());
}

TEST_F(ModifyTest, ModifyOrderSendsTheFormTrailingStopBeforeBreakeven)
{
    StoreModValues(Order());
    Dialog dlg;
    ASSERT_TRUE(dlg.Shown());
    Form f(dlg.Window());
    SendRetype(f.trail, "15");
    SendRetype(f.be, "7");
    SendRetype(f.tp, "1.65");
    // MODORDER carries the ticket, stop loss, take profit, comment, trailing stop and breakeven in
    // that order; the trailing stop comes before breakeven, the reverse of NEWORDER.
    EXPECT_EQ("MODORDER~12345~1.4~1.65~my order~15~7", link.Press(f.modify));
    // Twice: twice; the dialog stays open and keeps its fields.
    EXPECT_EQ("MODORDER~12345~1.4~1.65~my order~15~7", link.Press(f.modify));
    EXPECT_FALSE(dlg.Done());
    SendClear(f.sl);
    SendClear(f.trail);
    SendRetype(f.be, "0");
    // The emptied stop loss and trailing stop go out as empty fields, while a breakeven of "0"
    // goes out as 0.
    EXPECT_EQ("MODORDER~12345~~1.65~my order~~0", link.Press(f.modify));
    ASSERT_TRUE(dlg.CloseAndWait()); // closing sends nothing
    // Three settled commands: the two presses and the one after the fields were cleared.
    EXPECT_EQ(3u, link.Settled().size());
}

TEST_F(ModifyTest, EmptyCommentAndNegativeValuesFromTheTerminal)
{
    ModValues v = Order();
    v.modComm = "";
    v.modTS = "0";
    v.modBE = "-4";
    StoreModValues(v);
    Dialog dlg;
    ASSERT_TRUE(dlg.Shown());
    Form f(dlg.Window());
    // The empty comment goes out empty, the trailing stop 0 as 0, and the breakeven -4 from the
    // terminal as an empty field.
    EXPECT_EQ("MODORDER~12345~1.4~1.6~~0~", link.Press(f.modify));
    dlg.Window().Break();
    ASSERT_TRUE(dlg.WaitDone());
}

TEST_F(ModifyTest, TextsTheTerminalCouldNotReadAreRefused)
{
    struct Case {
        const char* ticket;
        std::string comment;
        const char* box;
    };
    const Case cases[] = {
        {"12|34", "c", wire::HAS_BAR_TEXT},
        {"12345", "a|b", wire::HAS_BAR_TEXT},
        {"12345", std::string(600, 'c'), wire::TOO_LONG_TEXT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ticket);
        ModValues v = Order();
        v.modTicket = c.ticket;
        v.modComm = c.comment.c_str();
        StoreModValues(v);
        Dialog dlg;
        ASSERT_TRUE(dlg.Shown());
        Form f(dlg.Window());
        PostClick(f.modify);
        // PostClick returns at once, so DismissBox can find and close the modal warning box; a
        // sent click would not return until that box closed.
        EXPECT_EQ(c.box, DismissBox(PromptCaption()));
        EXPECT_FALSE(dlg.Done());
        ASSERT_TRUE(dlg.CloseAndWait());
    }
    // Refused texts reach the terminal as nothing at all.
    EXPECT_TRUE(link.Settled().empty());
}

TEST_F(ModifyTest, NoConnectionTestTheFailedSendIsReported)
{
    // With IsConnected false and no socket, Modify Order still tries the send and reports the
    // failure in an "Error" box, where the new-order dialog warns before sending.
    IsConnected = false;
    conn = 0; // never connected
    StoreModValues(Order());
    Dialog dlg;
    ASSERT_TRUE(dlg.Shown());
    Form f(dlg.Window());
    PostClick(f.modify);
    EXPECT_EQ("Error in send!", DismissBox("Error"));
    EXPECT_FALSE(dlg.Done());
    ASSERT_TRUE(dlg.CloseAndWait());
}

TEST_F(ModifyTest, CancelClosesOnlyWithAcceptableFields)
{
    ModValues v = Order();
    v.modTS = "-5";
    StoreModValues(v);
    Dialog dlg;
    ASSERT_TRUE(dlg.Shown());
    Form f(dlg.Window());
    // The pips field comes before the trailing stop in layout order.
    SendRetype(f.slPips, "-");
    PostClick(f.cancel);
    EXPECT_EQ("Invalid number !", DismissBox(PromptCaption()));
    SendRetype(f.slPips, "3");
    // The close box and Cancel run the same checks: each stops at the trailing stop's -5 and
    // leaves the dialog open.
    for (bool closeBox : {false, true}) {
        if (closeBox)
            PostCloseBox(dlg.Hwnd());
        else
            PostClick(f.cancel);
        EXPECT_EQ("Number must be between 0 and 2147483647.", DismissBox(PromptCaption()));
        EXPECT_FALSE(dlg.Done());
    }
    // Deleting the "-" lets it close.
    SendMessageA(f.trail, EM_SETSEL, 0, 1);
    SendMessageA(f.trail, WM_CHAR, VK_BACK, 1);
    EXPECT_EQ("5", TextOf(f.trail));
    PostClick(f.cancel);
    EXPECT_TRUE(dlg.WaitDone());
    EXPECT_TRUE(link.Settled().empty());
}

TEST_F(ModifyTest, PlaybackControlsAndTheLatestPipSize)
{
    // Each dialog reads isPaused when it opens: the first shows Play, the second Pause, and the
    // first keeps its text afterwards.
    isPaused = true;
    StoreModValues(Order("Buy", "1.5", 0.125));
    Dialog first;
    ASSERT_TRUE(first.Shown());
    Form a(first.Window());
    EXPECT_EQ("Play", TextOf(a.play));

    isPaused = false;
    StoreModValues(Order("Sell", "2", 0.5));
    {
        Dialog second;
        ASSERT_TRUE(second.Shown());
        Form b(second.Window());
        EXPECT_EQ("Pause", TextOf(b.play));
        EXPECT_EQ("Play", TextOf(a.play)); // unchanged by later pause states
        // Both sliders open at 10: one step right on the second sends SPEED~11 and leaves the
        // first at 10.
        SendKey(b.slider, VK_RIGHT);
        EXPECT_TRUE(link.WaitCommands(1));
        EXPECT_EQ(10, (int)SendMessageA(a.slider, TBM_GETPOS, 0, 0));
        EXPECT_EQ("PAUSE", link.Press(b.play));
        // The press sends PAUSE and leaves the button's text as it was.
        EXPECT_EQ("Pause", TextOf(b.play));
        SendRetype(b.slPips, "2");
        EXPECT_EQ("3", TextOf(b.sl)); // 2 + 2 * 0.5
        ASSERT_TRUE(second.CloseAndWait());
    }
    // The first dialog converts with the latest message's pip size too.
    SendRetype(a.slPips, "2");
    EXPECT_EQ("0.5", TextOf(a.sl)); // 1.5 - 2 * 0.5
    SendKey(a.slider, VK_LEFT);
    // Three commands counted across both dialogs: SPEED~11, PAUSE, and this step from 10 down,
    // SPEED~9.
    EXPECT_TRUE(link.WaitCommands(3));
    ASSERT_TRUE(first.CloseAndWait());
    EXPECT_EQ((std::vector<std::string>{"SPEED~11", "PAUSE", "SPEED~9"}), link.Settled());
}

} // namespace
