// Menus: Bar collects items; MenuBar shows the top-level entries as a flat
// toolbar (a child control, so the window's client area is unchanged) and
// opens each entry's popup, built anew on every opening.
#include "CtrlImpl.h"

namespace Upp {

// Items live behind unique_ptr, so references returned by Add stay valid while more items are
// added.
Bar::Item& Bar::Add(const char* text, Callback1<Bar&> submenu)
{
    items_.push_back(std::make_unique<Item>());
    items_.back()->text = text;
    items_.back()->submenu = std::move(submenu);
    return *items_.back();
}

Bar::Item& Bar::Add(const char* text, const Image& image, Callback action)
{
    Item& it = Add(text, std::move(action));
    it.image = image;
    return it;
}

Bar::Item& Bar::Add(const char* text, Callback action)
{
    items_.push_back(std::make_unique<Item>());
    items_.back()->text = text;
    items_.back()->action = std::move(action);
    return *items_.back();
}

void Bar::Separator()
{
    items_.push_back(std::make_unique<Item>());
    items_.back()->separator = true;
}

// Builds a popup menu recursively. Each leaf action is appended to actions and gets its position
// plus one as command ID, while submenu items get ID 0. Bitmaps are collected for the caller to
// delete after the menu is destroyed, and the caller also owns the returned menu.
HMENU BuildNativeMenu(const Bar& bar, std::vector<Callback>& actions, std::vector<HBITMAP>& bitmaps)
{
    HMENU menu = CreatePopupMenu();
    for (int i = 0; i < bar.GetCount(); i++) {
        const Bar::Item& it = bar[i];
        MENUITEMINFOA mi = {};
        mi.cbSize = sizeof mi;
        if (it.separator) {
            mi.fMask = MIIM_FTYPE;
            mi.fType = MFT_SEPARATOR;
            InsertMenuItemA(menu, i, TRUE, &mi);
            continue;
        }
        String text = EscapeAmpersands(it.text);   // no access letters
        mi.fMask = MIIM_STRING | MIIM_STATE | MIIM_ID;
        mi.dwTypeData = const_cast<char*>(text.Begin());
        mi.fState = (it.enabled ? MFS_ENABLED : MFS_DISABLED) | (it.checked ? MFS_CHECKED : 0);
        if (it.submenu) {
            Bar sub;
            // The submenu builder runs now, so nested submenus are built together with their
            // parent popup.
            it.submenu(sub);
            mi.fMask |= MIIM_SUBMENU;
            mi.hSubMenu = BuildNativeMenu(sub, actions, bitmaps);
            mi.wID = 0;
        }
        else {
            actions.push_back(it.action);
            // IDs start at 1, because TrackPopupMenuEx returns 0 when nothing is chosen.
            mi.wID = (UINT)actions.size();
        }
        if (!it.image.IsEmpty()) {
            HBITMAP bmp = it.image.CreateHBITMAP();
            bitmaps.push_back(bmp);
            mi.fMask |= MIIM_BITMAP;
            mi.hbmpItem = bmp;
        }
        InsertMenuItemA(menu, i, TRUE, &mi);
    }
    return menu;
}

MenuBar::MenuBar() {}

void MenuBar::Set(Callback1<Bar&> menu)
{
    menu_ = std::move(menu);
    // The top-level entries come from the builder now; their submenus are
    // built when they open.
    Bar top;
    // The builder runs once here for the top-level entries only; menu_ keeps it for later.
    menu_(top);
    top_ = std::move(top);
    UpdateNative();
}

HWND MenuBar::CreateNative(HWND parent, const Rect& r, int id)
{
    CreateControlArgs a = ControlArgs(*this, TOOLBARCLASSNAMEA,
                                      TBSTYLE_FLAT | TBSTYLE_LIST | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER,
                                      parent, r, id);
    a.font = StdFont().GetHFONT();
    HWND h = CreateControl(a);
    if (h) {
        SendMessageA(h, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
        SendMessageA(h, TB_SETBITMAPSIZE, 0, MAKELPARAM(0, 0));
    }
    return h;
}

void MenuBar::SyncNative()
{
    Ctrl::SyncNative();
    HWND h = GetHWND();
    if (!h) return;
    while (SendMessageA(h, TB_BUTTONCOUNT, 0, 0) > 0) SendMessageA(h, TB_DELETEBUTTON, 0, 0);
    for (int i = 0; i < top_.GetCount(); i++) {
        if (top_[i].separator) continue;
        String text = EscapeAmpersands(top_[i].text);
        TBBUTTON b = {};
        b.iBitmap = I_IMAGENONE;
        // The ID keeps the index in top_, separators included, so OpenEntry recovers it by
        // subtracting 1000 even though skipped separators shift button positions.
        b.idCommand = 1000 + i;
        b.fsState = TBSTATE_ENABLED;
        b.fsStyle = BTNS_BUTTON | BTNS_AUTOSIZE | BTNS_SHOWTEXT;
        b.iString = (INT_PTR)text.Begin();
        SendMessageA(h, TB_ADDBUTTONSA, 1, (LPARAM)&b);
    }
}

void MenuBar::OpenEntry(int index)
{
    HWND h = GetHWND();
    if (!h || index < 0 || index >= top_.GetCount()) return;
    const Bar::Item& entry = top_[index];
    // A top-level entry without a submenu runs its action directly, like a button.
    if (!entry.submenu) {
        entry.action();
        return;
    }
    Bar bar;
    entry.submenu(bar);   // built anew on every opening
    std::vector<Callback> actions;
    std::vector<HBITMAP> bitmaps;
    HMENU menu = BuildNativeMenu(bar, actions, bitmaps);
    RECT rc = {};
    // The popup opens at the bottom-left corner of the entry's button.
    SendMessageA(h, TB_GETRECT, 1000 + index, (LPARAM)&rc);
    POINT pt = { rc.left, rc.bottom };
    ClientToScreen(h, &pt);
    SendMessageA(h, TB_PRESSBUTTON, 1000 + index, TRUE);
    HWND owner = GetAncestor(h, GA_ROOT);
    // TPM_RETURNCMD makes this call block until the menu closes and return the chosen ID (0 when
    // dismissed), so no WM_COMMAND is posted.
    int cmd = (int)TrackPopupMenuEx(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_NONOTIFY, pt.x, pt.y,
                                    owner, nullptr);
    SendMessageA(h, TB_PRESSBUTTON, 1000 + index, FALSE);
    // The menu and its bitmaps are freed, and the button released, before the chosen action runs.
    DestroyMenu(menu);
    for (HBITMAP b : bitmaps) DeleteObject(b);
    // Example: cmd 3 runs actions[2]; 0 or an unknown ID runs nothing.
    if (cmd > 0 && cmd <= (int)actions.size()) actions[cmd - 1]();
}

LRESULT MenuBar::NativeProc(HWND h, UINT msg, WPARAM, LPARAM lp, bool& handled)
{
    if (msg == WM_LBUTTONDOWN) {
        // Menus open when the button goes down, as a menu bar's do.
        POINT pt = { (short)LOWORD(lp), (short)HIWORD(lp) };
        // TB_HITTEST gives a button position, which is negative when the point is on no button.
        int index = (int)SendMessageA(h, TB_HITTEST, 0, (LPARAM)&pt);
        if (index >= 0) {
            TBBUTTON b = {};
            // The button's idCommand, not its position, identifies the entry in top_.
            SendMessageA(h, TB_GETBUTTON, index, (LPARAM)&b);
            handled = true;
            OpenEntry(b.idCommand - 1000);
        }
    }
    return 0;
}

LRESULT MenuBar::OnNotify(NMHDR*, bool&) { return 0; }

bool MenuBar::OnCommand(int, int id)
{
    // A command ID is mapped back to its entry by the same 1000 offset; OpenEntry ignores IDs
    // outside top_.
    OpenEntry(id - 1000);
    return true;
}

} // namespace Upp
