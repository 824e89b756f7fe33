// Number text as the Windows system C library (msvcrt) writes and reads it,
// independent of which C runtime the program links.
#include "Core.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Upp {

String AsString(int x)
{
    if (IsNull(x)) return String();
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, x);
    return String(buf, (int)(r.ptr - buf));
}

String AsString(long x) { return x == INT_NULL ? String() : AsString((long long)x); }

String AsString(long long x)
{
    if (x == INT_NULL) return String();
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, x);
    return String(buf, (int)(r.ptr - buf));
}

String AsString(unsigned x) { return AsString((unsigned long long)x); }
String AsString(unsigned long x) { return AsString((unsigned long long)x); }

String AsString(unsigned long long x)
{
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, x);
    return String(buf, (int)(r.ptr - buf));
}

String AsString(double x)
{
    if (IsNull(x)) return String();
    if (std::isnan(x)) return "-1.#IND";
    if (std::isinf(x)) return x > 0 ? "1.#INF" : "-1.#INF";
    // "%.10g": 10 significant digits, exponent form when the exponent after
    // rounding is below -4 or 10 and above, trailing zeros dropped.
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 10);
    std::string s(buf, r.ptr);
    size_t e = s.find('e');
    if (e != std::string::npos) {
        // msvcrt writes the exponent with its sign and at least three digits.
        std::string digits = s.substr(e + 2);
        while (digits.size() < 3) digits.insert(digits.begin(), '0');
        s = s.substr(0, e + 2) + digits;
    }
    return String(s);
}

String AsString(const Value& v)
{
    return (String)v;
}

static bool IsCBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int Atoi(const char* s)
{
    if (!s) return 0;
    while (IsCBlank(*s)) ++s;
    bool neg = false;
    if (*s == '+' || *s == '-') neg = *s++ == '-';
    long long v = 0;
    while (IsDigit(*s)) {
        v = v * 10 + (*s++ - '0');
        if (v > 2147483648LL) v = 2147483648LL;   // saturate: further digits change nothing
    }
    if (neg) v = -v;
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return (int)v;
}

// Length of the decimal number at s ([+-]? (d+ (. d*)? | . d+) ([eE] [+-]? d+)?),
// 0 when there is none. With comma, ',' also serves as the decimal point.
static size_t NumberPrefix(const char* s, bool comma)
{
    const char* p = s;
    if (*p == '+' || *p == '-') ++p;
    const char* m = p;
    while (IsDigit(*p)) ++p;
    bool intDigits = p > m;
    if (*p == '.' || (comma && *p == ',')) {
        const char* f = p + 1;
        while (IsDigit(*f)) ++f;
        if (intDigits || f > p + 1) p = f;
    }
    else if (!intDigits)
        return 0;
    if (!intDigits && p == m) return 0;
    if (*p == 'e' || *p == 'E') {
        const char* e = p + 1;
        if (*e == '+' || *e == '-') ++e;
        const char* d = e;
        while (IsDigit(*e)) ++e;
        if (e > d) p = e;
    }
    return (size_t)(p - s);
}

static double ConvertPrefix(const char* s, size_t n)
{
    std::string t(s, n);
    for (char& c : t)
        if (c == ',') c = '.';
    return strtod(t.c_str(), nullptr);
}

double Atof(const char* s)
{
    if (!s) return 0;
    while (IsCBlank(*s)) ++s;
    size_t n = NumberPrefix(s, false);
    return n ? ConvertPrefix(s, n) : 0.0;
}

static void Trim(const char*& b, const char*& e)
{
    while (b < e && IsCBlank(*b)) ++b;
    while (e > b && IsCBlank(e[-1])) --e;
}

bool ScanIntText(const char* s, long long& out)
{
    if (!s) return false;
    const char* b = s;
    const char* e = s + strlen(s);
    Trim(b, e);
    bool neg = false;
    if (b < e && (*b == '+' || *b == '-')) neg = *b++ == '-';
    if (b == e) return false;
    // Beyond 10^12 a number is far outside any field's limits: further digits
    // keep it there instead of overflowing, so a long number reads as out of
    // range rather than as no number.
    const long long beyond = 1000000000000LL;
    long long v = 0;
    for (const char* p = b; p < e; ++p) {
        if (!IsDigit(*p)) return false;
        v = std::min(v * 10 + (*p - '0'), beyond);
    }
    out = neg ? -v : v;
    return true;
}

bool ScanDoubleText(const char* s, double& out)
{
    if (!s) return false;
    const char* b = s;
    const char* e = s + strlen(s);
    Trim(b, e);
    std::string t(b, e);
    size_t n = NumberPrefix(t.c_str(), true);
    if (n == 0 || n != t.size()) return false;
    // An exponent letter without digits is not part of the prefix, so
    // "1E" fails the length check above.
    double v = ConvertPrefix(t.c_str(), n);
    if (!std::isfinite(v)) return false;
    out = v;
    return true;
}

} // namespace Upp
