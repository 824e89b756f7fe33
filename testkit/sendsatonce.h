// Reads back from a socket whether it sends each text at once, or holds a
// small one back while an earlier one is unacknowledged (TCP_NODELAY).
#pragma once
#include <winsock2.h>

namespace testkit {

// False also when the option cannot be read.
inline bool SendsAtOnce(SOCKET s)
{
    // Windows may write a single byte: the rest stays zero.
    DWORD value = 0;
    int length = sizeof value;
    if (getsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<char*>(&value), &length) != 0) return false;
    return value != 0;
}

} // namespace testkit
