// Starting programs: stand-ins record what they were given; the shell
// starts are made from a process in a scratch folder, so that only the
// stand-ins there can be found (never the real console).
#include "bridge_fixture.h"
#include "handlegauge.h"
#include "scratch.h"

#include <cstdio>
#include <cstdlib>
#include <set>

namespace {

const char kProcMessage[] = "Error in running program Marrowick.exe. Please contact support@brevane.example "
                            "for more help if this error persists.";
const char kProcWaitMessage[] = "Error in running program! Please contact support@brevane.example "
                                "for more help if this error persists.";

struct CallResult {
    int code = 0;
    testkit::Box box;
    bool ended = false;
};

// Runs bridgecall in the scratch folder and acts as the user at a box with
// the caption that it shows.
CallResult RunBridgeCall(const Scratch& scratch, const std::string& args, const std::string& caption = "Error")
{
    CallResult result;
    std::string line = "\"" + scratch.Path("bridgecall.exe") + "\" " + args;
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, scratch.dir().c_str(), &si, &pi))
        return result;
    testkit::WaitUntil([&] {
        if (WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0) return true;
        if (!testkit::BoxIsOpen(caption, pi.dwProcessId)) return false;
        result.box = testkit::DismissBox(caption, pi.dwProcessId);
        return true;
    }, 60000);
    result.ended = WaitForSingleObject(pi.hProcess, 30000) == WAIT_OBJECT_0;
    if (!result.ended) TerminateProcess(pi.hProcess, 1);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    result.code = static_cast<int>(code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return result;
}

Scratch ShellScratch()
{
    Scratch s;
    EXPECT_TRUE(s.Put("bridgecall.exe", "bridgecall.exe"));
    EXPECT_TRUE(s.Put("Ostrel.dll", "Ostrel.dll"));
    return s;
}

} // namespace

TEST_F(Bridge, ShellStartsGiveTheNumberAsTheWholeParameter)
{
    struct Case { const char* call; const char* program; const char* arg; const char* params; } cases[] = {
        {"runTester", "BrevaneTester.exe", "34234", "34234"},
        {"runTester", "BrevaneTester.exe", "-5", "-5"},
        {"runProgram", "Quenmoor.exe", "7", "7"},
        {"runProgram", "Quenmoor.exe", "-2147483648", "-2147483648"},
        {"runBRVN", "BRVN.exe", "\"x y\"", "x y"},
        {"runBRVN", "BRVN.exe", "\"\"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.call) + " " + c.arg);
        Scratch s = ShellScratch();
        ASSERT_TRUE(s.Put("argrecorder.exe", c.program));
        CallResult r = RunBridgeCall(s, std::string(c.call) + " " + c.arg);
        EXPECT_TRUE(r.ended);
        EXPECT_FALSE(r.box.found()) << r.box.text;
        if (std::string(c.call) == "runBRVN") EXPECT_GT(r.code, 32);
        else EXPECT_EQ(r.code, 0);
        std::vector<Record> runs = WaitForRecords(s.Path(c.program));
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(Parameters(runs[0].commandLine), c.params) << runs[0].commandLine;
        EXPECT_TRUE(SameFolder(runs[0].folder, s.dir())) << runs[0].folder;
        EXPECT_TRUE(WaitEnded(runs));
    }
}

TEST_F(Bridge, ShellStartOfAMissingProgramShowsItsMessage)
{
    struct Case { const char* call; const char* text; } cases[] = {
        {"runTester 34234", "Error In Starting BrevaneTester.exe!"},
        {"runProgram 1", "Error In Starting Quenmoor.exe!"},
    };
    for (const Case& c : cases) {
        Scratch s = ShellScratch();
        CallResult r = RunBridgeCall(s, c.call);
        EXPECT_TRUE(r.ended) << c.call;
        ASSERT_TRUE(r.box.found()) << c.call;
        EXPECT_EQ(r.box.text, c.text);
        EXPECT_EQ(r.code, -1) << c.call;
    }
    // runBRVN shows nothing and answers the shell's "file not found".
    Scratch s = ShellScratch();
    CallResult r = RunBridgeCall(s, "runBRVN x");
    EXPECT_TRUE(r.ended);
    EXPECT_FALSE(r.box.found()) << r.box.text;
    EXPECT_EQ(r.code, 2);
}

TEST_F(Bridge, RunProcessStartsThePathWithTheNumberAndReturnsAtOnce)
{
    Scratch s;
    ASSERT_TRUE(s.Put("argrecorder.exe", "rec.exe"));
    ASSERT_TRUE(s.Touch("rec.exe.hold"));
    std::string path = s.Path("rec.exe");
    // Returns while the program is still running (it waits for "go").
    EXPECT_EQ(dll->runProcess(path.c_str(), 5), 0);
    std::vector<Record> runs = WaitForRecords(path);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_FALSE(s.Exists("rec.exe." + std::to_string(runs[0].pid) + ".done"));
    EXPECT_EQ(runs[0].commandLine, path + " 5");
    EXPECT_TRUE(SameFolder(runs[0].folder, BuildBin())) << "the caller's current folder";
    s.Touch("rec.exe.go");
    EXPECT_TRUE(WaitEnded(runs));
}

TEST_F(Bridge, RunProcessWaitReturnsOnlyAfterTheProgramEnded)
{
    Scratch s;
    ASSERT_TRUE(s.Put("argrecorder.exe", "rec.exe"));
    ASSERT_TRUE(s.Touch("rec.exe.hold"));
    std::string path = s.Path("rec.exe");
    std::atomic<bool> returned{false};
    int result = 99;
    std::thread caller([&] {
        result = dll->runProcessWait(path.c_str(), -12);
        returned = true;
    });
    std::vector<Record> runs = WaitForRecords(path);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(testkit::StillFalseAfter(200, [&] { return returned.load(); }))
        << "returned while the program still ran";
    EXPECT_EQ(runs[0].commandLine, path + " -12");
    s.Touch("rec.exe.go");
    caller.join();
    // Returned after the end; the program's exit code (3) is no failure.
    EXPECT_TRUE(s.Exists("rec.exe." + std::to_string(runs[0].pid) + ".done"));
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(WaitEnded(runs));
}

TEST_F(Bridge, RunProcessQuotesAPathWithBlanks)
{
    // Unquoted, "...\my tools\rec.exe 5" would start "...\my.exe".
    Scratch s;
    ASSERT_TRUE(s.Put("argrecorder.exe", "my tools\\rec.exe"));
    ASSERT_TRUE(s.Put("argrecorder.exe", "my.exe"));
    std::string path = s.Path("my tools\\rec.exe");
    EXPECT_EQ(dll->runProcessWait(path.c_str(), 8), 0);
    std::vector<Record> runs = Records(path);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].commandLine, "\"" + path + "\" 8");
    EXPECT_TRUE(Records(s.Path("my.exe")).empty());
    // A path quoted by the caller is left as it is.
    std::string quoted = "\"" + path + "\"";
    EXPECT_EQ(dll->runProcessWait(quoted.c_str(), 9), 0);
    runs = Records(path);
    EXPECT_EQ(runs.size(), 2u);
    EXPECT_TRUE(Records(s.Path("my.exe")).empty());
}

TEST_F(Bridge, RunProcessFailuresShowTheirMessage)
{
    Scratch s;
    std::string missing = s.Path("absent.exe");
    std::string overlong = s.Path(std::string(1100, 'a') + ".exe");
    for (const std::string& path : {missing, overlong}) {
        SCOPED_TRACE(path.size());
        int result = 0;
        testkit::Box box = RunAnsweringBox([&] { result = dll->runProcess(path.c_str(), 1); }, "Title");
        ASSERT_TRUE(box.found());
        EXPECT_EQ(box.text, kProcMessage);
        EXPECT_EQ(result, -1);
        box = RunAnsweringBox([&] { result = dll->runProcessWait(path.c_str(), 1); }, "Title");
        ASSERT_TRUE(box.found());
        EXPECT_EQ(box.text, kProcWaitMessage);
        EXPECT_EQ(result, -1);
    }
}

TEST_F(Bridge, RunProcessLeaksNoHandles)
{
    Scratch s;
    ASSERT_TRUE(s.Put("argrecorder.exe", "rec.exe"));
    std::string path = s.Path("rec.exe");
    // The gauge follows handles left open (else the check means nothing).
    DWORD before = HandleGauge();
    std::vector<HANDLE> events;
    for (int i = 0; i < 40; i++) events.push_back(CreateEventA(nullptr, FALSE, FALSE, nullptr));
    DWORD opened = HandleGauge();
    for (HANDLE e : events) CloseHandle(e);
    ASSERT_GE(opened, before + 30);

    before = HandleGauge();
    const int starts = 60, waits = 20;
    // Wine on a loaded machine now and then fails to start a process at all:
    // the library says so in its box. Such a start is answered and made again.
    auto start = [&](int(__stdcall* call)(const char*, int), int number) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            int result = -99;
            testkit::Box box = RunAnsweringBox([&] { result = call(path.c_str(), number); }, "Title");
            if (!box.found()) return result;
        }
        return -99;
    };
    // Numbers 0.. start without waiting, 1000.. wait: each run records its own.
    auto call = [&](int number) { return number < 1000 ? dll->runProcess : dll->runProcessWait; };
    for (int i = 0; i < starts; i++) ASSERT_EQ(start(call(i), i), 0);
    for (int i = 1000; i < 1000 + waits; i++) ASSERT_EQ(start(call(i), i), 0);
    std::vector<Record> runs = WaitForRecords(path, starts + waits);
    // Wine may also lose a process it did make, before the program runs (it
    // records nothing): a number missing is started once more and must come.
    if (runs.size() < size_t(starts + waits)) {
        std::set<int> seen;
        for (const Record& r : runs) seen.insert(std::atoi(Parameters(r.commandLine).c_str()));
        std::vector<int> missing;
        for (int first : {0, 1000})
            for (int i = first; i < first + (first ? waits : starts); i++)
                if (!seen.count(i)) missing.push_back(i);
        std::printf("%d of %d starts left no record; started again\n", (int)missing.size(), starts + waits);
        for (int i : missing) ASSERT_EQ(start(call(i), i), 0);
        runs = WaitForRecords(path, starts + waits);
    }
    EXPECT_EQ(runs.size(), size_t(starts + waits));
    EXPECT_TRUE(WaitEnded(runs));
    DWORD after = HandleGauge();
    EXPECT_LT(after, before + 20) << "two handles per start would be " << 2 * (starts + waits);
}
