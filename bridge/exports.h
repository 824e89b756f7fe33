// The library's exports as an expert advisor calls them: standard Windows
// calling convention, 32-bit signed integers, NUL-terminated single-byte
// texts. Sockets pass as integers; 0 or less is no socket.
#pragma once

extern "C" {

// Socket link to the console.
int __stdcall setupSocket(int port);
int __stdcall acceptSocket(int listener);
int __stdcall mt4Send(const char* text, int sock);
const char* __stdcall mt4Recv(int sock);
const char* __stdcall mt4Pause(int sock);
int __stdcall mt4Sleep(int milliseconds);
int __stdcall socketCleanup(int first, int second);

// Client side.
int __stdcall connectSocket(int ignored);
int __stdcall mt4Connect(const char* host, int port, int sock);

// Starting programs.
int __stdcall runTester(int port);
int __stdcall runProgram(int number);
int __stdcall runBRVN(const char* parameters);
int __stdcall runProcess(const char* path, int number);
int __stdcall runProcessWait(const char* path, int number);

// Dialog and boxes.
const char* __stdcall openFileDlg(int folderChoice, const char* terminalFolder);
int __stdcall MyMessageBox(const char* text);
int __stdcall TestDLL(int value, int showFlag);

}
