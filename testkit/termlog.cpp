/*
 * Reads the terminal's log file afresh on every call, so each query sees what the running terminal
 * has written so far. Dump reads the raw bytes; Lines splits them into complete lines and takes
 * the kind and text after the timestamp; Texts filters those, and WaitFor and WaitForPort poll
 * Lines until a match appears.
 */
#include "termlog.h"

#include "wait.h"

#include <cstdio>
#include <cstdlib>

namespace testkit {

std::string TermLog::Dump() const
{
    std::string out;
    FILE* f = std::fopen(path_.c_str(), "rb");
    // A missing file, e.g. before the terminal created it, reads as empty.
    if (!f)
        return out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    std::fclose(f);
    return out;
}

std::vector<LogLine> TermLog::Lines() const
{
    std::vector<LogLine> out;
    const std::string all = Dump();
    size_t start = 0;
    for (;;) {
        const size_t end = all.find('\n', start);
        if (end == std::string::npos)
            break;  // a line still being written is left for the next read
        const std::string line = all.substr(start, end - start);
        start = end + 1;
        // "YYYY-MM-DD hh:mm:ss.mmm KIND text"
        const size_t kind = line.find(' ', line.find(' ') + 1);
        // A line with fewer than two spaces is skipped.
        if (kind == std::string::npos)
            continue;
        const size_t text = line.find(' ', kind + 1);
        LogLine l;
        l.kind = line.substr(kind + 1, text == std::string::npos ? std::string::npos : text - kind - 1);
        // A line that ends right after its kind gets empty text.
        l.text = text == std::string::npos ? std::string() : line.substr(text + 1);
        out.push_back(l);
    }
    return out;
}

std::vector<std::string> TermLog::Texts(const std::string& kind, const std::string& part) const
{
    std::vector<std::string> out;
    for (const LogLine& l : Lines())
        if (l.kind == kind && l.text.find(part) != std::string::npos)
            out.push_back(l.text);
    return out;
}

int TermLog::WaitFor(const std::string& kind, const std::string& part, int from, DWORD timeoutMs) const
{
    int found = -1;
    WaitUntil([&] {
        const std::vector<LogLine> lines = Lines();
        // Only indices from on are checked, so a caller can look past a match it already used.
        for (int i = from; i < int(lines.size()) && found < 0; ++i)
            if (lines[i].kind == kind && lines[i].text.find(part) != std::string::npos)
                found = i;
        return found >= 0;
    }, timeoutMs);
    return found;
}

int TermLog::WaitForPort(DWORD timeoutMs) const
{
    const std::string key = "listening on port ";
    const int i = WaitFor("NOTE", key, 0, timeoutMs);
    if (i < 0)
        return 0;
    const std::string text = Lines()[i].text;
    // The number is parsed right after the key; atoi stops at the first non-digit.
    return std::atoi(text.c_str() + text.find(key) + key.size());
}

} // namespace testkit
