// The terminal's log: every text sent and received and every library call,
// one line each with a time stamp, written through at once so that a test
// or the trader can read it while the terminal runs.
//
//   2026-12-12 15:50:01.123 SEND +THEINFO~EURUSD~M15
//   2026-12-12 15:50:01.140 RECV |FLUSHOK
//   2026-12-12 15:50:01.141 CALL mt4Pause(192) = |PAUSE
//   2026-12-12 15:50:01.141 NOTE speed 12: a tick every 450 ms
//
// Bytes below 32, "\" and bytes above 126 are written as \r, \n, \\ or \xNN,
// so a text that holds a line break stays on its line.
#pragma once
#include <cstdio>
#include <mutex>
#include <string>

namespace simterm {

class EventLog {
public:
    EventLog() = default;
    ~EventLog();
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    bool Open(const std::string& path);
    void Sent(const std::string& text) { Line("SEND", text); }
    void Received(const std::string& text) { Line("RECV", text); }
    void Call(const std::string& text) { Line("CALL", text); }
    void Note(const std::string& text) { Line("NOTE", text); }
    // Also echoed to the terminal's own window (stderr).
    void Error(const std::string& text);

    static std::string Escape(const std::string& text);

private:
    void Line(const char* kind, const std::string& text);

    std::mutex mutex_;
    FILE* file_ = nullptr;
};

} // namespace simterm
