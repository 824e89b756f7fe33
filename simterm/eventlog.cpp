/*
 * Writes the log lines: Open truncates the file, Line stamps each text with local time and escapes
 * it, and every typed helper, Error included, goes through Line.
 */
#include "eventlog.h"

#include <windows.h>

namespace simterm {

EventLog::~EventLog()
{
    if (file_)
        std::fclose(file_);
}

bool EventLog::Open(const std::string& path)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (file_)
        std::fclose(file_);
    // "wb" empties an existing log and keeps line ends exactly as written.
    file_ = std::fopen(path.c_str(), "wb");
    return file_ != nullptr;
}

std::string EventLog::Escape(const std::string& text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string s;
    for (unsigned char c : text) {
        if (c == '\r')
            s += "\\r";
        else if (c == '\n')
            s += "\\n";
        else if (c == '\\')
            s += "\\\\";
        else if (c < 32 || c > 126) {
            // A byte becomes its two hex digits: 0xE9 gives \xE9, and a tab (9) gives \x09.
            s += "\\x";
            s += hex[c >> 4];
            s += hex[c & 15];
        } else
            s += char(c);
    }
    return s;
}

void EventLog::Line(const char* kind, const std::string& text)
{
    SYSTEMTIME t;
    GetLocalTime(&t);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04u-%02u-%02u %02u:%02u:%02u.%03u", t.wYear, t.wMonth, t.wDay, t.wHour,
                  t.wMinute, t.wSecond, t.wMilliseconds);
    const std::string line = std::string(stamp) + " " + kind + " " + Escape(text) + "\n";
    // The stamp and the escaping are built outside the lock and only the write is serialised. Each
    // line is flushed at once, and with no open file the line is dropped.
    std::lock_guard<std::mutex> lock(mutex_);
    if (!file_)
        return;
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fflush(file_);
}

void EventLog::Error(const std::string& text)
{
    Line("FAIL", text);
    std::fprintf(stderr, "simterm: %s\n", text.c_str());
}

} // namespace simterm
