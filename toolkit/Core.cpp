/*
 * Low-level helpers under the toolkit. String slices and searches a std::string, returning -1 or
 * an empty string for out-of-range input. Value holds void, int, double, string or error and
 * converts between them, giving null markers when a conversion fails. Thread runs a heap-held
 * callback through _beginthreadex. SplitCmdLine splits text into Windows-style arguments, and
 * SplitCmdLine__ must store them before CommandLine() returns any. The exit code, current
 * directory and application title are process-wide, and the title is worked out lazily from the
 * module file name, under a mutex.
 */
#include "Core.h"

#include <clocale>
#include <mutex>
#include <process.h>

namespace Upp {

String String::Mid(int pos) const
{
    if (pos < 0) pos = 0;
    if (pos >= GetLength()) return String();
    return String(s_.substr(pos));
}

String String::Mid(int pos, int count) const
{
    // A negative start shortens the count by the same amount: Mid(-2, 5) becomes Mid(0, 3).
    if (pos < 0) { count += pos; pos = 0; }
    if (count <= 0 || pos >= GetLength()) return String();
    return String(s_.substr(pos, count));
}

int String::Find(int chr, int from) const
{
    if (from < 0) from = 0;
    size_t p = s_.find((char)chr, from);
    return p == std::string::npos ? -1 : (int)p;
}

int String::Find(const char* text, int from) const
{
    if (from < 0) from = 0;
    size_t p = s_.find(text ? text : "", from);
    return p == std::string::npos ? -1 : (int)p;
}

bool String::StartsWith(const char* text) const
{
    // Only the first strlen(text) characters are compared, so a string shorter than text compares
    // unequal.
    return s_.compare(0, strlen(text), text) == 0;
}

// ---------------------------------------------------------------- Value

Value Value::Error(const char* text)
{
    Value v;
    v.kind_ = ERROR_V;
    v.s_ = text ? text : "";
    return v;
}

bool Value::IsNull() const
{
    switch (kind_) {
    case VOID_V: return true;
    case INT_V: return Upp::IsNull(i_);
    case DOUBLE_V: return Upp::IsNull(d_);
    default: return false;
    }
}

Value::operator int() const
{
    switch (kind_) {
    case INT_V: return i_;
    case DOUBLE_V:
        // NaN (d_ != d_) and values outside the int range give INT_NULL; anything else is
        // truncated toward zero, so 3.9 gives 3 and -3.9 gives -3.
        if (Upp::IsNull(d_) || d_ != d_ || d_ >= 2147483648.0 || d_ <= -2147483649.0) return INT_NULL;
        return (int)d_;
    case STRING_V: {
        long long x;
        // The accepted range is symmetric, so "-2147483648" gives INT_NULL even though it fits in
        // an int.
        return ScanIntText(s_, x) && x >= -INT_MAX && x <= INT_MAX ? (int)x : INT_NULL;
    }
    default: return INT_NULL;
    }
}

Value::operator double() const
{
    switch (kind_) {
    case INT_V: return Upp::IsNull(i_) ? DOUBLE_NULL : (double)i_;
    case DOUBLE_V: return d_;
    case STRING_V: {
        double x;
        return ScanDoubleText(s_, x) ? x : DOUBLE_NULL;
    }
    default: return DOUBLE_NULL;
    }
}

Value::operator String() const
{
    switch (kind_) {
    case INT_V: return AsString(i_);
    case DOUBLE_V: return AsString(d_);
    case STRING_V: return s_;
    default: return String();
    }
}

bool operator==(const Value& a, const Value& b)
{
    // Nulls of any kind are equal, and numbers compare as doubles, so Value(2) equals Value(2.0).
    // Otherwise the kinds must match and the texts decide.
    if (a.IsNull() && b.IsNull()) return true;
    if (a.IsNumber() && b.IsNumber()) return (double)a == (double)b;
    if (a.kind_ != b.kind_) return false;
    return a.s_ == b.s_;
}

// ---------------------------------------------------------------- Split

Vector<String> Split(const char* text, int separator, bool ignoreempty)
{
    Vector<String> out;
    if (!text) return out;
    const char* start = text;
    for (const char* p = text;; ++p) {
        if (*p == (char)separator || *p == 0) {
            // With ignoreempty, empty pieces are dropped: "a,,b" split on ',' gives a, b; without
            // it, it gives a, "", b, and a trailing comma adds a final empty piece.
            if (p > start || !ignoreempty) out.Add(String(start, (int)(p - start)));
            if (*p == 0) break;
            start = p + 1;
        }
    }
    return out;
}

// ---------------------------------------------------------------- Thread

static unsigned __stdcall ThreadMain(void* arg)
{
    Callback* cb = static_cast<Callback*>(arg);
    (*cb)();
    // The callback copy belongs to the new thread, which deletes it after running it.
    delete cb;
    return 0;
}

bool Thread::Run(Callback cb)
{
    // Closing the old handle lets one Thread object be reused; the earlier thread keeps running,
    // but Wait can no longer reach it.
    Detach();
    Callback* heap = new Callback(std::move(cb));
    uintptr_t h = _beginthreadex(nullptr, 0, ThreadMain, heap, 0, nullptr);
    if (!h) {
        delete heap;
        return false;
    }
    h_ = (HANDLE)h;
    return true;
}

void Thread::Detach()
{
    if (h_) CloseHandle(h_);
    h_ = nullptr;
}

bool Thread::Wait(DWORD timeoutMs)
{
    return h_ && WaitForSingleObject(h_, timeoutMs) == WAIT_OBJECT_0;
}

bool Thread::Start(Callback cb)
{
    Thread t;
    return t.Run(std::move(cb));
}

// ---------------------------------------------------------------- command line

static bool IsArgSeparator(char c)
{
    unsigned char u = (unsigned char)c;
    // Bytes 1 to 32 (control characters and space) separate arguments; byte 0 ends the text.
    return u >= 1 && u <= 32;
}

Vector<String> SplitCmdLine(const char* s)
{
    Vector<String> args;
    if (!s) return args;
    for (;;) {
        while (IsArgSeparator(*s)) ++s;
        if (!*s) break;
        String arg;
        if (*s == '"') {
            ++s;
            for (;;) {
                if (!*s) break;                       // unclosed: runs to the end
                if (*s == '"') {
                    // Inside quotes, a doubled quote gives one literal quote: "a""b" yields a"b.
                    if (s[1] == '"') { arg += '"'; s += 2; continue; }
                    ++s;                              // the closing quote
                    break;
                }
                arg += *s++;
            }
        }
        // Unquoted text, or text right after a closing quote: up to a separator;
        // a quote here is an ordinary byte.
        while (*s && !IsArgSeparator(*s)) arg += *s++;
        // An argument is added even when it is empty, so "" on the command line gives an empty
        // argument.
        args.Add(arg);
    }
    return args;
}

static Vector<String>& CmdLineStore()
{
    static Vector<String> args;
    return args;
}

void SplitCmdLine__(const char* cmdline) { CmdLineStore() = SplitCmdLine(cmdline); }
const Vector<String>& CommandLine() { return CmdLineStore(); }

static int exitCode = 0;
// The C locale keeps number parsing and formatting on '.' as the decimal point, whatever the
// user's settings are.
void AppInitEnvironment__() { setlocale(LC_ALL, "C"); }
void AppExit__() {}
int GetExitCode() { return exitCode; }
void SetExitCode(int code) { exitCode = code; }

String GetCurrentDirectory()
{
    char buf[MAX_PATH * 4];
    DWORD n = ::GetCurrentDirectoryA(sizeof buf, buf);
    // A result of 0 means failure, and one at least the buffer size is the length that would have
    // been needed; both give an empty string.
    if (n == 0 || n >= sizeof buf) return String();
    return String(buf, (int)n);
}

static std::mutex titleLock;
static String appTitle;

String GetAppTitle()
{
    std::lock_guard<std::mutex> g(titleLock);
    if (appTitle.IsEmpty()) {
        char path[MAX_PATH];
        DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
        String p(path, (int)n);
        int slash = -1;
        for (int i = 0; i < p.GetLength(); i++)
            if (p[i] == '\\' || p[i] == '/') slash = i;
        String name = p.Mid(slash + 1);
        int dot = -1;
        for (int i = 0; i < name.GetLength(); i++)
            if (name[i] == '.') dot = i;
        // C:\dir\app.exe gives "app"; dot > 0 keeps a name that only starts with a dot whole.
        appTitle = dot > 0 ? name.Left(dot) : name;
    }
    return appTitle;
}

void SetAppTitle(const char* title)
{
    std::lock_guard<std::mutex> g(titleLock);
    // An empty title makes the next GetAppTitle work out the name from the file name again.
    appTitle = title;
}

} // namespace Upp
