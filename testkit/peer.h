// The test's side of the connection: plays the console (or a server for the
// client-side exports) on real sockets on 127.0.0.1.
#pragma once
#include <winsock2.h>
#include <windows.h>
#include <string>

namespace peer {

// Starts Windows Sockets for the test program (once).
void StartSockets();

// A port that nothing listens on right now.
int FreePort();

// The local port a socket is bound to (0 when unknown).
int LocalPort(SOCKET s);

// A blocking listener on 127.0.0.1 at a port of the system's choice.
SOCKET Listen(int* port);

// A blocking client connected to 127.0.0.1:port (INVALID_SOCKET on failure).
SOCKET Connect(int port);

// Reads until n bytes arrived, the peer closed, or timeoutMs passed.
std::string ReadBytes(SOCKET s, size_t n, DWORD timeoutMs = 30000);

// Reads until the text ends with the given suffix (or timeout / close).
std::string ReadUntil(SOCKET s, const std::string& suffix, DWORD timeoutMs = 30000);

// Sends everything (blocking).
bool SendAll(SOCKET s, const std::string& data);

// Closes with a reset instead of an orderly close.
void Reset(SOCKET s);

// True when s no longer names an open socket.
bool IsClosed(SOCKET s);

// Bytes waiting to be read on s.
unsigned long Pending(SOCKET s);

// A socket handle as the library's exports take it, and back.
inline int AsInt(SOCKET s) { return static_cast<int>(static_cast<intptr_t>(s)); }
inline SOCKET AsSocket(int s) { return static_cast<SOCKET>(static_cast<intptr_t>(s)); }

} // namespace peer
