/*
 * Keeps the tab captions and the selected index under the state lock, while the pages are child
 * controls taken by child index. Add and Set change that state and page visibility, then ask
 * UpdateNative to bring the native tab control up to date. SyncNative copies the state out under
 * the lock, writes the captions into the control, selects without notification and places the
 * pages in the tab body. A user's tab change arrives through OnNotify, which stores the selection,
 * shows the matching page and runs the action.
 */
#include "CtrlImpl.h"

namespace Upp {

TabCtrl::TabCtrl() {}

TabCtrl& TabCtrl::Add(Ctrl& page, const char* caption)
{
    int count;
    {
        StateLock g(StateMutex());
        captions_.push_back(caption);
        count = (int)captions_.size();
    }
    // The new page's index is count - 1, and it shows only when it is the selected index; with
    // sel_ starting at 0, only the first page added shows, so the third Add (count 3, index 2)
    // hides its page unless Get() is 2.
    page.Show(count - 1 == Get());
    Ctrl::Add(page);
    UpdateNative();
    return *this;
}

int TabCtrl::GetCount() const { StateLock g(StateMutex()); return (int)captions_.size(); }
int TabCtrl::Get() const { StateLock g(StateMutex()); return sel_; }

String TabCtrl::GetCaption(int i) const
{
    StateLock g(StateMutex());
    return i >= 0 && i < (int)captions_.size() ? captions_[i] : String();
}

Ctrl* TabCtrl::GetPage(int i) const { return i >= 0 && i < GetChildCount() ? GetIndexChild(i) : nullptr; }

void TabCtrl::Set(int index)
{
    { StateLock g(StateMutex()); sel_ = index; }
    // Pages are shown or hidden here; SyncNative then moves the native selection, which sends no
    // TCN_SELCHANGE, so setting from code runs no Action.
    for (int i = 0; i < GetChildCount(); i++) GetIndexChild(i)->Show(i == index);
    UpdateNative();
}

HWND TabCtrl::CreateNative(HWND parent, const Rect& r, int id)
{
    CreateControlArgs a = ControlArgs(*this, WC_TABCONTROLA, WS_CLIPCHILDREN, parent, r, id);
    a.exStyle = WS_EX_CONTROLPARENT;
    a.font = StdFont().GetHFONT();
    return CreateControl(a);
}

void TabCtrl::LayoutChildren()
{
    HWND h = GetHWND();
    if (!h) return;
    RECT rc;
    GetClientRect(h, &rc);
    // FALSE turns the whole client rectangle into the body below the tab strip, where the pages
    // go.
    TabCtrl_AdjustRect(h, FALSE, &rc);
    // Each page keeps its own size at the top left of the tab body.
    for (int i = 0; i < GetChildCount(); i++) {
        Ctrl* page = GetIndexChild(i);
        Size sz = page->GetRect().GetSize();
        // A ParentCtrl with a positive minimum width is placed at that minimum size instead of its
        // current size.
        if (auto* p = dynamic_cast<ParentCtrl*>(page))
            if (p->GetMinSize().cx > 0) sz = p->GetMinSize();
        page->SetRect(rc.left, rc.top, sz.cx, sz.cy);
    }
}

void TabCtrl::SyncNative()
{
    Ctrl::SyncNative();
    HWND h = GetHWND();
    if (!h) return;
    std::vector<String> caps;
    int sel;
    {
        StateLock g(StateMutex());
        caps = captions_;
        sel = sel_;
    }
    int have = TabCtrl_GetItemCount(h);
    for (int i = 0; i < (int)caps.size(); i++) {
        // Ampersands are escaped so a '&' in a caption shows as written; text lives through the
        // send, so pszText stays valid.
        String text = EscapeAmpersands(caps[i]);
        TCITEMA item = {};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>(text.Begin());
        // Existing items are rewritten in place and the rest appended, so repeated syncs add no
        // duplicate tabs.
        if (i < have)
            SendMessageA(h, TCM_SETITEMA, i, (LPARAM)&item);
        else
            SendMessageA(h, TCM_INSERTITEMA, i, (LPARAM)&item);
    }
    if (TabCtrl_GetCurSel(h) != sel) TabCtrl_SetCurSel(h, sel);   // no notification
    LayoutChildren();
}

LRESULT TabCtrl::OnNotify(NMHDR* hdr, bool& handled)
{
    if (hdr->code != TCN_SELCHANGE) return 0;
    handled = true;
    // The selection is read from the notifying control itself, not from the stored state.
    int sel = TabCtrl_GetCurSel(hdr->hwndFrom);
    { StateLock g(StateMutex()); sel_ = sel; }
    for (int i = 0; i < GetChildCount(); i++) GetIndexChild(i)->Show(i == sel);
    Action();
    return 0;
}

} // namespace Upp
