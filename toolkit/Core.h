// Core types of the toolkit: text, values, lists, number text, callbacks,
// threads and the command line. No window code here.
#pragma once
#ifndef NOMINMAX
#define NOMINMAX
#endif
// Winsock 2 must come before windows.h; programs of this toolkit use it.
#include <winsock2.h>
#include <windows.h>

#include <climits>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Upp {

// ---------------------------------------------------------------- String
// 8-bit text, no character-set conversion. Plain value semantics: every copy
// owns its bytes, so Strings may be copied freely between threads.
class String {
public:
    String() {}
    String(const char* s) : s_(s ? s : "") {}
    String(const char* s, int len) : s_(s ? s : "", s && len > 0 ? len : 0) {}
    String(const std::string& s) : s_(s) {}
    String(int chr, int count) : s_(count > 0 ? count : 0, (char)chr) {}

    int GetLength() const { return (int)s_.size(); }
    int GetCount() const { return (int)s_.size(); }
    bool IsEmpty() const { return s_.empty(); }
    void Clear() { s_.clear(); }

    const char* Begin() const { return s_.c_str(); }
    const char* End() const { return s_.c_str() + s_.size(); }
    const char* operator~() const { return s_.c_str(); }
    operator const char*() const { return s_.c_str(); }
    const std::string& ToStd() const { return s_; }

    // The byte at i as an unsigned value (0 past the end).
    int operator[](int i) const { return i >= 0 && i < (int)s_.size() ? (unsigned char)s_[i] : 0; }

    // Text from pos on / count bytes from pos; out-of-range parts are empty.
    String Mid(int pos) const;
    String Mid(int pos, int count) const;
    String Left(int count) const { return Mid(0, count); }
    String Right(int count) const { return Mid(GetLength() - (count < 0 ? 0 : count)); }
    int Find(int chr, int from = 0) const;
    int Find(const char* text, int from = 0) const;
    bool StartsWith(const char* text) const;

    String& Cat(const char* s, int len) { s_.append(s, len); return *this; }
    String& Cat(int chr) { s_.push_back((char)chr); return *this; }
    String& operator+=(const String& s) { s_ += s.s_; return *this; }
    String& operator+=(const char* s) { if (s) s_ += s; return *this; }
    String& operator+=(char c) { s_.push_back(c); return *this; }

    friend bool operator==(const String& a, const String& b) { return a.s_ == b.s_; }
    friend bool operator==(const String& a, const char* b) { return a.s_ == (b ? b : ""); }
    friend bool operator==(const char* a, const String& b) { return b == a; }
    friend bool operator!=(const String& a, const String& b) { return !(a == b); }
    friend bool operator!=(const String& a, const char* b) { return !(a == b); }
    friend bool operator!=(const char* a, const String& b) { return !(b == a); }
    friend bool operator<(const String& a, const String& b) { return a.s_ < b.s_; }

private:
    std::string s_;
};

inline String operator+(const String& a, const String& b) { String r(a); r += b; return r; }
inline String operator+(const String& a, const char* b) { String r(a); r += b; return r; }
inline String operator+(const char* a, const String& b) { String r(a); r += b; return r; }
inline String operator+(const String& a, char b) { String r(a); r += b; return r; }
// Adding a number to a String would be pointer arithmetic through the
// const char* conversion: write AsString(n) instead.
String operator+(const String& a, int b) = delete;

// ---------------------------------------------------------------- Null
// The toolkit's empty value: INT_MIN as an int, -1e308 as a double, "" as text.
constexpr int INT_NULL = INT_MIN;
constexpr double DOUBLE_NULL = -1e308;

struct Nuller {
    constexpr operator int() const { return INT_NULL; }
    constexpr operator double() const { return DOUBLE_NULL; }
    operator String() const { return String(); }
};
inline constexpr Nuller Null{};

inline bool IsNull(int x) { return x == INT_NULL; }
inline bool IsNull(double x) { return x == DOUBLE_NULL; }
inline bool IsNull(const String& s) { return s.IsEmpty(); }
inline bool IsNull(const char* s) { return !s || !*s; }
inline bool operator==(int a, const Nuller&) { return IsNull(a); }
inline bool operator==(double a, const Nuller&) { return IsNull(a); }
inline bool operator!=(int a, const Nuller&) { return !IsNull(a); }
inline bool operator!=(double a, const Nuller&) { return !IsNull(a); }

// ---------------------------------------------------------------- Value
// A variant: void (Null), int, double, String, or an error value carrying
// its message. Reading an error as a number gives Null.
class Value {
public:
    enum Kind { VOID_V, INT_V, DOUBLE_V, STRING_V, ERROR_V };

    Value() {}
    Value(const Nuller&) {}
    Value(int x) : kind_(INT_V), i_(x) {}
    Value(long x) : kind_(INT_V), i_((int)x) {}   // 32-bit on Windows, 32 and 64
    Value(unsigned x) : Value((double)x) { if (x <= INT_MAX) { kind_ = INT_V; i_ = (int)x; } }
    Value(double x) : kind_(DOUBLE_V), d_(x) {}
    Value(const String& s) : kind_(STRING_V), s_(s) {}
    Value(const char* s) : kind_(STRING_V), s_(s) {}

    static Value Error(const char* text);

    Kind GetKind() const { return kind_; }
    bool IsVoid() const { return kind_ == VOID_V; }
    bool IsError() const { return kind_ == ERROR_V; }
    bool IsString() const { return kind_ == STRING_V; }
    bool IsNumber() const { return kind_ == INT_V || kind_ == DOUBLE_V; }
    // The message of an error value ("" for any other value).
    String GetErrorText() const { return kind_ == ERROR_V ? s_ : String(); }

    // True for void, an int Null and a double Null (not for "" nor an error).
    bool IsNull() const;

    // Numbers: Null, an error and void give Null; text is read as a whole
    // number text (Null when it is none).
    operator int() const;
    operator double() const;
    // Text: AsString of the value; Null, void and errors give "".
    operator String() const;
    String ToString() const { return operator String(); }

    friend bool operator==(const Value& a, const Value& b);
    friend bool operator!=(const Value& a, const Value& b) { return !(a == b); }

private:
    Kind kind_ = VOID_V;
    int i_ = 0;
    double d_ = 0;
    String s_;
};

inline Value ErrorValue(const char* text) { return Value::Error(text); }
inline bool IsNull(const Value& v) { return v.IsNull(); }
inline bool IsError(const Value& v) { return v.IsError(); }

// ---------------------------------------------------------------- Vector
template <class T>
class Vector {
public:
    Vector() {}
    Vector(std::initializer_list<T> init) : v_(init) {}

    T& Add() { v_.emplace_back(); return v_.back(); }
    T& Add(const T& x) { v_.push_back(x); return v_.back(); }
    int GetCount() const { return (int)v_.size(); }
    bool IsEmpty() const { return v_.empty(); }
    void Clear() { v_.clear(); }
    void Remove(int i) { v_.erase(v_.begin() + i); }
    void Insert(int i, const T& x) { v_.insert(v_.begin() + i, x); }
    T& operator[](int i) { return v_[i]; }
    const T& operator[](int i) const { return v_[i]; }
    T& Top() { return v_.back(); }
    const T& Top() const { return v_.back(); }
    typename std::vector<T>::iterator begin() { return v_.begin(); }
    typename std::vector<T>::iterator end() { return v_.end(); }
    typename std::vector<T>::const_iterator begin() const { return v_.begin(); }
    typename std::vector<T>::const_iterator end() const { return v_.end(); }
    friend bool operator==(const Vector& a, const Vector& b) { return a.v_ == b.v_; }

private:
    std::vector<T> v_;
};

// Pieces of text between separator bytes, in order; with ignoreempty the
// empty pieces are dropped. No byte is trimmed or changed.
Vector<String> Split(const char* text, int separator, bool ignoreempty = true);

// ---------------------------------------------------------------- numbers
// printf "%.10g" as msvcrt writes it: the exponent has its sign and three
// digits (1e-005), infinities and NaN are 1.#INF, -1.#INF, -1.#IND.
// Null gives "".
String AsString(double x);
// "%d"; Null (INT_MIN) gives "".
String AsString(int x);
String AsString(long x);
String AsString(long long x);
String AsString(unsigned x);
String AsString(unsigned long x);
String AsString(unsigned long long x);
String AsString(const Value& v);
inline String AsString(const String& s) { return s; }
inline String AsString(const char* s) { return String(s); }

// msvcrt's atoi: leading white space, an optional sign, digits up to the
// first non-digit; no digits give 0; overflow saturates to INT_MAX/INT_MIN.
int Atoi(const char* s);
// msvcrt's atof: leading white space, then the longest prefix of the form
// [+-](digits[.digits]|.digits)([eE][+-]digits); no such prefix gives 0.
// No "inf", "nan" or hex forms. "." is the decimal point.
double Atof(const char* s);

// Whole-text readings used by number fields. Surrounding blanks are allowed.
// They return false for a text that is no number (or a real that
// overflows). Digits of any length are a whole number: beyond 10^12 it stays
// at (-)10^12, out of every int range.
bool ScanIntText(const char* s, long long& out);     // [+-]digits
bool ScanDoubleText(const char* s, double& out);     // [+-]digits[.digits]|[+-].digits, optional E[+-]digits; ',' = '.'

// ---------------------------------------------------------------- callbacks
// A copyable action, callable on any thread; an empty one does nothing.
class Callback {
public:
    Callback() {}
    template <class F, class = std::enable_if_t<std::is_invocable_v<F&> &&
                                               !std::is_same_v<std::decay_t<F>, Callback>>>
    Callback(F f) : fn_(std::move(f)) {}

    void operator()() const { if (fn_) fn_(); }
    void Execute() const { operator()(); }
    explicit operator bool() const { return (bool)fn_; }
    void Clear() { fn_ = nullptr; }

private:
    std::function<void()> fn_;
};

template <class A>
class Callback1 {
public:
    Callback1() {}
    template <class F, class = std::enable_if_t<std::is_invocable_v<F&, A> &&
                                               !std::is_same_v<std::decay_t<F>, Callback1>>>
    Callback1(F f) : fn_(std::move(f)) {}

    void operator()(A a) const { if (fn_) fn_(std::forward<A>(a)); }
    explicit operator bool() const { return (bool)fn_; }
    void Clear() { fn_ = nullptr; }

private:
    std::function<void(A)> fn_;
};

// callback(obj, &Class::member): binds a member (virtual dispatch as usual).
template <class O, class C>
Callback callback(O* obj, void (C::*m)())
{
    return Callback([obj, m] { (obj->*m)(); });
}
template <class O, class C, class A>
Callback1<A> callback(O* obj, void (C::*m)(A))
{
    return Callback1<A>([obj, m](A a) { (obj->*m)(std::forward<A>(a)); });
}
inline Callback callback(void (*fn)()) { return Callback([fn] { fn(); }); }
// callback1(obj, &Class::member, arg): binds one argument now.
template <class O, class C, class P, class A>
Callback callback1(O* obj, void (C::*m)(P), A arg)
{
    return Callback([obj, m, arg] { (obj->*m)(arg); });
}

// In a class that declares "typedef ThisClass CLASSNAME;":
#define THISBACK(m) ::Upp::callback(this, &CLASSNAME::m)
#define THISBACK1(m, a) ::Upp::callback1(this, &CLASSNAME::m, a)

// ---------------------------------------------------------------- One
// Sole owner of a heap object (the shape PngEncoder::New returns).
template <class T>
class One {
public:
    One() {}
    explicit One(T* p) : p_(p) {}
    template <class D>
    One(One<D>&& o) : p_(o.Detach()) {}
    T* operator->() const { return p_.get(); }
    T& operator*() const { return *p_; }
    bool IsEmpty() const { return !p_; }
    T* Detach() { return p_.release(); }

private:
    std::unique_ptr<T> p_;
};

// ---------------------------------------------------------------- Thread
// Runs a callback on a new thread. The object only holds the handle:
// destroying it detaches the thread, which nobody has to join.
class Thread {
public:
    Thread() {}
    ~Thread() { Detach(); }
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // False when the thread could not be started (nothing runs then).
    bool Run(Callback cb);
    void Detach();
    // Waits for the thread to end (for callers that want to; the console never does).
    bool Wait(DWORD timeoutMs = INFINITE);
    bool IsOpen() const { return h_ != nullptr; }
    // Starts a detached thread.
    static bool Start(Callback cb);

private:
    HANDLE h_ = nullptr;
};

// ---------------------------------------------------------------- program frame
// Splits a command-line text (after the program name) into arguments:
// separated by runs of bytes 1..32; an argument starting with " runs to the
// next lone " (a doubled "" inside stands for one "); a " inside an unquoted
// argument is literal; text right after a closing " joins the argument; an
// unclosed " runs to the end. Backslashes are ordinary bytes.
Vector<String> SplitCmdLine(const char* cmdline);
// Stores SplitCmdLine(cmdline) as the list CommandLine() returns.
void SplitCmdLine__(const char* cmdline);
const Vector<String>& CommandLine();
void AppInitEnvironment__();
void AppExit__();
int GetExitCode();
void SetExitCode(int code);

// The process's current directory as Windows gives it: no trailing backslash,
// except at a drive root ("C:\"; appending "\name" then doubles it, which
// Windows accepts).
String GetCurrentDirectory();

// Title used by the prompts' boxes: the program's file name without extension
// unless set.
String GetAppTitle();
void SetAppTitle(const char* title);

// The item captions of a layout pass through here; no translations exist.
inline const char* t_GetLngString(const char* s) { return s; }
#define t_(x) ::Upp::t_GetLngString(x)

} // namespace Upp
