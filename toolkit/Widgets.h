// The widgets: each is a native Win32 control (STATIC, BUTTON, EDIT with an
// up-down, COMBOBOX drop list, trackbar, tab control, report list view, a
// toolbar with drop-down menus). State lives in the object (see Ctrl.h).
// Settings return the widget itself, so they chain; put the position calls
// (LeftPosZ, TopPosZ, ...) last in a chain, as they return Ctrl&.
#pragma once
#include "Ctrl.h"

namespace Upp {

enum { ALIGN_LEFT, ALIGN_CENTER, ALIGN_RIGHT };

// ---------------------------------------------------------------- texts
// Text and/or an image; the text is shown as it stands (no access letters:
// "S&P" shows its "&"), vertically centred. Default font and ink unless set.
class StaticText : public Ctrl {
public:
    StaticText& SetText(const char* text);
    StaticText& SetLabel(const char* text) { return SetText(text); }
    String GetText() const;
    StaticText& SetFont(Font font);
    Font GetFont() const;
    StaticText& SetInk(Color ink);
    Color GetInk() const;
    StaticText& SetAlign(int align);
    // Shown at the left, vertically centred, at natural size, alpha respected.
    // An empty image shows nothing.
    StaticText& SetImage(const Image& img);
    Image GetImage() const;

    HWND CreateNative(HWND parent, const Rect& r, int id) override;
    void SyncNative() override;
    HBRUSH OnCtlColor(HDC dc) override;
    bool OnDrawItem(DRAWITEMSTRUCT* dis) override;

protected:
    String text_;
    Font font_;
    Color ink_;
    Image image_;
    int align_ = ALIGN_LEFT;
};

class Label : public StaticText {
public:
    Label& SetLabel(const char* text) { SetText(text); return *this; }
};

// A drawn frame with a caption (kept as written, blanks included). It paints
// no interior: the controls inside are the window's own children.
class LabelBox : public Ctrl {
public:
    LabelBox& SetLabel(const char* text);
    LabelBox& SetText(const char* text) { return SetLabel(text); }
    String GetLabel() const;
    LabelBox& SetFont(Font font);

    HWND CreateNative(HWND parent, const Rect& r, int id) override;
    void SyncNative() override;
    bool IsBackground() const override { return true; }

private:
    String text_;
    Font font_;
};

// ---------------------------------------------------------------- Button
// Its action runs at every press (click, Space). The caption can be changed
// from any thread and runs nothing.
class Button : public Ctrl {
public:
    Button();
    Button& SetLabel(const char* text);
    Button& SetText(const char* text) { return SetLabel(text); }
    String GetLabel() const;
    Button& SetFont(Font font);
    Font GetFont() const;
    Button& SetFrame(const CtrlFrame& frame) override;

    HWND CreateNative(HWND parent, const Rect& r, int id) override;
    void SyncNative() override;
    bool OnCommand(int code, int id) override;

private:
    String text_;
    Font font_;
};

// ---------------------------------------------------------------- edit fields
// A one-line text field. Its value is read from its text at the moment of
// reading; setting it from code runs no action and puts the caret at the end.
// No length limit.
// Its change action may run inside the edit lock (WineQuirks.h), so it never
// waits for another thread and never opens a window.
class EditField : public Ctrl {
public:
    EditField();
    EditField& SetText(const char* text);
    String GetText() const;
    EditField& SetReadOnly(bool ro = true);
    bool IsReadOnly() const;
    EditField& SetFont(Font font);
    EditField& SetFrame(const CtrlFrame& frame) override;

    void SetData(const Value& v) override;
    Value GetData() const override;
    // Refuses an error value: shows its message (Exclamation), takes the focus.
    bool Accept() override;

    HWND CreateNative(HWND parent, const Rect& r, int id) override;
    void SyncNative() override;
    void PlaceNative() override;
    bool OnCommand(int code, int id) override;
    HBRUSH OnCtlColor(HDC dc) override;
    LRESULT NativeProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;

protected:
    // The value that a text stands for.
    virtual Value TextToValue(const String& text) const { return Value(text); }
    virtual String ValueToText(const Value& v) const { return AsString(v); }
    // False drops a typed character; may change it (',' to '.').
    virtual bool FilterChar(int& chr) const { (void)chr; return true; }
    // The native edit's width (spin fields leave room for their buttons).
    virtual int EditWidth(int width) const { return width; }
    void SetTextFromCode(const String& text);
    void UserChangedText(const String& text);
    void PasteFiltered(HWND hwnd);

    String text_;
    bool readOnly_ = false;
    Font font_;
    bool settingText_ = false;   // owner thread only: our own writes send EN_CHANGE too
};

// Free text, kept as typed (blanks included).
class EditString : public EditField {
};

// Shared part of the two number fields: an edit with an up-down whose
// steps change the value, clamp at the minimum and run the action. A step
// on an empty or erroneous field starts from 0.
class EditSpinBase : public EditField {
public:
    HWND CreateNative(HWND parent, const Rect& r, int id) override;
    LRESULT OnNotify(NMHDR* hdr, bool& handled) override;
    LRESULT NativeProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;
    void SyncNative() override;
    void PlaceNative() override;
    void DetachExtra() override;
    void DestroySpin();
    // The up-down control beside the field (null while not open).
    HWND GetSpinHWND() const;
    ~EditSpinBase() override;

protected:
    void SpinStep(int direction);
    virtual String StepText(int direction) const = 0;
    int EditWidth(int width) const override;
    HWND spin_ = nullptr;
};

// A 32-bit integer field shown as "%d". Empty reads Null; a text that is no
// integer or lies outside the limits is an error value (reads Null as a
// number). Limits -2147483647..2147483647 unless set.
class EditIntSpin : public EditSpinBase {
public:
    EditIntSpin& Min(int min);
    EditIntSpin& Max(int max);
    EditIntSpin& MinMax(int min, int max) { Min(min); return Max(max); }
    int GetMin() const;
    int GetMax() const;

protected:
    Value TextToValue(const String& text) const override;
    String ValueToText(const Value& v) const override;
    bool FilterChar(int& chr) const override;
    String StepText(int direction) const override;

private:
    int min_ = -INT_MAX, max_ = INT_MAX;
};

// A real-number field shown as "%.10g" (three-digit exponent). Empty reads
// Null; a text that is no number, overflows or lies below the minimum is an
// error value. Typing takes digits, signs, '.', 'E' (',' becomes '.', 'e'
// becomes 'E'). No maximum unless set.
class EditDoubleSpin : public EditSpinBase {
public:
    EditDoubleSpin& Min(double min);
    EditDoubleSpin& Max(double max);
    EditDoubleSpin& MinMax(double min, double max) { Min(min); return Max(max); }
    EditDoubleSpin& Step(double step);
    EditDoubleSpin& SetInc(double step) { return Step(step); }
    double GetMin() const;
    double GetMax() const;
    double GetStep() const;

protected:
    Value TextToValue(const String& text) const override;
    String ValueToText(const Value& v) const override;
    bool FilterChar(int& chr) const override;
    String StepText(int direction) const override;

private:
    double min_ = DOUBLE_NULL, max_ = DOUBLE_NULL, step_ = 1;
};

// ---------------------------------------------------------------- DropList
// A list to choose one entry from (not editable). Entries are values shown
// as their text; the value is the chosen entry, or Null while none is.
class DropList : public Ctrl {
public:
    DropList();
    DropList& Add(const Value& entry);
    void ClearList();
    int GetCount() const;
    Value GetValue(int i) const;
    // -1 chooses none.
    void SetIndex(int i);
    int GetIndex() const;
    void SetData(const Value& v) override;   // the entry equal to v, or none
    Value GetData() const override;

    HWND CreateNative(HWND parent, const Rect& r, int id) override;
    void SyncNative() override;
    void PlaceNative() override;
    bool OnCommand(int code, int id) override;

private:
    void UserPicked(int index);
    std::vector<Value> entries_;
    int index_ = -1;
};

// ---------------------------------------------------------------- SliderCtrl
// Horizontal, minimum at the left. The action runs once for each user change
// of the value (drag, click beside the thumb, arrow keys); a user action that
// leaves the value as it was runs nothing.
class SliderCtrl : public Ctrl {
public:
    SliderCtrl();
    SliderCtrl& MinMax(int min, int max);
    int GetMin() const;
    int GetMax() const;
    void SetData(const Value& v) override;
    Value GetData() const override;

    HWND CreateNative(HWND parent, const Rect& r, int id) override;
    void SyncNative() override;
    void OnScroll(int code) override;

private:
    int min_ = 0, max_ = 100, value_ = 0;
};

// ---------------------------------------------------------------- TabCtrl
// Pages keep their own size and stand in the tab body; the first page added
// is shown first. A hidden page keeps its state and can still be changed.
class TabCtrl : public Ctrl {
public:
    TabCtrl();
    TabCtrl& Add(Ctrl& page, const char* caption);
    int GetCount() const;
    void Set(int index);   // from code: no action
    int Get() const;
    String GetCaption(int index) const;
    Ctrl* GetPage(int index) const;

    HWND CreateNative(HWND parent, const Rect& r, int id) override;
    void SyncNative() override;
    LRESULT OnNotify(NMHDR* hdr, bool& handled) override;
    bool IsContainer() const override { return true; }
    void LayoutChildren() override;

private:
    void ShowSelected(HWND tab);
    std::vector<String> captions_;
    int sel_ = 0;
};

// ---------------------------------------------------------------- ArrayCtrl
// A list of rows with columns, single selection that is the cursor row.
// Rows keep their append order; cells keep their values whole. Any thread
// may add, clear and read; the display follows.
class ArrayCtrl : public Ctrl {
public:
    ArrayCtrl();
    // Width 0 counts as ratio 1; columns share the list's width by ratio.
    ArrayCtrl& AddColumn(const char* text, int ratio = 0);
    int GetColumnCount() const;
    String GetColumnText(int i) const;

    void AddRow(const Vector<Value>& cells);
    template <class... T>
    void Add(const T&... cells) { AddRow(Vector<Value>{Value(cells)...}); }
    void Clear();
    int GetCount() const;
    // The cell (void Value outside the rows or columns).
    Value Get(int row, int col) const;
    // Cursor (= selection): none is -1.
    bool IsCursor() const;
    int GetCursor() const;
    // The cursor row and its cell in column col, read at one moment, so a
    // list emptied or refilled by another thread meanwhile cannot pair the
    // cursor with another row's cell. -1 (cell untouched) when there is no
    // cursor.
    int GetCursorCell(int col, Value& cell) const;
    void SetCursor(int row);
    void KillCursor();
    // Cursor on the last row (nothing on an empty list), scrolled into view.
    void GoEnd();

    HWND CreateNative(HWND parent, const Rect& r, int id) override;
    void SyncNative() override;
    LRESULT OnNotify(NMHDR* hdr, bool& handled) override;
    LRESULT NativeProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;

private:
    void SizeColumns(HWND h);
    struct Column { String text; int ratio; };
    std::vector<Column> columns_;
    std::vector<Vector<Value>> rows_;
    int cursor_ = -1;
    bool scrollToCursor_ = false;
    int syncedColumns_ = 0;
    bool settingCursor_ = false;   // owner thread only
    int sizedWidth_ = -1;          // owner thread only: the width the columns were last fitted to (-1: unsure)
    std::string cellScratch_;      // owner thread only: text handed to the list view
};

// ---------------------------------------------------------------- menus
// What a menu builder fills: items, submenus and separators.
class Bar {
public:
    struct Item {
        Item& Check(bool check) { checked = check; return *this; }
        Item& Enable(bool enable) { enabled = enable; return *this; }
        Item& SetImage(const Image& img) { image = img; return *this; }
        String text;
        Image image;
        Callback action;
        Callback1<Bar&> submenu;
        bool separator = false;
        bool checked = false;
        bool enabled = true;
    };

    Item& Add(const char* text, Callback1<Bar&> submenu);
    Item& Add(const char* text, const Image& image, Callback action);
    Item& Add(const char* text, Callback action);
    void Separator();
    int GetCount() const { return (int)items_.size(); }
    const Item& operator[](int i) const { return *items_[i]; }

private:
    std::vector<std::unique_ptr<Item>> items_;
};

// A menu bar as a child control (it does not change the window's client area).
// The builder is called for the top-level entries; a submenu's items are built
// anew each time it opens. No accelerators and no access letters.
class MenuBar : public Ctrl {
public:
    MenuBar();
    void Set(Callback1<Bar&> menu);

    HWND CreateNative(HWND parent, const Rect& r, int id) override;
    void SyncNative() override;
    LRESULT OnNotify(NMHDR* hdr, bool& handled) override;
    bool OnCommand(int code, int id) override;
    LRESULT NativeProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;
    // Opens entry index as a click would (its popup, or its action).
    void OpenEntry(int index);

private:
    Callback1<Bar&> menu_;
    Bar top_;
};

// Builds a native popup menu from a Bar (commands numbered from 1 into
// actions); the caller destroys the menu and the bitmaps.
HMENU BuildNativeMenu(const Bar& bar, std::vector<Callback>& actions, std::vector<HBITMAP>& bitmaps);

} // namespace Upp
