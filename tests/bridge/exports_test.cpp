// The library as MT4 meets it: loaded by name, every export under both of
// its names, the callee removing the arguments, and a load that shows nothing.
#include "bridge_fixture.h"
#include "stackcheck.h"

#include <vector>

TEST(BridgeExports, EveryExportResolvesUnderBothNamesToOneFunction)
{
    // Loaded by bare name, as MT4 does, so the library is found through the normal DLL search.
    HMODULE dll = LoadLibraryA("Ostrel.dll");
    ASSERT_NE(dll, nullptr);
    // The number after @ is the bytes of arguments under 32-bit stdcall, four per argument, e.g.
    // mt4Connect@12 for its three.
    const char* pairs[][2] = {
        {"MyMessageBox", "MyMessageBox@4"}, {"TestDLL", "TestDLL@8"}, {"acceptSocket", "acceptSocket@4"},
        {"connectSocket", "connectSocket@4"}, {"mt4Connect", "mt4Connect@12"}, {"mt4Pause", "mt4Pause@4"},
        {"mt4Recv", "mt4Recv@4"}, {"mt4Send", "mt4Send@8"}, {"mt4Sleep", "mt4Sleep@4"},
        {"openFileDlg", "openFileDlg@8"}, {"runBRVN", "runBRVN@4"}, {"runProcess", "runProcess@8"},
        {"runProcessWait", "runProcessWait@8"}, {"runProgram", "runProgram@4"}, {"runTester", "runTester@4"},
        {"setupSocket", "setupSocket@4"}, {"socketCleanup", "socketCleanup@8"},
    };
    std::vector<FARPROC> seen;
    for (auto& p : pairs) {
        FARPROC plain = GetProcAddress(dll, p[0]);
        FARPROC decorated = GetProcAddress(dll, p[1]);
        EXPECT_NE(plain, nullptr) << p[0];
        EXPECT_EQ(plain, decorated) << p[0];
        // No two exports may share an address, so each name has its own code.
        for (FARPROC other : seen) EXPECT_NE(plain, other) << p[0] << " shares its address";
        seen.push_back(plain);
    }
    // Names are matched exactly: no other spelling leads anywhere.
    for (const char* wrong : {"mt4send", "_mt4Send@8", "mt4Send@4", "DllMain", "ExecuteProc"})
        EXPECT_EQ(GetProcAddress(dll, wrong), nullptr) << wrong;
    FreeLibrary(dll);
}

TEST_F(Bridge, EveryExportRemovesItsOwnArguments)
{
#if !STACKCHECK_AVAILABLE
    GTEST_SKIP() << "only a 32-bit build has a calling convention that leaves arguments to the callee";
#else
    // The three shell starts are called this way by bridgecall (the launch tests).
    int port = 0;
    // A real listener lets mt4Connect succeed instead of showing its error box.
    SOCKET server = peer::Listen(&port);
    int client = dll->connectSocket(0);
    // A 3000-character folder is overlong, so openFileDlg is expected to return without a dialog
    // to answer, as the dialog tests check for other lengths.
    std::string overlong(3000, 'f');
    // Casting through uintptr_t lets pointers and ints share one argument list; -1 becomes all
    // bits set.
    auto arg = [](auto v) { return (uintptr_t)(v); };
    struct Case { const char* name; const void* fn; std::vector<uintptr_t> args; const char* box; } cases[] = {
        {"MyMessageBox", (const void*)dll->MyMessageBox, {arg("stack check")}, "Alert"},
        {"TestDLL", (const void*)dll->TestDLL, {21, 2}, nullptr},
        {"acceptSocket", (const void*)dll->acceptSocket, {arg(-1)}, nullptr},
        {"connectSocket", (const void*)dll->connectSocket, {0}, nullptr},
        {"mt4Connect", (const void*)dll->mt4Connect, {arg("127.0.0.1"), arg(port), arg(client)}, nullptr},
        {"mt4Pause", (const void*)dll->mt4Pause, {0}, nullptr},
        {"mt4Recv", (const void*)dll->mt4Recv, {0}, nullptr},
        {"mt4Send", (const void*)dll->mt4Send, {arg("x"), 0}, nullptr},
        {"mt4Sleep", (const void*)dll->mt4Sleep, {1}, nullptr},
        {"openFileDlg", (const void*)dll->openFileDlg, {1, arg(overlong.c_str())}, nullptr},
        {"runProcess", (const void*)dll->runProcess, {arg("Z:\\no\\such\\program.exe"), 1}, "Title"},
        {"runProcessWait", (const void*)dll->runProcessWait, {arg("Z:\\no\\such\\program.exe"), 1}, "Title"},
        {"setupSocket", (const void*)dll->setupSocket, {0}, nullptr},
        {"socketCleanup", (const void*)dll->socketCleanup, {0, 0}, nullptr},
    };
    for (const Case& c : cases) {
        // Starting at -1 means a call that never reports its leftover count fails the check.
        int left = -1;
        auto call = [&] { CallCountingStack(c.fn, c.args.data(), static_cast<int>(c.args.size()), &left); };
        // Calls that show a box run with the box answered, otherwise they would block the test.
        if (c.box) EXPECT_TRUE(RunAnsweringBox(call, c.box).found()) << c.name;
        else call();
        EXPECT_EQ(left, 0) << c.name << " left its arguments to the caller";
    }
    dll->socketCleanup(client, 0);
    closesocket(server);
#endif
}

TEST(BridgeExports, LoadingAndUnloadingDoNothingVisibleAndFreeTheReceiveStorage)
{
    // Threads that received through the library, then the library goes away
    // while one of them is still alive (its storage must go with the library,
    // and its end must not call into code that is gone); again and again.
    peer::StartSockets();
    for (int round = 0; round < 5; round++) {
        OstrelApi api;
        ASSERT_EQ(api.Load(), "");
        // setupSocket(0) answers a listening socket whose local port the console side connects to.
        int listener = api.setupSocket(0);
        ASSERT_GT(listener, 0);
        SOCKET console = peer::Connect(peer::LocalPort(peer::AsSocket(listener)));
        int conn = api.acceptSocket(listener);
        ASSERT_GT(conn, 0);
        // Reads up to the first CRLF the console receives after the accept, so later reads see
        // only the test's messages.
        peer::ReadUntil(console, "\r\n");

        peer::SendAll(console, "|ONE");
        std::string answer;
        // This thread receives and then ends while the library is still loaded, so its receive
        // storage is freed at thread end.
        std::thread ended([&] { answer = RecvNext(api, conn); });
        ended.join();
        EXPECT_EQ(answer, "|ONE");

        peer::SendAll(console, "|TWO");
        HANDLE received = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        // This thread receives but stays alive past FreeLibrary; its storage must be freed with
        // the library, and its later exit must not call into the unloaded code.
        std::thread alive([&] {
            EXPECT_EQ(RecvNext(api, conn), "|TWO");
            SetEvent(received);
            WaitForSingleObject(release, 30000);
        });
        WaitForSingleObject(received, 30000);
        // With nothing further sent, a receive on this thread answers "block" instead of waiting.
        EXPECT_STREQ(api.mt4Recv(conn), "block");

        api.socketCleanup(conn, listener);
        closesocket(console);
        EXPECT_TRUE(FreeLibrary(api.dll));
        // A null module handle proves FreeLibrary dropped the last reference and the library is
        // really gone.
        EXPECT_EQ(GetModuleHandleA("Ostrel.dll"), nullptr);
        // Released only after the unload, so the thread ends with the library already gone.
        SetEvent(release);
        alive.join();
        CloseHandle(release);
        CloseHandle(received);
    }
    // Across all five rounds, none of the library's box captions may have appeared.
    for (const char* caption : {"Error", "Title", "Alert", "DLL Message"})
        EXPECT_FALSE(testkit::BoxIsOpen(caption, testkit::ThisProcess())) << caption;
}
