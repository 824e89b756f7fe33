// The settings-file dialog, the message-box exports and the self test,
// driven as a user would: through the dialog's own controls and messages.
#include "bridge_fixture.h"
#include "scratch.h"
#include "trader.h"

#include <commdlg.h>
#include <dlgs.h>
#include <climits>
#include <vector>

namespace {

// The visible dialog windows of this process (dialogs and message boxes).
std::vector<HWND> OurDialogs()
{
    return testkit::TopWindows(testkit::ThisProcess(), "", "#32770");
}

// Waits for this process's open-file dialog and until it shows a folder.
HWND WaitForFileDialog()
{
    HWND dlg = nullptr;
    testkit::WaitUntil([&] {
        for (HWND h : OurDialogs()) {
            char folder[MAX_PATH] = {};
            if (SendMessageA(h, CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(folder)) > 0) {
                dlg = h;
                return true;
            }
        }
        return false;
    }, 30000);
    return dlg;
}

std::string FolderShown(HWND dlg)
{
    char folder[4096] = {};
    SendMessageA(dlg, CDM_GETFOLDERPATH, sizeof folder, reinterpret_cast<LPARAM>(folder));
    return folder;
}

std::string ComboItem(HWND combo, int index)
{
    char text[256] = {};
    if (SendMessageA(combo, CB_GETLBTEXTLEN, index, 0) >= static_cast<LRESULT>(sizeof text)) return "?";
    SendMessageA(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
    return text;
}

// The file-name field: an edit box or the edit of a combo box.
HWND FileNameField(HWND dlg)
{
    HWND f = GetDlgItem(dlg, cmb13);
    return f ? f : GetDlgItem(dlg, edt1);
}

void Press(HWND dlg, int id)
{
    PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
}

void Choose(HWND dlg, const std::string& name)
{
    SetWindowTextA(FileNameField(dlg), name.c_str());
    Press(dlg, IDOK);
}

// Presses OK on every other dialog window of this process (the dialog's
// own warning boxes); answers how many there were.
int AnswerOtherBoxes(HWND dlg)
{
    int n = 0;
    for (HWND h : OurDialogs()) {
        if (h == dlg) continue;
        PostMessageA(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        n++;
    }
    return n;
}

// A terminal folder with both file folders.
struct Terminal {
    Scratch scratch;
    std::string dir;
    explicit Terminal(const std::string& sub = "MT4")
    {
        dir = scratch.Path(sub);
        CreateDirectoryA(dir.c_str(), nullptr);
        for (const char* d : {"\\tester", "\\tester\\files", "\\experts", "\\experts\\files"})
            CreateDirectoryA((dir + d).c_str(), nullptr);
    }
    bool Touch(const std::string& relative) const { return scratch.Touch(dir.substr(scratch.dir().size() + 1) + "\\" + relative); }
};

// Opens the dialog on its own thread; the test then acts on it.
struct OpenDialog {
    // Before the thread: it may end before the constructor returns (a refused
    // folder opens no dialog), and must not find them still to be made.
    std::atomic<bool> done{false};
    std::string answer = "unset";
    std::thread thread;
    OpenDialog(OstrelApi* dll, int choice, std::string folder)
        : thread([this, dll, choice, folder] {
              answer = dll->openFileDlg(choice, folder.c_str());
              done = true;
          })
    {
    }
    std::string Wait()
    {
        thread.join();
        return answer;
    }
};

} // namespace

TEST_F(Bridge, OpenFileDlgStartsInTheTerminalsFilesFolder)
{
    Terminal t;
    struct Case { int choice; const char* sub; } cases[] = {
        {1, "\\tester\\files"}, {0, "\\experts\\files"}, {2, "\\experts\\files"}, {-1, "\\experts\\files"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        OpenDialog open(dll, c.choice, t.dir);
        HWND dlg = WaitForFileDialog();
        ASSERT_NE(dlg, nullptr);
        EXPECT_TRUE(SameFolder(FolderShown(dlg), t.dir + c.sub)) << FolderShown(dlg);
        EXPECT_EQ(testkit::TextOf(dlg), "Open") << "the system's own title";
        HWND filter = GetDlgItem(dlg, cmb1);
        EXPECT_EQ(SendMessageA(filter, CB_GETCURSEL, 0, 0), 0);
        EXPECT_EQ(SendMessageA(filter, CB_GETCOUNT, 0, 0), 2);
        EXPECT_EQ(ComboItem(filter, 0), "Settings File (*.qnmr)");
        EXPECT_EQ(ComboItem(filter, 1), "All (*.*)");
        EXPECT_EQ(testkit::TextOf(FileNameField(dlg)), "");
        Press(dlg, IDCANCEL);
        EXPECT_EQ(open.Wait(), "");
    }
}

TEST_F(Bridge, OpenFileDlgAnswersTheChosenFileAndKeepsTheCurrentFolder)
{
    Terminal t;
    ASSERT_TRUE(t.Touch("tester\\files\\run.qnmr"));
    char before[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, before);
    OpenDialog open(dll, 1, t.dir);
    HWND dlg = WaitForFileDialog();
    ASSERT_NE(dlg, nullptr);
    Choose(dlg, "run.qnmr");
    std::string answer = open.Wait();
    EXPECT_EQ(lstrcmpiA(answer.c_str(), (t.dir + "\\tester\\files\\run.qnmr").c_str()), 0) << answer;
    char after[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, after);
    EXPECT_STREQ(after, before);
}

TEST_F(Bridge, OpenFileDlgRefusesANameThatDoesNotExist)
{
    Terminal t;
    OpenDialog open(dll, 0, t.dir);
    HWND dlg = WaitForFileDialog();
    ASSERT_NE(dlg, nullptr);
    Choose(dlg, "absent.qnmr");
    // The dialog warns and stays open.
    int warnings = 0;
    EXPECT_TRUE(testkit::WaitUntil([&] { return (warnings = AnswerOtherBoxes(dlg)) > 0; }));
    EXPECT_FALSE(open.done.load());
    EXPECT_TRUE(IsWindow(dlg));
    Press(dlg, IDCANCEL);
    EXPECT_EQ(open.Wait(), "");
}

TEST_F(Bridge, OpenFileDlgAnswersEmptyForAPathTooLongToHandBack)
{
    // The full path passes the 99 characters the answer can hold.
    Terminal t(std::string(40, 't'));
    std::string name = std::string(60, 'n') + ".qnmr";
    ASSERT_TRUE(t.Touch("experts\\files\\" + name));
    ASSERT_GT(t.dir.size() + 14 + name.size(), 99u);
    OpenDialog open(dll, 0, t.dir);
    HWND dlg = WaitForFileDialog();
    ASSERT_NE(dlg, nullptr);
    Choose(dlg, name);
    // Wine may tell the user first; a user closes that.
    testkit::WaitUntil([&] { AnswerOtherBoxes(dlg); return open.done.load(); });
    if (!open.done) Press(dlg, IDCANCEL);
    EXPECT_EQ(open.Wait(), "");
}

TEST_F(Bridge, OpenFileDlgRefusesAnOverlongTerminalFolderWithoutADialog)
{
    for (size_t length : {2048u, 5000u, 2040u}) {
        SCOPED_TRACE(length);
        std::string folder = "C:\\" + std::string(length - 3, 'f');
        OpenDialog open(dll, 1, folder);
        bool returned = testkit::WaitUntil([&] { return open.done.load(); }, 60000);
        EXPECT_TRUE(returned) << "a dialog opened";
        if (!returned) {
            HWND dlg = WaitForFileDialog();
            if (dlg) Press(dlg, IDCANCEL);
        }
        EXPECT_EQ(open.Wait(), "");
    }
}

TEST_F(Bridge, MyMessageBoxShowsTheTextUnderAlert)
{
    for (const char* text : {"x", "", "Two\nlines ~|+"}) {
        int result = 0;
        testkit::Box box = RunAnsweringBox([&] { result = dll->MyMessageBox(text); }, "Alert");
        ASSERT_TRUE(box.found()) << text;
        EXPECT_EQ(box.text, text);
        EXPECT_EQ(result, IDOK);
    }
}

TEST_F(Bridge, TestDllDoublesAndShowsItsBoxOnlyForFlagOne)
{
    int result = 0;
    testkit::Box box = RunAnsweringBox([&] { result = dll->TestDLL(21, 1); }, "DLL Message");
    ASSERT_TRUE(box.found());
    EXPECT_EQ(box.text, "The DLL Is Functioning Properly");
    EXPECT_EQ(result, 42);

    struct Case { int value, flag, doubled; } cases[] = {
        {21, 2, 42}, {21, 0, 42}, {-3, -1, -6}, {1073741824, 0, INT_MIN}, {INT_MAX, 0, -2}, {INT_MIN, 0, 0},
    };
    for (const Case& c : cases) {
        box = RunAnsweringBox([&] { result = dll->TestDLL(c.value, c.flag); }, "DLL Message");
        EXPECT_FALSE(box.found()) << c.value << "," << c.flag;
        EXPECT_EQ(result, c.doubled) << c.value;
    }
}
