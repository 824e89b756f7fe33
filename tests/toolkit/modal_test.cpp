// Closing with the acceptance check, and app-modal runs across threads.
#include "allwidgets.h"
#include "boxdriver.h"
#include "drive.h"
#include "windowthread.h"

#include <gtest/gtest.h>

using namespace Upp;
using testkit::StillFalseAfter;
using testkit::WaitUntil;
using testkit::WindowThread;

// Cancel is bound to Close, so it too must pass the acceptance check before the window closes.
struct AcceptDialog : WithAcceptForm<TopWindow> {
    AcceptDialog()
    {
        Ctrl::InitWin32(nullptr);
        CtrlLayout(*this, "Accept Form");
        cancel <<= [this] { Close(); };
    }
};

// Reads the keyboard focus of another thread's windows, or null when the call fails.
static HWND FocusOf(DWORD tid)
{
    GUITHREADINFO gi = {};
    gi.cbSize = sizeof gi;
    return GetGUIThreadInfo(tid, &gi) ? gi.hwndFocus : nullptr;
}

TEST(Accept, FirstRefusingEnabledVisibleFieldKeepsTheWindowOpen)
{
    WindowThread<AcceptDialog> dlg;
    dlg.Start(true, [](AcceptDialog& d) {
        d.first <<= -1;          // refuses, but disabled: skipped
        d.first.Disable();
        d.second.SetText("abc"); // refuses, but hidden: skipped
        d.second.Hide();
        d.third.SetText("-");    // the first to refuse
        d.fourth.SetText("-5");  // refuses too, reported only after third is right
    });
    AcceptDialog* d = dlg.Wait();
    ASSERT_TRUE(d);
    HWND h = d->GetHWND();
    // Message boxes carry the application title as caption, so the box search matches on it.
    const std::string caption = GetAppTitle().ToStd();

    // Enter and Esc close nothing.
    PostMessageA(d->note.GetHWND(), WM_KEYDOWN, VK_RETURN, 1);
    PostMessageA(d->note.GetHWND(), WM_KEYDOWN, VK_ESCAPE, 1);
    // For 200 ms neither a closed window nor a message box may appear.
    EXPECT_TRUE(StillFalseAfter(200, [&] {
        return dlg.Done() || testkit::BoxIsOpen(caption, testkit::ThisProcess());
    }));

    PostMessageA(h, WM_CLOSE, 0, 0);
    // Closing checks the fields in order and stops at the first refusal: third's "-" gives the
    // message and takes focus, while the window stays open and enabled.
    testkit::Box box = testkit::DismissBox(caption, testkit::ThisProcess());
    ASSERT_TRUE(box.found());
    EXPECT_EQ(box.text, "Invalid number !");
    EXPECT_TRUE(WaitUntil([&] { return FocusOf(dlg.ThreadId()) == d->third.GetHWND(); }));
    EXPECT_FALSE(dlg.Done());
    EXPECT_TRUE(IsWindowEnabled(h));

    // With third fixed, the next check reaches fourth, whose -5 is below its minimum 0.
    d->third <<= 5;
    d->cancel.GetHWND();
    testkit::PostClick(d->cancel.GetHWND());   // Close from code, as a cancel button does
    box = testkit::DismissBox(caption, testkit::ThisProcess());
    ASSERT_TRUE(box.found());
    EXPECT_EQ(box.text, "Number must not be less than 0.");
    EXPECT_TRUE(WaitUntil([&] { return FocusOf(dlg.ThreadId()) == d->fourth.GetHWND(); }));
    EXPECT_FALSE(dlg.Done());

    d->fourth.SetText("");   // an empty field is accepted
    PostMessageA(h, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return dlg.Done(); }));
    // A close that passes every check ends with IDOK.
    EXPECT_EQ(dlg.Result(), IDOK);
}

TEST(Accept, IntRangeMessageNamesTheLimits)
{
    WindowThread<AcceptDialog> dlg;
    // Eleven digits overflow int, and the message names the field's full range.
    dlg.Start(true, [](AcceptDialog& d) { d.third.SetText("99999999999"); });
    ASSERT_TRUE(dlg.Wait());
    PostMessageA(dlg.Hwnd(), WM_CLOSE, 0, 0);
    testkit::Box box = testkit::DismissBox(GetAppTitle().ToStd(), testkit::ThisProcess());
    EXPECT_EQ(box.text, "Number must be between -2147483647 and 2147483647.");
    // Setting Null makes the field pass, so the close that follows succeeds.
    dlg.Wait()->third <<= Null;
    EXPECT_TRUE(dlg.CloseAndWait());
}

struct PlainWindow : TopWindow {
    PlainWindow()
    {
        Ctrl::InitWin32(nullptr);
        SetMinSize(Size(200, 80));
        Title("Plain");
    }
};

TEST(AppModal, NewestDialogTakesInputAndClosingGivesItBack)
{
    WindowThread<PlainWindow> mainWin, other;
    mainWin.Start(false);
    // Disabled before any dialog opens, this window must still be disabled after the dialogs hand
    // input back.
    other.Start(false, [](PlainWindow& w) { w.Disable(); });   // disabled by its own code
    HWND main = mainWin.Hwnd(), otherH = other.Hwnd();
    ASSERT_TRUE(main && otherH);
    EXPECT_TRUE(IsWindowEnabled(main));

    WindowThread<PlainWindow> d1;
    d1.Start(true);
    HWND h1 = d1.Hwnd();
    ASSERT_TRUE(h1);
    // The app-modal dialog disables the main window while staying enabled itself; the second
    // dialog then disables the first.
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowEnabled(main); }));
    EXPECT_TRUE(IsWindowEnabled(h1));

    WindowThread<PlainWindow> d2;
    d2.Start(true);
    HWND h2 = d2.Hwnd();
    ASSERT_TRUE(h2);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowEnabled(h1); }));
    EXPECT_TRUE(IsWindowEnabled(h2));
    EXPECT_FALSE(IsWindowEnabled(main));

    // A prompt is no toolkit window: it stays usable while the dialogs run.
    std::thread prompt([] { PromptOK("Must Select An Order To Close"); });
    // WaitForBox finds the box by caption and process; it must be answered with PressOk before
    // join, as PromptOK blocks until then.
    testkit::Box box = testkit::WaitForBox(GetAppTitle().ToStd(), testkit::ThisProcess());
    ASSERT_TRUE(box.found());
    EXPECT_TRUE(IsWindowEnabled(box.hwnd));
    EXPECT_EQ(box.text, "Must Select An Order To Close");
    testkit::PressOk(box);
    prompt.join();

    // Closing in reverse order gives input back step by step: d1 first, main only after d1 has
    // closed.
    ASSERT_TRUE(d2.CloseAndWait());
    EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(h1); }));
    EXPECT_FALSE(IsWindowEnabled(main));
    ASSERT_TRUE(d1.CloseAndWait());
    EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(main); }));
    EXPECT_FALSE(IsWindowEnabled(otherH));   // it was not enabled before, so it stays so
}

TEST(AppModal, TwoDialogsOpenedAtOnceDoNotLockEachOtherOut)
{
    // Five rounds give the race between two dialogs opened at once several chances to show.
    for (int round = 0; round < 5; round++) {
        WindowThread<PlainWindow> mainWin;
        mainWin.Start(false);
        HWND main = mainWin.Hwnd();
        ASSERT_TRUE(main);
        WindowThread<PlainWindow> a, b;
        a.Start(true);
        b.Start(true);
        HWND ha = a.Hwnd(), hb = b.Hwnd();
        ASSERT_TRUE(ha && hb);
        // Exactly one of the two takes input, and the main window none.
        EXPECT_TRUE(WaitUntil([&] { return !IsWindowEnabled(main) && (!!IsWindowEnabled(ha) != !!IsWindowEnabled(hb)); }));
        // The state must hold for 50 ms, not just appear once.
        EXPECT_TRUE(StillFalseAfter(50, [&] { return !!IsWindowEnabled(ha) == !!IsWindowEnabled(hb); })) << round;
        // Whichever dialog ended up enabled is closed first, and the other must then take input.
        bool aActive = IsWindowEnabled(ha);
        WindowThread<PlainWindow>& first = aActive ? a : b;
        WindowThread<PlainWindow>& second = aActive ? b : a;
        HWND secondH = aActive ? hb : ha;
        ASSERT_TRUE(first.CloseAndWait());
        EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(secondH); })) << round;
        EXPECT_FALSE(IsWindowEnabled(main));
        ASSERT_TRUE(second.CloseAndWait());
        EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(main); })) << round;
    }
}

TEST(AppModal, BreakEndsTheLoopWithItsCode)
{
    WindowThread<PlainWindow> w;
    w.Start(false);
    ASSERT_TRUE(w.Wait());
    // Break is called from the test thread on a window running in another, and the loop still ends
    // with 6.
    w.Wait()->Break(6);
    ASSERT_TRUE(WaitUntil([&] { return w.Done(); }));
    EXPECT_EQ(w.Result(), 6);
}

// A main window whose button runs a dialog app-modal on the same thread, as
// the new-order dialog does.
struct OwnerWindow : TopWindow {
    Button open;
    std::atomic<HWND> dialog{ nullptr };
    std::atomic<int> runs{ 0 };
    OwnerWindow()
    {
        Ctrl::InitWin32(nullptr);
        Title("Owner");
        SetMinSize(Size(300, 200));
        Add(open.SetLabel("Open").LeftPos(10, 80).TopPos(10, 24));
        // The handler runs on the window's thread, so Run(true) blocks it in a nested loop; dialog
        // is published after Open so the test can find the HWND, and runs counts each return from
        // Run.
        open <<= [this] {
            PlainWindow d;
            d.Title("Owned Dialog");
            d.Open();
            dialog = d.GetHWND();
            d.Run(true);
            runs++;
            dialog = nullptr;
        };
    }
};

TEST(AppModal, DialogOfTheSameThreadIsOwnedByItsWindowAndGivesInputBack)
{
    WindowThread<OwnerWindow> wt;
    wt.Start(false);
    OwnerWindow* w = wt.Wait();
    ASSERT_TRUE(w);
    HWND main = w->GetHWND();
    testkit::PostClick(w->open.GetHWND());
    ASSERT_TRUE(WaitUntil([&] { return w->dialog.load() != nullptr; }));
    HWND d = w->dialog;
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowEnabled(main); }));
    EXPECT_EQ(GetWindow(d, GW_OWNER), main);
    RECT mr, dr;
    GetWindowRect(main, &mr);
    GetWindowRect(d, &dr);
    // Midpoints are compared within one pixel, as integer halving of the two widths can differ by
    // one.
    EXPECT_LE(abs((mr.left + mr.right) / 2 - (dr.left + dr.right) / 2), 1);   // centred over its owner
    PostMessageA(d, WM_CLOSE, 0, 0);
    // WM_CLOSE ends the nested Run, letting the handler count the run and clear dialog.
    ASSERT_TRUE(WaitUntil([&] { return w->runs == 1; }));
    EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(main); }));
    EXPECT_EQ(w->dialog.load(), nullptr);
}

// The press counters are atomic because the test thread reads them while the window's thread
// raises them.
struct ButtonWindow : TopWindow {
    Button first, second;
    std::atomic<int> firstPresses{ 0 }, secondPresses{ 0 };
    ButtonWindow()
    {
        Ctrl::InitWin32(nullptr);
        Title("Buttons");
        SetMinSize(Size(200, 60));
        Add(first.SetLabel("First").LeftPos(10, 80).TopPos(10, 24));
        Add(second.SetLabel("Second").LeftPos(100, 80).TopPos(10, 24));
        first <<= [this] { firstPresses++; };
        second <<= [this] { secondPresses++; };
    }
};

TEST(Keys, EnterAndSpacePressTheFocusedButtonEscClosesNothing)
{
    WindowThread<ButtonWindow> wt;
    wt.Start(true);
    ButtonWindow* w = wt.Wait();
    ASSERT_TRUE(w);
    // Focus starts on the first button in Tab order, so keys posted to it test the focused button.
    ASSERT_TRUE(WaitUntil([&] { return FocusOf(wt.ThreadId()) == w->first.GetHWND(); }));   // the first in Tab order
    HWND b = w->first.GetHWND();
    // Enter acts on its key-down alone, as only that message is posted.
    PostMessageA(b, WM_KEYDOWN, VK_RETURN, 1);
    ASSERT_TRUE(WaitUntil([&] { return w->firstPresses == 1; }));
    testkit::PostKey(b, VK_SPACE);
    ASSERT_TRUE(WaitUntil([&] { return w->firstPresses == 2; }));
    PostMessageA(b, WM_KEYDOWN, VK_ESCAPE, 1);
    // After Esc the loop must still be running 100 ms later.
    EXPECT_TRUE(StillFalseAfter(100, [&] { return wt.Done(); }));   // Esc closes nothing
    EXPECT_EQ(w->firstPresses, 2);
    EXPECT_EQ(w->secondPresses, 0);
}
