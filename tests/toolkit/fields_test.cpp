// Edit fields: values, Null and error values, typing filters, spin steps,
// that only user changes run actions, and where under Wine they run.
#include "allwidgets.h"
#include "drive.h"
#include "wait.h"
#include "windowthread.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>

using namespace Upp;
using testkit::Pump;
using testkit::TextOf;

TEST(Fields, ValuesSetBeforeOpeningSurviveAndRunNoAction)
{
    AllWidgetsWindow w;
    w.price <<= 1.23450;
    w.pips <<= -3;                     // set before any limit is checked: kept as it is
    w.comment <<= "  spaced ~ | text ";
    w.signedPips <<= Null;
    w.Open();
    Pump();
    EXPECT_EQ(TextOf(w.price.GetHWND()), "1.2345");
    EXPECT_EQ(TextOf(w.pips.GetHWND()), "-3");
    EXPECT_EQ(TextOf(w.comment.GetHWND()), "  spaced ~ | text ");
    EXPECT_EQ(TextOf(w.signedPips.GetHWND()), "");
    EXPECT_EQ(AsString(~w.comment), "  spaced ~ | text ");
    EXPECT_EQ((double)~w.price, 1.2345);
    EXPECT_TRUE(IsNull(~w.signedPips));
    EXPECT_EQ((int)~w.signedPips, INT_MIN);
    // Code changes after opening run nothing either.
    w.price <<= 0.00001;
    w.pips.SetText("12");
    w.comment.SetText("x");
    Pump();
    EXPECT_EQ(TextOf(w.price.GetHWND()), "1e-005");
    EXPECT_EQ(w.TotalActions(), 0);
    // The value is what the text shows, not the double that was set.
    w.price <<= 0.123456789012;
    EXPECT_EQ((double)~w.price, 0.123456789);
}

TEST(Fields, ReadingsOfNumberTexts)
{
    AllWidgetsWindow w;
    struct Case { const char* text; bool error; double value; const char* message; } doubles[] = {
        { "", false, DOUBLE_NULL, "" },
        { "1.5", false, 1.5, "" },
        { "1,5", false, 1.5, "" },
        { " 2 ", false, 2, "" },
        { ".5", false, 0.5, "" },
        { "1.5E-3", false, 0.0015, "" },
        { "0", false, 0, "" },
        { "-", true, DOUBLE_NULL, "Invalid number !" },
        { "1E", true, DOUBLE_NULL, "Invalid number !" },
        { "1.2.3", true, DOUBLE_NULL, "Invalid number !" },
        { "1E999", true, DOUBLE_NULL, "Invalid number !" },
        { "1.#INF", true, DOUBLE_NULL, "Invalid number !" },
        { "-0.0001", true, DOUBLE_NULL, "Number must not be less than 0." },
    };
    for (const Case& c : doubles) {
        w.price.SetText(c.text);
        Value v = ~w.price;
        EXPECT_EQ(v.IsError(), c.error) << c.text;
        EXPECT_EQ((double)v, c.value) << c.text;
        EXPECT_EQ(v.GetErrorText().ToStd(), c.message) << c.text;
    }
    struct IntCase { EditIntSpin* field; const char* text; bool error; int value; const char* message; } ints[] = {
        { &w.pips, "", false, INT_MIN, "" },
        { &w.pips, "0", false, 0, "" },
        { &w.pips, "2147483647", false, INT_MAX, "" },
        { &w.pips, "2147483648", true, INT_MIN, "Number must be between 0 and 2147483647." },
        { &w.pips, "-1", true, INT_MIN, "Number must be between 0 and 2147483647." },
        { &w.pips, "+", true, INT_MIN, "Invalid number !" },
        { &w.pips, "1.5", true, INT_MIN, "Invalid number !" },
        { &w.signedPips, "-2147483647", false, -INT_MAX, "" },
        { &w.signedPips, "-2147483648", true, INT_MIN, "Number must be between -2147483647 and 2147483647." },
        { &w.signedPips, "-", true, INT_MIN, "Invalid number !" },
        { &w.signedPips, "+7", false, 7, "" },
        // Any number of digits is a number, out of range however long.
        { &w.pips, "1234567890123", true, INT_MIN, "Number must be between 0 and 2147483647." },
        { &w.pips, "+1234567890123", true, INT_MIN, "Number must be between 0 and 2147483647." },
        { &w.pips, "98765432109876543210", true, INT_MIN, "Number must be between 0 and 2147483647." },
        { &w.pips, "+98765432109876543210", true, INT_MIN, "Number must be between 0 and 2147483647." },
        { &w.pips, "1234567890123456789012345678901234567890", true, INT_MIN,
          "Number must be between 0 and 2147483647." },
        { &w.pips, "-1234567890123456789012345678901234567890", true, INT_MIN,
          "Number must be between 0 and 2147483647." },
        { &w.signedPips, "-1234567890123", true, INT_MIN, "Number must be between -2147483647 and 2147483647." },
        { &w.signedPips, "-98765432109876543210", true, INT_MIN,
          "Number must be between -2147483647 and 2147483647." },
        { &w.signedPips, "+1234567890123456789012345678901234567890", true, INT_MIN,
          "Number must be between -2147483647 and 2147483647." },
    };
    for (const IntCase& c : ints) {
        c.field->SetText(c.text);
        Value v = ~*c.field;
        EXPECT_EQ(v.IsError(), c.error) << c.text;
        EXPECT_EQ((int)v, c.value) << c.text;
        EXPECT_EQ(v.GetErrorText().ToStd(), c.message) << c.text;
    }
    // Text forms of set values.
    w.price <<= 12345678901.0;
    EXPECT_EQ(w.price.GetText(), "1.23456789e+010");
    w.price <<= Null;
    EXPECT_EQ(w.price.GetText(), "");
    w.pips <<= (int)Null;
    EXPECT_EQ(w.pips.GetText(), "");
    w.price <<= std::numeric_limits<double>::infinity();
    EXPECT_EQ(w.price.GetText(), "1.#INF");
    EXPECT_TRUE((~w.price).IsError());
}

TEST(Fields, TypingIsFilteredAndEachChangeRunsTheAction)
{
    AllWidgetsWindow w;
    w.Open();
    testkit::PostType(w.price.GetHWND(), "1x,5e2a");
    Pump();
    EXPECT_EQ(TextOf(w.price.GetHWND()), "1.5E2");
    EXPECT_EQ((double)~w.price, 150.0);
    EXPECT_EQ(w.actions["price"], 5);   // 1 , 5 e 2: the letters x and a change nothing

    testkit::PostType(w.pips.GetHWND(), "-+4.2");
    Pump();
    EXPECT_EQ(TextOf(w.pips.GetHWND()), "42");   // digits only where the minimum is 0
    EXPECT_EQ(w.actions["pips"], 2);

    testkit::PostType(w.signedPips.GetHWND(), "-7x");
    Pump();
    EXPECT_EQ((int)~w.signedPips, -7);
    EXPECT_EQ(w.actions["signedPips"], 2);

    testkit::PostType(w.comment.GetHWND(), "a~b");
    Pump();
    EXPECT_EQ(AsString(~w.comment), "a~b");
    EXPECT_EQ(w.actions["comment"], 3);

    // Backspace is a user change too.
    PostMessageA(w.comment.GetHWND(), WM_CHAR, VK_BACK, 1);
    Pump();
    EXPECT_EQ(AsString(~w.comment), "a~");
    EXPECT_EQ(w.actions["comment"], 4);
}

TEST(Fields, ReadOnlyFieldTakesNoTypingAndNoClick)
{
    AllWidgetsWindow w;
    w.readOnly <<= "12345";
    w.Open();
    HWND h = w.readOnly.GetHWND();
    EXPECT_TRUE(GetWindowLongPtrA(h, GWL_STYLE) & ES_READONLY);
    EXPECT_FALSE(GetWindowLongPtrA(h, GWL_STYLE) & WS_TABSTOP);
    EXPECT_FALSE(GetWindowLongPtrA(h, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);   // no frame
    testkit::PostType(h, "9");
    testkit::PostClickAt(h, 3, 3);
    Pump();
    EXPECT_EQ(TextOf(h), "12345");
    EXPECT_NE(GetFocus(), h);
    EXPECT_EQ(w.actions["readOnly"], 0);
}

static void ClickSpin(EditSpinBase& f, bool up)
{
    HWND s = f.GetSpinHWND();
    RECT r = testkit::ClientRect(s);
    int y = up ? r.bottom / 4 : r.bottom * 3 / 4;
    testkit::PostClickAt(s, r.right / 2, y);
    Pump();
}

TEST(Fields, SpinStepsClampAtTheMinimumAndRunTheAction)
{
    AllWidgetsWindow w;
    w.Open();
    ASSERT_TRUE(w.pips.GetSpinHWND());
    // Empty field: the step starts from 0.
    ClickSpin(w.pips, true);
    EXPECT_EQ(w.pips.GetText(), "1");
    ClickSpin(w.pips, false);
    ClickSpin(w.pips, false);
    EXPECT_EQ(w.pips.GetText(), "0");   // stops at the minimum
    EXPECT_EQ(w.actions["pips"], 3);

    ClickSpin(w.price, true);
    ClickSpin(w.price, true);
    EXPECT_EQ(w.price.GetText(), "0.0002");
    w.price.SetText("abc");            // an error value steps from 0 as well
    ClickSpin(w.price, false);
    EXPECT_EQ(w.price.GetText(), "0");
    EXPECT_EQ(w.actions["price"], 3);

    ClickSpin(w.signedPips, false);
    EXPECT_EQ(w.signedPips.GetText(), "-1");
    // The arrow keys in the field step as well.
    testkit::PostKey(w.signedPips.GetHWND(), VK_UP);
    testkit::PostKey(w.signedPips.GetHWND(), VK_UP);
    Pump();
    EXPECT_EQ(w.signedPips.GetText(), "1");
    EXPECT_EQ(w.actions["signedPips"], 3);
}

TEST(Fields, CodeSetTextPutsTheCaretAtTheEnd)
{
    AllWidgetsWindow w;
    w.Open();
    HWND h = w.pips.GetHWND();
    SetFocus(h);
    testkit::PostType(h, "7");
    Pump();
    w.pips <<= 0;                     // an action puts back 0 ...
    testkit::PostType(h, "5");             // ... and the next digit follows it
    Pump();
    EXPECT_EQ((int)~w.pips, 5);
}

TEST(Fields, ChangesFromAnotherThreadReachTheControl)
{
    AllWidgetsWindow w;
    w.Open();
    std::thread other([&] {
        w.comment <<= "from another thread";
        w.title.SetText("EURUSD");
        w.buy.SetLabel("Pause");
    });
    other.join();
    EXPECT_EQ(AsString(~w.comment), "from another thread");   // the state at once
    EXPECT_TRUE(testkit::PumpUntil([&] { return TextOf(w.title.GetHWND()) == "EURUSD"; }));
    EXPECT_EQ(TextOf(w.comment.GetHWND()), "from another thread");
    EXPECT_EQ(TextOf(w.buy.GetHWND()), "Pause");
    EXPECT_EQ(w.TotalActions(), 0);
}

// Under Wine the native edit sends EN_CHANGE from inside its own window
// procedure, which holds the edit lock: the change action runs inside it. The
// action's own thread takes the lock again to show a field it sets; a field
// of another thread takes no typing until the action has returned.
TEST(Fields, ChangeActionRunsInsideTheEditLock)
{
    if (!GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version"))
        GTEST_SKIP() << "the edit lock is Wine's alone";
    testkit::WindowThread<AllWidgetsWindow> other;
    other.Start(false);
    ASSERT_TRUE(other.Shown());
    EditString& otherComment = other.Window().comment;
    auto otherTyped = [&] { return otherComment.GetText() == "y"; };

    AllWidgetsWindow w;
    bool ran = false, otherHeldOff = false;
    std::string priceShown;
    w.comment <<= [&] {
        w.price <<= 1.5;
        priceShown = TextOf(w.price.GetHWND());
        testkit::PostType(otherComment.GetHWND(), "y");
        otherHeldOff = testkit::StillFalseAfter(300, otherTyped);
        ran = true;
    };
    w.Open();
    testkit::PostType(w.comment.GetHWND(), "x");
    ASSERT_TRUE(testkit::PumpUntil([&] { return ran; }));
    EXPECT_EQ(priceShown, "1.5");
    EXPECT_TRUE(otherHeldOff);
    EXPECT_TRUE(testkit::WaitUntil(otherTyped));   // once the action has returned
}

// A form whose values are set before its layout is applied, as the modify
// dialog's are: applying the layout, its minimum and its step change no text.
struct EarlyValues : WithAcceptForm<TopWindow> {
    EarlyValues()
    {
        first <<= -4;
        fourth <<= 1.23450;
        note <<= "kept";
        CtrlLayout(*this, "Early");
    }
};

TEST(Fields, LayoutAppliedAfterValuesKeepsThem)
{
    Ctrl::InitWin32(nullptr);
    EarlyValues w;
    EXPECT_EQ(w.first.GetText(), "-4");   // below its minimum 0, still as set
    EXPECT_TRUE((~w.first).IsError());
    EXPECT_EQ(w.fourth.GetText(), "1.2345");
    w.Open();
    Pump();
    EXPECT_EQ(TextOf(w.first.GetHWND()), "-4");
    EXPECT_EQ(TextOf(w.fourth.GetHWND()), "1.2345");
    EXPECT_EQ(TextOf(w.note.GetHWND()), "kept");
}

TEST(Fields, NoLengthLimit)
{
    AllWidgetsWindow w;
    std::string longText(70000, 'a');
    w.comment <<= longText.c_str();
    w.Open();
    Pump();
    EXPECT_EQ(GetWindowTextLengthA(w.comment.GetHWND()), 70000);
    testkit::PostType(w.comment.GetHWND(), "b");
    Pump();
    EXPECT_EQ(AsString(~w.comment).GetLength(), 70001);
}
