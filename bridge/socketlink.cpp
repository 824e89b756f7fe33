// The library's side of the connection to the console: listening socket,
// accept and greeting, unframed send, polling receive, pause wait, and the
// client-side connect.
#include <winsock2.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "exports.h"
#include "recvstore.h"

namespace {

// Sockets cross the interface as 32-bit integers; Windows keeps socket
// handles within 32 bits, also in 64-bit processes.
SOCKET ToSocket(int s) { return static_cast<SOCKET>(static_cast<intptr_t>(s)); }
int FromSocket(SOCKET s) { return static_cast<int>(static_cast<intptr_t>(s)); }

u_short PortBits(int port) { return htons(static_cast<u_short>(port & 0xFFFF)); }

bool StartSockets()
{
    WSADATA wsa;
    return WSAStartup(0x0101, &wsa) == 0;
}

// Each text goes out at once. Without this, a text sent while the one
// before it is unacknowledged waits for the acknowledgement, which the peer
// holds back (200 ms by default on Windows). Failing to set it only slows
// the link, and leaves the thread's error code (which the greeting carries)
// as it was.
void SendAtOnce(SOCKET s)
{
    int code = WSAGetLastError();
    BOOL on = TRUE;
    if (setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on) != 0)
        WSASetLastError(code);
}

// How long a send that has put part of a text on the wire waits for room to
// put the rest, counted from the last progress.
const DWORD kFinishSendMs = 5000;

// 0 once the socket can take more bytes, else an error code (WSAETIMEDOUT
// when no room came within ms).
int WaitWritable(SOCKET s, DWORD ms)
{
    fd_set writable;
    FD_ZERO(&writable);
    FD_SET(s, &writable);
    timeval tv;
    tv.tv_sec = static_cast<long>(ms / 1000);
    tv.tv_usec = static_cast<long>(ms % 1000) * 1000;
    int r = select(0, nullptr, &writable, nullptr, &tv);
    if (r == SOCKET_ERROR) return WSAGetLastError();
    return r == 0 ? WSAETIMEDOUT : 0;
}

// Answers of one receive; only the texts are seen by the caller.
enum class Got { Data, Closed, Nothing, Failure };
struct Received {
    Got kind;
    const char* text;
};

const char kNoSocket[] = "|ERROR,-1";     // no receive can give -1
const char kNoStorage[] = "|ERROR,8";     // WSA_NOT_ENOUGH_MEMORY
const char kBlock[] = "block";

Received ReceiveOnce(int sock)
{
    if (sock <= 0) return {Got::Failure, kNoSocket};
    char* buf = ostrel::ThreadRecvStorage();
    if (!buf) return {Got::Failure, kNoStorage};
    memset(buf, 0, ostrel::kRecvStorageSize);
    // One byte stays free so the text always ends; the rest of a larger
    // burst comes with the next poll.
    int n = recv(ToSocket(sock), buf, ostrel::kRecvStorageSize - 1, 0);
    if (n > 0) return {Got::Data, buf};
    if (n == 0) return {Got::Closed, buf};
    int err = WSAGetLastError();
    if (err == WSAEWOULDBLOCK) return {Got::Nothing, kBlock};
    snprintf(buf, ostrel::kRecvStorageSize, "|ERROR,%i", err);
    return {Got::Failure, buf};
}

} // namespace

extern "C" {

int __stdcall setupSocket(int port)
{
    if (!StartSockets()) return 0;
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    if (s == INVALID_SOCKET) return -1;
    // Loopback only: the console always connects to 127.0.0.1, and this
    // channel trades on the account.
    sockaddr_in local = {};
    local.sin_family = AF_INET;
    local.sin_port = PortBits(port);
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(s, reinterpret_cast<sockaddr*>(&local), sizeof local) == SOCKET_ERROR) {
        closesocket(s);
        return -2;
    }
    if (listen(s, 10) == SOCKET_ERROR) {
        closesocket(s);
        return -3;
    }
    return FromSocket(s);
}

int __stdcall acceptSocket(int listener)
{
    sockaddr_in peer = {};
    int len = sizeof peer;
    SOCKET c = accept(ToSocket(listener), reinterpret_cast<sockaddr*>(&peer), &len);
    if (c == INVALID_SOCKET) return -1;
    SendAtOnce(c);
    // A blocking connection would freeze the caller in its next receive.
    u_long on = 1;
    if (ioctlsocket(c, FIONBIO, &on) == SOCKET_ERROR) {
        closesocket(c);
        return -1;
    }
    int code = WSAGetLastError();
    char greeting[96];
    int n = snprintf(greeting, sizeof greeting, "+Connected!! Your IP is %s -- %i\r\n",
                     inet_ntoa(peer.sin_addr), code);
    if (n < 0 || n >= static_cast<int>(sizeof greeting)) n = static_cast<int>(strlen(greeting));
    send(c, greeting, n, 0);
    return FromSocket(c);
}

int __stdcall mt4Send(const char* text, int sock)
{
    if (sock <= 0) return -1;
    if (!text) return 0;
    SOCKET s = ToSocket(sock);
    size_t len = strlen(text), sent = 0;
    DWORD lastProgress = GetTickCount();
    while (sent < len) {
        size_t left = len - sent;
        int chunk = left > 0x40000000 ? 0x40000000 : static_cast<int>(left);
        int n = send(s, text + sent, chunk, 0);
        if (n != SOCKET_ERROR) {
            sent += static_cast<size_t>(n);
            lastProgress = GetTickCount();
            continue;
        }
        int err = WSAGetLastError();
        // Nothing out yet: the caller may simply send again. Part of the
        // text out: finish it here, or a retry would repeat that part.
        if (err != WSAEWOULDBLOCK || sent == 0) return err;
        DWORD waited = GetTickCount() - lastProgress;
        if (waited >= kFinishSendMs) return WSAETIMEDOUT;
        int wait = WaitWritable(s, kFinishSendMs - waited);
        if (wait != 0) return wait;
    }
    return 0;
}

const char* __stdcall mt4Recv(int sock)
{
    return ReceiveOnce(sock).text;
}

const char* __stdcall mt4Pause(int sock)
{
    for (;;) {
        Received r = ReceiveOnce(sock);
        if (r.kind == Got::Data && strcmp(r.text, "|PAUSE") == 0) return r.text;
        // A closed or broken connection never brings the pause.
        if (r.kind == Got::Closed || r.kind == Got::Failure) return r.text;
        Sleep(10);
    }
}

int __stdcall mt4Sleep(int milliseconds)
{
    // A negative time would be read as nearly fifty days (or no end at all).
    Sleep(milliseconds > 0 ? static_cast<DWORD>(milliseconds) : 0);
    return 0;
}

int __stdcall socketCleanup(int first, int second)
{
    if (first != 0) closesocket(ToSocket(first));
    if (second != 0) closesocket(ToSocket(second));
    return 0;
}

int __stdcall connectSocket(int)
{
    if (!StartSockets()) return -1;
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    if (s == INVALID_SOCKET) return -1;
    SendAtOnce(s);
    return FromSocket(s);
}

int __stdcall mt4Connect(const char* host, int port, int sock)
{
    SOCKET s = ToSocket(sock);
    sockaddr_in peer = {};
    peer.sin_family = AF_INET;
    peer.sin_port = PortBits(port);
    unsigned long addr = host ? inet_addr(host) : INADDR_NONE;
    if (addr != INADDR_NONE) {
        // A dotted address is used as it is: a reverse look-up would fail
        // for addresses without a name.
        peer.sin_addr.s_addr = addr;
    } else {
        hostent* h = host ? gethostbyname(host) : nullptr;
        if (!h || h->h_addrtype != AF_INET || h->h_length != 4 || !h->h_addr_list[0]) {
            closesocket(s);
            return -1;
        }
        memcpy(&peer.sin_addr, h->h_addr_list[0], 4);
    }
    if (connect(s, reinterpret_cast<sockaddr*>(&peer), sizeof peer) == SOCKET_ERROR) {
        int err = WSAGetLastError();
        char message[512];
        snprintf(message, sizeof message, "Error In Connect (%s) -- Error Code %i", host, err);
        MessageBoxA(nullptr, message, "Error", MB_OK);
        closesocket(s);
        return -1;
    }
    return sock;
}

} // extern "C"
