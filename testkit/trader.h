// Acts as the trader at the console's windows, in this process or another:
// finds windows and controls by process, caption and place, for the verbs
// of drive.h to act on, and reads the lists they show.
#pragma once
#include "drive.h"
#include "wait.h"
#include "windowread.h"

#include <commctrl.h>

#include <string>
#include <vector>

namespace testkit {

const char* const kMainTitle = "Brevane Tester Pro v1.0";

// The visible top-level windows of process pid (0: of any process) with this
// title and class (empty: any), in the system's order.
std::vector<HWND> TopWindows(DWORD pid, const std::string& title, const std::string& cls = std::string());
// The first of them, or null.
HWND FindTopWindow(DWORD pid, const std::string& title, const std::string& cls = std::string());
HWND WaitTopWindow(DWORD pid, const std::string& title, DWORD timeoutMs = 30000);
// True once no visible window of pid has this title.
bool WaitTopWindowGone(DWORD pid, const std::string& title, DWORD timeoutMs = 30000);

// Every window below top whose class and text match (empty: any), in
// creation order; visible ones only when visibleOnly.
std::vector<HWND> Controls(HWND top, const std::string& cls, const std::string& text = std::string(),
                           bool visibleOnly = false);
// The first of them, or null; visible ones only unless visibleOnly is false.
HWND FindChild(HWND top, const std::string& cls, const std::string& text = std::string(),
               bool visibleOnly = true);
// The one such control inside the same page as a static text marker (e.g.
// the Open page's "Close Order": the one whose page holds "Open Orders:").
HWND ControlOnPage(HWND top, const std::string& cls, const std::string& text, const std::string& marker);
// The static control on the same row as the caption and right of it (e.g.
// the count beside "Open Orders:").
HWND LabelRightOf(HWND top, const std::string& caption);
// The nth edit field on the same row as the label and right of it (0: the
// nearest), e.g. the stop-loss price (0) and pips (1) beside "Stop Loss".
HWND FieldRightOf(HWND top, const std::string& label, int nth = 0);

// Opens the first menu of the menu bar below top and chooses its item
// number index (0 = first), by keys posted to the opened menu; true once
// the menu has closed.
bool ChooseMenuItem(HWND top, int index, DWORD timeoutMs = 30000);

// The cells of a list view in another process, row by row.
std::vector<std::vector<std::string>> ListRows(HWND list);
// The selected row, or -1.
int SelectedRow(HWND list);

} // namespace testkit
