// A peer that resets its connection (RST) on request: a native helper
// (resetpeer.py) started through Wine, since a socket closed inside Wine
// always ends with FIN. Listens on 127.0.0.1; accepts one client.
#pragma once
#include <string>

namespace testkit {

class ResetPeer {
public:
    ResetPeer();   // starts the helper and waits for its port (Port() 0 on failure)
    ~ResetPeer();  // resets if not done yet, and cleans up its folder
    int Port() const { return port_; }
    // Resets the connection; true once the helper has done it.
    bool Reset(unsigned timeoutMs = 30000);

private:
    std::string dir_;
    int port_ = 0;
    bool reset_ = false;
};

} // namespace testkit
