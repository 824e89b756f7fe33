/*
 * Keeps a drop list's entries and selected index in state guarded by StateMutex, and mirrors them
 * onto a native combo box. Setters change the state under the lock and then call UpdateNative.
 * SyncNative copies the state under the lock, rebuilds the combo box items only when their texts
 * differ, and then sets the selection. User choices come back through OnCommand into UserPicked,
 * which stores the index and calls Action only when it changed. An index of -1 means no selection.
 */
#include "CtrlImpl.h"

namespace Upp {

DropList::DropList() { wantFocus_ = true; }

DropList& DropList::Add(const Value& entry)
{
    { StateLock g(StateMutex()); entries_.push_back(entry); }
    UpdateNative();
    return *this;
}

void DropList::ClearList()
{
    { StateLock g(StateMutex()); entries_.clear(); index_ = -1; }
    UpdateNative();
}

int DropList::GetCount() const { StateLock g(StateMutex()); return (int)entries_.size(); }

Value DropList::GetValue(int i) const
{
    StateLock g(StateMutex());
    // An index outside the entries yields an empty Value instead of failing.
    return i >= 0 && i < (int)entries_.size() ? entries_[i] : Value();
}

void DropList::SetIndex(int i)
{
    {
        StateLock g(StateMutex());
        // Any index outside the entries becomes -1 (no selection); for example, 5 with three
        // entries.
        index_ = i >= 0 && i < (int)entries_.size() ? i : -1;
    }
    UpdateNative();
}

int DropList::GetIndex() const { return GetState(index_); }

void DropList::SetData(const Value& v)
{
    {
        StateLock g(StateMutex());
        index_ = -1;
        // A null value, or one that matches no entry, leaves no selection. When entries are
        // duplicated, the first match wins.
        if (!v.IsNull())
            for (size_t i = 0; i < entries_.size(); i++)
                if (entries_[i] == v) {
                    index_ = (int)i;
                    break;
                }
    }
    UpdateNative();
}

Value DropList::GetData() const
{
    StateLock g(StateMutex());
    // This relies on index_ being -1 or inside entries_; ClearList resets it to -1 when it empties
    // the list.
    return index_ >= 0 ? entries_[index_] : Value();
}

HWND DropList::CreateNative(HWND parent, const Rect& r, int id)
{
    // The height of a drop list includes its opened list.
    CreateControlArgs a = ControlArgs(*this, "COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL, parent,
                                      Rect(r.left, r.top, r.right, r.bottom + 200), id);
    a.font = StdFont().GetHFONT();
    return CreateControl(a);
}

void DropList::PlaceNative()
{
    HWND h = GetHWND();
    if (!h) return;
    Rect r = GetRect();
    // The extra 200 pixels match CreateNative, so a moved list keeps room to open.
    MoveWindow(h, r.left, r.top, r.Width(), r.Height() + 200, TRUE);
}

void DropList::SyncNative()
{
    Ctrl::SyncNative();
    HWND h = GetHWND();
    if (!h) return;
    std::vector<String> texts;
    int index;
    {
        StateLock g(StateMutex());
        for (const Value& v : entries_) texts.push_back(AsString(v));
        index = index_;
    }
    // Comparing the count and then each text means an unchanged list is not cleared and refilled
    // on every sync.
    bool same = (int)SendMessageA(h, CB_GETCOUNT, 0, 0) == (int)texts.size();
    for (size_t i = 0; same && i < texts.size(); i++) {
        int len = (int)SendMessageA(h, CB_GETLBTEXTLEN, i, 0);
        std::string buf((size_t)len + 1, '\0');
        SendMessageA(h, CB_GETLBTEXT, i, (LPARAM)&buf[0]);
        // The buffer is trimmed to the reported length, and a negative length counts as empty.
        buf.resize(len > 0 ? len : 0);
        same = buf == texts[i].ToStd();
    }
    if (!same) {
        SendMessageA(h, CB_RESETCONTENT, 0, 0);
        for (const String& t : texts) SendMessageA(h, CB_ADDSTRING, 0, (LPARAM)t.Begin());
    }
    if ((int)SendMessageA(h, CB_GETCURSEL, 0, 0) != index)
        SendMessageA(h, CB_SETCURSEL, (WPARAM)index, 0);   // sends no notification
}

void DropList::UserPicked(int index)
{
    bool changed;
    {
        StateLock g(StateMutex());
        // Values outside -1..count-1, such as the CB_ERR result of CB_GETCURSEL, count as no
        // selection.
        if (index < -1 || index >= (int)entries_.size()) index = -1;
        changed = index != index_;
        index_ = index;
    }
    // Action runs after the lock is released.
    if (changed) Action();
}

bool DropList::OnCommand(int code, int)
{
    HWND h = GetHWND();
    if (!h) return false;
    switch (code) {
    case CBN_SELCHANGE:
        // While the list is open the highlight only moves; the choice counts
        // when it closes.
        if (!SendMessageA(h, CB_GETDROPPEDSTATE, 0, 0)) UserPicked((int)SendMessageA(h, CB_GETCURSEL, 0, 0));
        return true;
    case CBN_CLOSEUP:
        UserPicked((int)SendMessageA(h, CB_GETCURSEL, 0, 0));
        return true;
    }
    return false;
}

} // namespace Upp
