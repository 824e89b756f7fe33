// ArrayCtrl: a report list view in owner-data mode. The rows live here; the
// list view asks for each cell's text when it paints, so texts of any length
// stay whole and any thread can change the rows.
#include "CtrlImpl.h"

namespace Upp {

ArrayCtrl::ArrayCtrl() { wantFocus_ = true; }

ArrayCtrl& ArrayCtrl::AddColumn(const char* text, int ratio)
{
    { StateLock g(StateMutex()); columns_.push_back(Column{ text, ratio > 0 ? ratio : 1 }); }
    UpdateNative();
    return *this;
}

int ArrayCtrl::GetColumnCount() const { StateLock g(StateMutex()); return (int)columns_.size(); }

String ArrayCtrl::GetColumnText(int i) const
{
    StateLock g(StateMutex());
    return i >= 0 && i < (int)columns_.size() ? columns_[i].text : String();
}

void ArrayCtrl::AddRow(const Vector<Value>& cells)
{
    { StateLock g(StateMutex()); rows_.push_back(cells); }
    UpdateNative();
}

void ArrayCtrl::Clear()
{
    {
        StateLock g(StateMutex());
        rows_.clear();
        cursor_ = -1;
    }
    UpdateNative();
}

int ArrayCtrl::GetCount() const { StateLock g(StateMutex()); return (int)rows_.size(); }

Value ArrayCtrl::Get(int row, int col) const
{
    StateLock g(StateMutex());
    if (row < 0 || row >= (int)rows_.size()) return Value();
    const Vector<Value>& r = rows_[row];
    return col >= 0 && col < r.GetCount() ? r[col] : Value();
}

bool ArrayCtrl::IsCursor() const { StateLock g(StateMutex()); return cursor_ >= 0; }
int ArrayCtrl::GetCursor() const { return GetState(cursor_); }

int ArrayCtrl::GetCursorCell(int col, Value& cell) const
{
    StateLock g(StateMutex());
    if (cursor_ < 0 || cursor_ >= (int)rows_.size()) return -1;
    const Vector<Value>& r = rows_[cursor_];
    cell = col >= 0 && col < r.GetCount() ? r[col] : Value();
    return cursor_;
}

void ArrayCtrl::SetCursor(int row)
{
    {
        StateLock g(StateMutex());
        if (row < 0 || row >= (int)rows_.size()) return;
        cursor_ = row;
        scrollToCursor_ = true;
    }
    UpdateNative();
}

void ArrayCtrl::KillCursor()
{
    { StateLock g(StateMutex()); cursor_ = -1; }
    UpdateNative();
}

void ArrayCtrl::GoEnd()
{
    {
        StateLock g(StateMutex());
        if (rows_.empty()) return;
        cursor_ = (int)rows_.size() - 1;
        scrollToCursor_ = true;
    }
    UpdateNative();
}

HWND ArrayCtrl::CreateNative(HWND parent, const Rect& r, int id)
{
    CreateControlArgs a = ControlArgs(*this, WC_LISTVIEWA,
                                      LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_OWNERDATA | LVS_NOSORTHEADER,
                                      parent, r, id);
    a.exStyle = WS_EX_CLIENTEDGE;
    a.font = StdFont().GetHFONT();
    HWND h = CreateControl(a);
    if (h) {
        SendMessageA(h, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES,
                     LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
        syncedColumns_ = 0;
    }
    return h;
}

static int ClientWidth(HWND h)
{
    RECT rc;
    GetClientRect(h, &rc);
    return rc.right - rc.left;
}

void ArrayCtrl::SizeColumns(HWND h)
{
    std::vector<int> ratios;
    {
        StateLock g(StateMutex());
        for (auto& c : columns_) ratios.push_back(c.ratio);
    }
    int total = 0;
    for (int r : ratios) total += r;
    if (!total) return;
    RECT rc;
    GetClientRect(h, &rc);
    int width = rc.right - rc.left, used = 0, acc = 0;
    std::vector<std::pair<int, int>> changed;   // column, width
    for (size_t i = 0; i < ratios.size(); i++) {
        acc += ratios[i];
        int right = MulDiv(width, acc, total);   // shares by ratio, rounding spread over the columns
        int w = right - used;
        used = right;
        if ((int)SendMessageA(h, LVM_GETCOLUMNWIDTH, i, 0) != w) changed.push_back({ (int)i, w });
    }
    sizedWidth_ = width;
    if (changed.empty()) return;
    // Each width set alone makes the list view scroll its rows sideways and
    // recount its scroll bars, which under Wine repaints the rows every time
    // (tens of ms a column once rows show, on every scroll bar that comes or
    // goes). With drawing held back the widths change at once and the list is
    // drawn once. A hidden list is left as it is: letting it draw again would
    // show it.
    bool hold = (GetWindowLongPtrA(h, GWL_STYLE) & WS_VISIBLE) != 0;
    if (hold) SendMessageA(h, WM_SETREDRAW, FALSE, 0);
    for (auto& c : changed) SendMessageA(h, LVM_SETCOLUMNWIDTH, c.first, c.second);
    if (hold) {
        SendMessageA(h, WM_SETREDRAW, TRUE, 0);
        RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
    }
    sizedWidth_ = width;   // the headers' own change notices came meanwhile
}

// Rows may have been replaced in place: the part below the column headers is
// drawn again. Not the headers: they have not changed, and under Wine's
// themes redrawing them costs more than drawing the rows.
static void InvalidateRows(HWND h)
{
    RECT rc, head;
    GetClientRect(h, &rc);
    HWND header = (HWND)SendMessageA(h, LVM_GETHEADER, 0, 0);
    if (header && IsWindowVisible(header) && GetWindowRect(header, &head)) {
        MapWindowPoints(nullptr, h, (POINT*)&head, 2);
        if (head.bottom > rc.top) rc.top = head.bottom;
    }
    InvalidateRect(h, &rc, FALSE);
}

void ArrayCtrl::SyncNative()
{
    Ctrl::SyncNative();
    HWND h = GetHWND();
    if (!h) return;
    std::vector<String> newColumns;
    int count, cursor;
    bool scroll;
    {
        StateLock g(StateMutex());
        for (size_t i = syncedColumns_; i < columns_.size(); i++) newColumns.push_back(columns_[i].text);
        count = (int)rows_.size();
        cursor = cursor_;
        scroll = scrollToCursor_;
        scrollToCursor_ = false;
    }
    for (const String& text : newColumns) {
        LVCOLUMNA col = {};
        col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        col.fmt = LVCFMT_LEFT;
        col.cx = 10;
        col.pszText = const_cast<char*>(text.Begin());
        SendMessageA(h, LVM_INSERTCOLUMNA, syncedColumns_++, (LPARAM)&col);
    }
    // The columns are fitted again only when something may have moved them:
    // asking the list view for nine widths on every refresh costs more than
    // the rest of the refresh.
    if (!newColumns.empty() || sizedWidth_ != ClientWidth(h)) SizeColumns(h);
    settingCursor_ = true;
    if ((int)SendMessageA(h, LVM_GETITEMCOUNT, 0, 0) != count)
        SendMessageA(h, LVM_SETITEMCOUNT, count, LVSICF_NOSCROLL);
    InvalidateRows(h);
    int selected = (int)SendMessageA(h, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED);
    if (selected != cursor) {
        LVITEMA item = {};
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        item.state = 0;
        // Only the rows that carry the marks lose them: asked for all rows
        // (-1), Wine's list view visits every one of them.
        int focused = (int)SendMessageA(h, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_FOCUSED);
        if (selected >= 0) SendMessageA(h, LVM_SETITEMSTATE, selected, (LPARAM)&item);
        if (focused >= 0 && focused != selected) SendMessageA(h, LVM_SETITEMSTATE, focused, (LPARAM)&item);
        if (cursor >= 0) {
            item.state = LVIS_SELECTED | LVIS_FOCUSED;
            SendMessageA(h, LVM_SETITEMSTATE, cursor, (LPARAM)&item);
        }
    }
    if (scroll && cursor >= 0) SendMessageA(h, LVM_ENSUREVISIBLE, cursor, FALSE);
    settingCursor_ = false;
}

LRESULT ArrayCtrl::OnNotify(NMHDR* hdr, bool& handled)
{
    switch (hdr->code) {
    case LVN_GETDISPINFOA: {
        NMLVDISPINFOA* d = (NMLVDISPINFOA*)hdr;
        if (d->item.mask & LVIF_TEXT) {
            cellScratch_ = AsString(Get(d->item.iItem, d->item.iSubItem)).ToStd();
            // Our own buffer: the list view reads it until the next request.
            d->item.pszText = &cellScratch_[0];
        }
        handled = true;
        return 0;
    }
    case LVN_ITEMCHANGED: {
        NMLISTVIEW* n = (NMLISTVIEW*)hdr;
        handled = true;
        if (settingCursor_) return 0;
        // The user moved the cursor (click or arrow keys). A deselection
        // alone keeps the cursor where it was.
        if (n->iItem >= 0 && (n->uChanged & LVIF_STATE) && (n->uNewState & LVIS_SELECTED) &&
            !(n->uOldState & LVIS_SELECTED)) {
            {
                StateLock g(StateMutex());
                if (n->iItem < (int)rows_.size()) cursor_ = n->iItem;
            }
            Action();
        }
        return 0;
    }
    case LVN_ODSTATECHANGED:
        handled = true;
        return 0;
    }
    return 0;
}

LRESULT ArrayCtrl::NativeProc(HWND h, UINT msg, WPARAM, LPARAM lp, bool& handled)
{
    if (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_LBUTTONDBLCLK) {
        LVHITTESTINFO hit = {};
        hit.pt.x = (short)LOWORD(lp);
        hit.pt.y = (short)HIWORD(lp);
        if (SendMessageA(h, LVM_HITTEST, 0, (LPARAM)&hit) < 0 || !(hit.flags & LVHT_ONITEM)) {
            // A click on the empty part keeps the cursor.
            ::SetFocus(h);
            handled = true;
        }
    }
    if (msg == WM_NOTIFY) {
        // A column's width changed (dragged by the user, or set here): fit
        // the columns again at the next refresh.
        UINT code = ((NMHDR*)lp)->code;
        if (code == HDN_ITEMCHANGEDA || code == HDN_ITEMCHANGEDW) sizedWidth_ = -1;
    }
    if (msg == WM_SIZE) SizeColumns(h);
    return 0;
}

} // namespace Upp
