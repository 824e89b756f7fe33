// The terminal link: one TCP client connection to 127.0.0.1, the receive
// thread that hands every chunk to the dispatcher, and the one send function.
#include <winsock2.h> // before windows.h, which the toolkit brings

#include "BrevaneTester.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace {

// Held around every send and every change of `conn`, so that commands from
// several threads never interleave on the wire and none goes out on a handle
// the link has already closed.
std::mutex sendLock;

SOCKET AsSocket(int handle) { return (SOCKET)(intptr_t)handle; }

void CloseLink()
{
    std::lock_guard<std::mutex> hold(sendLock);
    closesocket(AsSocket(conn));
    // A later socket may get the same handle value: never send on it.
    conn = (int)(intptr_t)INVALID_SOCKET;
}

// Whether bytes arrive on s within waitUs microseconds (0: already there).
bool MoreArrives(SOCKET s, long waitUs = 300 * 1000)
{
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(s, &readable);
    timeval wait = {0, waitUs};
    return select(0, &readable, nullptr, nullptr, &wait) != 0;
}

// Each command goes out at once. Without this, a command sent while the one
// before it is unacknowledged waits for the acknowledgement, which the peer
// holds back (200 ms by default on Windows): a Close Order right after a
// reply would be filled ticks late. Failing to set it only slows the link.
void SendAtOnce(SOCKET s)
{
    BOOL on = TRUE;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, (const char*)&on, sizeof on);
}

} // namespace

void sendInfo(const char* text)
{
    std::string wire(1, wire::COMMAND_LEAD);
    wire += text;
    bool failed = false;
    {
        std::lock_guard<std::mutex> hold(sendLock);
        SOCKET s = AsSocket(conn);
        size_t sent = 0;
        while (sent < wire.size()) {
            int n = send(s, wire.data() + sent, int(wire.size() - sent), 0);
            if (n != SOCKET_ERROR) {
                sent += size_t(n);
                continue;
            }
            if (WSAGetLastError() == WSAEWOULDBLOCK) {
                Sleep(1);
                continue;
            }
            failed = true;
            break;
        }
    }
    // Outside the lock: the box waits for the user, other senders must not.
    if (failed)
        ShowBox("Error in send!", "Error");
}

bool sendCommand(const String& text)
{
    if (const char* refusal = wire::CommandRefusal(text)) {
        Exclamation(refusal);
        return false;
    }
    sendInfo(~text);
    return true;
}

void BrevaneTester::Conn_thread()
{
    Thread().Run(callback(this, &BrevaneTester::Conn));
}

void BrevaneTester::Conn()
{
    WSADATA wsa;
    if (WSAStartup(0x0202, &wsa) != 0) {
        ShowBox("Error in WSAStartup!", "Error");
        return;
    }
    sockaddr_in peer = {};
    peer.sin_family = AF_INET;
    peer.sin_addr.s_addr = inet_addr("127.0.0.1");
    peer.sin_port = htons((u_short)globalPort);

    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    {
        std::lock_guard<std::mutex> hold(sendLock);
        conn = (int)(intptr_t)s;
    }
    if (s == INVALID_SOCKET) {
        char text[100];
        std::snprintf(text, sizeof text, "Error in socket() command! INVALID_SOCKET (%d", WSAGetLastError());
        ShowBox(text, "Error");
        return;
    }
    SendAtOnce(s);
    if (connect(s, (const sockaddr*)&peer, sizeof peer) == SOCKET_ERROR) {
        char text[500];
        std::snprintf(text, sizeof text,
                      "Could not connect to MetaTrader! (%d)\nPlease make sure that your MT4 is open, and that you "
                      "are running BrevaneTester in Strategy Tester.",
                      WSAGetLastError());
        CloseLink();
        ShowBox(text, "Error");
        return;
    }
    IsConnected = true;

    // At most 19999 bytes per text, so it always ends in a zero byte. A
    // receive that fills the buffer may have cut its last message: that part
    // is kept and goes in front of the next receive.
    char received[sizeof g_CmdBuffer];
    const int capacity = int(sizeof received) - 1;
    int kept = 0;
    // Each text shows where it left the window, and texts that come back to
    // back (a refresh of many orders comes in several) show together.
    StreamRefresh refresh;
    // Hands on the first `part` bytes of a text of `length`: the whole text,
    // or the part of a full receive before its carried tail. A text that
    // starts with a tail carried from the receive before is cut at every "+"
    // (wire::CutCompletePart says why).
    auto handOn = [&](int length, int part, bool carried) {
        std::memset(g_CmdBuffer, 0, sizeof g_CmdBuffer);
        std::memcpy(g_CmdBuffer, received, part);
        refresh.Apply(
            [&] {
                if (part == length && !carried)
                    CheckCommands();
                else
                    ApplyMessages(wire::CutCompletePart(received, length, part, carried));
            },
            [s] { return MoreArrives(s, 0); });
    };
    for (;;) {
        // A kept part may already be a whole message that merely ended the
        // full buffer: if nothing follows soon, apply it as it stands.
        if (kept > 0 && !MoreArrives(s)) {
            handOn(kept, kept, true);
            kept = 0;
        }
        std::memset(received + kept, 0, sizeof received - kept);
        int n = recv(s, received + kept, capacity - kept, 0);
        if (n > 0) {
            int length = kept + n;
            int text = int(strnlen(received, length));
            int hand = text;
            bool carried = kept > 0;
            kept = 0;
            if (length == capacity && text == capacity) {
                hand = wire::CompletePart(received, length);
                kept = length - hand;
            }
            handOn(text, hand, carried);
            if (kept > 0)
                std::memmove(received, received + hand, kept);
            continue;
        }
        if (n == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK)
            continue;
        // The rest of a cut message will not come: apply what arrived.
        if (kept > 0)
            handOn(kept, kept, true);
        // Closed before the box, so a command given meanwhile is reported as
        // failed instead of vanishing into a dead connection.
        CloseLink();
        ShowBox(n == 0 ? "Debug -- Connection Closed!" : "Debug -- Error in socket!", "Debug");
        return;
    }
}
