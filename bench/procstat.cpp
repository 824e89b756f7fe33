#include "procstat.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bench {

namespace {

std::string ReadFileText(const std::string& path)
{
    std::string text;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return text;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    std::fclose(f);
    return text;
}

bool EndsWith(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

int UnixPidOf(const std::string& tail)
{
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA("Z:\\proc\\*", &found);
    if (h == INVALID_HANDLE_VALUE) return 0;
    int pid = 0;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
        char* end = nullptr;
        long n = std::strtol(found.cFileName, &end, 10);
        if (n <= 0 || *end) continue;
        std::string line = ReadFileText(std::string("Z:\\proc\\") + found.cFileName + "\\cmdline");
        // Arguments are separated (and ended) by zero bytes.
        for (char& c : line) if (c == '\0') c = ' ';
        while (!line.empty() && line.back() == ' ') line.pop_back();
        if (EndsWith(line, tail)) {
            pid = int(n);
            break;
        }
    } while (FindNextFileA(h, &found));
    FindClose(h);
    return pid;
}

long long CpuMs(int unixPid)
{
    std::string who = unixPid ? std::to_string(unixPid) : std::string("self");
    std::string stat = ReadFileText("Z:\\proc\\" + who + "\\stat");
    // The name in parentheses may hold blanks: count fields after it.
    size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    unsigned long long utime = 0, stime = 0;
    // Fields 3.. after the name: state ppid pgrp session tty tpgid flags
    // minflt cminflt majflt cmajflt utime stime.
    if (std::sscanf(stat.c_str() + close + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime,
                    &stime) != 2)
        return -1;
    // The kernel counts in ticks of 1/100 s (USER_HZ) on every Linux port.
    return static_cast<long long>((utime + stime) * 10);
}

long long PrivateKb(int unixPid)
{
    std::string status = ReadFileText("Z:\\proc\\" + std::to_string(unixPid) + "\\status");
    size_t at = status.find("RssAnon:");
    if (at == std::string::npos) return -1;
    return std::atoll(status.c_str() + at + 8);
}

bool UnixRunning(int unixPid)
{
    std::string status = ReadFileText("Z:\\proc\\" + std::to_string(unixPid) + "\\status");
    size_t at = status.find("State:");
    if (at == std::string::npos) return false;
    char state = 0;
    std::sscanf(status.c_str() + at + 6, " %c", &state);
    return state != 'Z' && state != 'X';
}

int LoopbackTcpState(int localPort, int remotePort)
{
    // Lines: "sl local_address rem_address st ...", addresses as hex
    // "0100007F:1F90" (127.0.0.1 in the kernel's byte order, port in hex).
    std::string table = ReadFileText("Z:\\proc\\net\\tcp");
    char want[64];
    std::snprintf(want, sizeof want, "0100007F:%04X 0100007F:%04X ", unsigned(localPort), unsigned(remotePort));
    size_t at = table.find(want);
    if (at == std::string::npos) return 0;
    unsigned state = 0;
    std::sscanf(table.c_str() + at + std::strlen(want), "%x", &state);
    return int(state);
}

int OpenHandleCount()
{
    // Handle values are multiples of four, handed out from the lowest free one.
    int count = 0, misses = 0;
    for (uintptr_t v = 4; misses < 4096; v += 4) {
        DWORD flags;
        if (GetHandleInformation(reinterpret_cast<HANDLE>(v), &flags)) {
            ++count;
            misses = 0;
        } else {
            ++misses;
        }
    }
    return count;
}

} // namespace bench
