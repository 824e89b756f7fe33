// The menu bar: a child control whose submenus are built anew on each opening.
#include "toolkit/CtrlLib.h"
#include "windowthread.h"

#include <commctrl.h>
#include <gtest/gtest.h>

using namespace Upp;
using testkit::WaitUntil;
using testkit::WindowThread;

// The counters and flag are atomic because the test thread reads them while the window runs on its
// own thread.
struct MenuWindow : TopWindow {
    typedef MenuWindow CLASSNAME;
    MenuBar menu;
    std::atomic<int> builds{ 0 }, toggles{ 0 }, quits{ 0 };
    std::atomic<bool> flag{ true };

    MenuWindow()
    {
        Ctrl::InitWin32(nullptr);
        SetMinSize(Size(300, 120));
        Title("Menu Window");
        Add(menu.LeftPosZ(0, 228).TopPosZ(0, 21));
        menu.Set(THISBACK(MainMenu));
    }
    void MainMenu(Bar& bar) { bar.Add("File", THISBACK(FileMenu)); }
    void FileMenu(Bar& bar)
    {
        // Counting builds shows the submenu is built again at each opening, its check image chosen
        // from flag at that moment.
        builds++;
        bar.Add("Show HUD & Info", flag ? CtrlImg::Check1() : CtrlImg::Check0p(), THISBACK(Toggle));
        bar.Separator();
        bar.Add("Quit", THISBACK(Quit));
    }
    void Toggle() { toggles++; flag = !flag; }
    // Break(6) ends the window's loop, and its thread then reports 6 as the result.
    void Quit() { quits++; Break(6); }
};

// EnumWindows callback: stops the enumeration at the first visible window of the standard popup
// menu class "#32768" that belongs to this process, storing it through found.
static BOOL CALLBACK IsOurPopupMenu(HWND h, LPARAM found)
{
    char cls[16] = {};
    GetClassNameA(h, cls, sizeof cls);
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    if (!strcmp(cls, "#32768") && IsWindowVisible(h) && pid == GetCurrentProcessId()) {
        *(HWND*)found = h;
        return FALSE;
    }
    return TRUE;
}

// The open popup menu of this process, if any.
static HWND FindPopupMenu()
{
    HWND found = nullptr;
    EnumWindows(IsOurPopupMenu, (LPARAM)&found);
    return found;
}

// The message that asks a popup menu window for its HMENU.
static const UINT MN_GETHMENU_ = 0x01E1;

struct OpenedMenu {
    HWND popup = nullptr;
    HMENU menu = nullptr;
};

static OpenedMenu OpenFileMenu(HWND bar)
{
    RECT r = {};
    // The bar is a toolbar control, so its first button's rectangle gives the spot for a posted
    // click on "File".
    SendMessageA(bar, TB_GETITEMRECT, 0, (LPARAM)&r);
    PostMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    OpenedMenu m;
    // If no popup shows within WaitUntil's limit, both fields stay null and the callers' ASSERT on
    // menu stops the test.
    WaitUntil([&] { return (m.popup = FindPopupMenu()) != nullptr; });
    if (m.popup) m.menu = (HMENU)SendMessageA(m.popup, MN_GETHMENU_, 0, 0);
    return m;
}

static std::string ItemText(HMENU m, int i)
{
    char buf[128] = {};
    // MF_BYPOSITION makes i a position, so the separator counts as an item and Quit sits at 2.
    GetMenuStringA(m, i, buf, sizeof buf, MF_BYPOSITION);
    return buf;
}

static HBITMAP ItemBitmap(HMENU m, int i)
{
    MENUITEMINFOA mi = {};
    mi.cbSize = sizeof mi;
    mi.fMask = MIIM_BITMAP;
    GetMenuItemInfoA(m, i, TRUE, &mi);
    return mi.hbmpItem;
}

// The colour of a bitmap's centre pixel; the check mark differs there.
static COLORREF CentrePixel(HBITMAP bmp)
{
    Image img = Image::FromHBITMAP(bmp, true);
    Image::RGBA p = img.GetPixel(img.GetWidth() / 2, img.GetHeight() / 2);
    return RGB(p.r, p.g, p.b);
}

TEST(Menu, ChildBarRebuildsItsMenuOnEveryOpening)
{
    WindowThread<MenuWindow> wt;
    wt.Start(false);
    MenuWindow* w = wt.Wait();
    ASSERT_TRUE(w);
    HWND bar = w->menu.GetHWND();
    ASSERT_TRUE(bar);
    EXPECT_EQ(GetMenu(w->GetHWND()), nullptr);   // no window menu: the client area is unchanged
    EXPECT_EQ(GetParent(bar), w->GetHWND());
    EXPECT_EQ(SendMessageA(bar, TB_BUTTONCOUNT, 0, 0), 1);

    OpenedMenu m = OpenFileMenu(bar);
    ASSERT_TRUE(m.menu);
    EXPECT_EQ(w->builds, 1);
    ASSERT_EQ(GetMenuItemCount(m.menu), 3);
    EXPECT_EQ(ItemText(m.menu, 0), "Show HUD && Info");   // no access letter: '&' shows as written
    EXPECT_EQ(ItemText(m.menu, 2), "Quit");
    HBITMAP checked = ItemBitmap(m.menu, 0);
    ASSERT_TRUE(checked);
    COLORREF on = CentrePixel(checked);
    // Choose the first item with the keyboard.
    PostMessageA(m.popup, WM_KEYDOWN, VK_DOWN, 1);
    PostMessageA(m.popup, WM_KEYDOWN, VK_RETURN, 1);
    // With nothing selected, Down selects the first item and Return chooses it, so Toggle runs
    // once and clears flag.
    ASSERT_TRUE(WaitUntil([&] { return w->toggles == 1; }));
    EXPECT_FALSE(w->flag);
    // Waiting for the popup to close before opening the menu again keeps FindPopupMenu from
    // returning the old one.
    ASSERT_TRUE(WaitUntil([&] { return FindPopupMenu() == nullptr; }));

    // Opened again: built anew, now with the clear check box.
    m = OpenFileMenu(bar);
    ASSERT_TRUE(m.menu);
    EXPECT_EQ(w->builds, 2);
    HBITMAP clear = ItemBitmap(m.menu, 0);
    ASSERT_TRUE(clear);
    // The check bitmap is rebuilt from the cleared flag, so its centre colour must differ from the
    // checked one.
    EXPECT_NE(CentrePixel(clear), on);
    PostMessageA(m.popup, WM_KEYDOWN, VK_UP, 1);   // wraps to the last item
    PostMessageA(m.popup, WM_KEYDOWN, VK_RETURN, 1);
    ASSERT_TRUE(WaitUntil([&] { return wt.Done(); }));
    EXPECT_EQ(wt.Result(), 6);   // Quit's Break(6)
}
