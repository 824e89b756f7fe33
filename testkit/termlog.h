// Reads the simulated terminal's log while it runs, so a test can follow
// the road of a request: what the terminal sent (SEND), what reached it
// through mt4Recv (RECV), its library calls (CALL), notes and failures.
#pragma once
#include <winsock2.h> // before windows.h, for tests that also use sockets
#include <windows.h>

#include <string>
#include <vector>

namespace testkit {

struct LogLine {
    std::string kind;  // SEND, RECV, CALL, NOTE, FAIL
    std::string text;  // as logged (line breaks written as \r, \n)
};

class TermLog {
public:
    explicit TermLog(std::string path) : path_(std::move(path)) {}
    const std::string& Path() const { return path_; }

    std::vector<LogLine> Lines() const;
    // Lines of one kind whose text contains part.
    std::vector<std::string> Texts(const std::string& kind, const std::string& part = std::string()) const;

    // Waits until a line of that kind containing part stands at index from or
    // later; its index, or -1 on time-out.
    int WaitFor(const std::string& kind, const std::string& part, int from = 0, DWORD timeoutMs = 30000) const;

    // The port the terminal listens on (from "listening on port N"); 0 on time-out.
    int WaitForPort(DWORD timeoutMs = 30000) const;

    // The whole file, for failure messages.
    std::string Dump() const;

private:
    std::string path_;
};

} // namespace testkit
