// The start-up check: the console runs only when MT4 started it with a port.
#include "BrevaneTester.h"

#include <climits>
#include <cstdio>

namespace {

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

} // namespace

// The port argument read as atoi reads it: leading blanks, a sign, digits up
// to the first non-digit, no digits giving 0. Digits beyond the 32-bit range
// read as the nearest end of it.
int ReadPort(const char* text)
{
    while (IsBlank(*text))
        ++text;
    bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    long long value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        if (value > (long long)INT_MAX + 1)
            value = (long long)INT_MAX + 1;
    }
    if (negative)
        return int(-value);
    return value > INT_MAX ? INT_MAX : int(value);
}

bool BrevaneTester::StartupCheck()
{
    const Vector<String>& args = CommandLine();
    if (args.IsEmpty() || args[0].IsEmpty()) {
        ShowBox("You must run this program from within MT4. You can not run this program on its own.", "Title");
        return false;
    }
    globalPort = ReadPort(~args[0]);
    if (globalPort < 1 || globalPort > 65534) {
        char text[120];
        std::snprintf(text, sizeof text, "Invalid port number -- it must be between 1 and 65534. Your port is %d",
                      globalPort);
        ShowBox(text, "Title");
        return false;
    }
    ShowBox("Program Startup OK! Click \"OK\" to connect to MetaTrader 4 now.", "Startup");
    return true;
}
