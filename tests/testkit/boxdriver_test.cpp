/*
 * Tests the box driver: a message box shown by a thread of this process or by a child process is
 * found by its caption, its text is read, and it is dismissed so that MessageBoxA returns IDOK. A
 * search limited to one process or given another caption finds nothing, and WaitForBox gives up
 * after its timeout. The last test checks that SaveScreenshot writes a file that starts with the
 * PNG signature.
 */
#include "boxdriver.h"
#include "screenshot.h"

#include <gtest/gtest.h>
#include <thread>

using namespace testkit;

TEST(BoxDriver, ReadsAndDismissesABoxOfAnotherThread)
{
    int result = 0;
    std::thread shower([&] {
        result = MessageBoxA(nullptr, "Line one\nline two", "Driver Check", MB_OK);
    });
    // DismissBox has to wait for the box, since the thread may not have shown it yet. The join
    // comes after it because MessageBoxA blocks that thread until the box is dismissed.
    Box box = DismissBox("Driver Check", ThisProcess());
    shower.join();
    ASSERT_TRUE(box.found());
    EXPECT_EQ(box.text, "Line one\nline two");
    EXPECT_EQ(result, IDOK);
    EXPECT_FALSE(BoxIsOpen("Driver Check", ThisProcess()));
}

TEST(BoxDriver, IgnoresBoxesWithAnotherCaption)
{
    std::thread shower([] { MessageBoxA(nullptr, "x", "Other Caption", MB_OK); });
    EXPECT_FALSE(WaitForBox("Driver Check", ThisProcess(), 500).found());
    // The other box is still open and its thread is blocked in MessageBoxA, so it must be
    // dismissed before the join, or the join would never return.
    Box other = DismissBox("Other Caption", ThisProcess());
    shower.join();
    EXPECT_TRUE(other.found());
}

TEST(BoxDriver, TimesOutWhenNoBoxComes)
{
    DWORD start = GetTickCount();
    Box box = WaitForBox("Never Shown", AnyProcess, 300);
    EXPECT_FALSE(box.found());
    // Checking 290 rather than 300 leaves room for the coarse resolution of the tick count.
    EXPECT_GE(GetTickCount() - start, 290u);
}

TEST(BoxDriver, DismissesABoxOfAnotherProcess)
{
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    char cmd[] = "boxshow.exe \"Process Box\" \"Shown by a child\"";
    ASSERT_TRUE(CreateProcessA(nullptr, cmd, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    // Not ours: a search limited to this process must not see it.
    Box mine = WaitForBox("Process Box", ThisProcess(), 500);
    Box box = DismissBox("Process Box", pi.dwProcessId);
    DWORD code = 0;
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 30000), WAIT_OBJECT_0);
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    EXPECT_FALSE(mine.found());
    ASSERT_TRUE(box.found());
    EXPECT_EQ(box.text, "Shown by a child");
    EXPECT_EQ(code, DWORD(IDOK));
}

TEST(Screenshot, WritesAPngOfAWindow)
{
    HWND w = CreateWindowExA(0, "STATIC", "Screenshot check", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                             10, 10, 300, 120, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(w, nullptr);
    UpdateWindow(w);
    std::string path = ArtifactPath("screenshot_check.png");
    DeleteFileA(path.c_str());
    ASSERT_TRUE(SaveScreenshot(path, w));
    DestroyWindow(w);
    FILE* f = fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char sig[8] = {};
    size_t n = fread(sig, 1, 8, f);
    fclose(f);
    ASSERT_EQ(n, 8u);
    EXPECT_EQ(memcmp(sig, "\x89PNG\r\n\x1a\n", 8), 0);
}
