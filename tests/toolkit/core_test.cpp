// Text, numbers, values and the command line.
#include "toolkit/CtrlLib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Upp;

// Copies each String to a std::string so gtest can compare and print whole vectors.
static std::vector<std::string> Std(const Vector<String>& v)
{
    std::vector<std::string> r;
    for (const String& s : v) r.push_back(s.ToStd());
    return r;
}

TEST(NumberText, RealNumbersAsMsvcrtWritesThem)
{
    // Every expected text fits ten significant digits with trailing zeros dropped, exponent form
    // below 1e-4 or from 1e10 up, and three exponent digits: 12345678901.0 becomes 1.23456789e+010
    // once its tenth digit 0 is dropped, while 1234567890 still fits and stays plain.
    struct Case { double x; const char* text; } cases[] = {
        { 0.1, "0.1" }, { 1.25, "1.25" }, { 0.01, "0.01" }, { 1.23450, "1.2345" }, { 0, "0" }, { 100, "100" },
        { 0.123456789012, "0.123456789" }, { 123.4567890123, "123.456789" }, { 0.0001, "0.0001" },
        { 0.00001, "1e-005" }, { 1.5e-7, "1.5e-007" }, { 1234567890, "1234567890" },
        { 12345678901.0, "1.23456789e+010" }, { 9999999999.5, "1e+010" }, { -7.5, "-7.5" }, { 1e21, "1e+021" },
        { -0.0, "-0" }, { 1e-300, "1e-300" }, { 1.7976931348623157e308, "1.797693135e+308" },
        { 0.30000000000000004, "0.3" }, { -0.00012345, "-0.00012345" },
    };
    for (const Case& c : cases) EXPECT_EQ(AsString(c.x).ToStd(), c.text) << c.x;
}

TEST(NumberText, NullAndNonFiniteReals)
{
    // The double Null is -1e308, so that literal prints empty too; NaN prints with a minus sign.
    EXPECT_EQ(AsString((double)Null).ToStd(), "");
    EXPECT_EQ(AsString(-1e308).ToStd(), "");
    EXPECT_EQ(AsString(std::numeric_limits<double>::infinity()).ToStd(), "1.#INF");
    EXPECT_EQ(AsString(-std::numeric_limits<double>::infinity()).ToStd(), "-1.#INF");
    EXPECT_EQ(AsString(std::nan("")).ToStd(), "-1.#IND");
}

TEST(NumberText, Integers)
{
    // INT_MIN is the int Null and prints empty, while -INT_MAX, one above it, prints as a number.
    struct Case { int x; const char* text; } cases[] = {
        { 0, "0" }, { 7, "7" }, { -5, "-5" }, { 65534, "65534" }, { INT_MAX, "2147483647" },
        { -INT_MAX, "-2147483647" }, { INT_MIN, "" },
    };
    for (const Case& c : cases) EXPECT_EQ(AsString(c.x).ToStd(), c.text) << c.x;
    EXPECT_EQ(AsString((int)Null).ToStd(), "");
}

TEST(NumberText, AtoiReadsAsMsvcrt)
{
    // Whitespace is skipped, reading stops at the first byte that does not fit, a lone or doubled
    // sign gives 0, and out-of-range values clamp: "99999999999" gives INT_MAX, and "0x10" reads
    // only its 0.
    struct Case { const char* text; int x; } cases[] = {
        { "8080abc", 8080 }, { "+8080", 8080 }, { "-5", -5 }, { "12.7", 12 }, { "abc", 0 }, { "- 5", 0 },
        { "", 0 }, { " \t\n\v\f\r42", 42 }, { "0x10", 0 }, { "99999999999", INT_MAX }, { "-99999999999", INT_MIN },
        { "2147483647", INT_MAX }, { "-2147483648", INT_MIN }, { "+-3", 0 }, { "007", 7 },
    };
    for (const Case& c : cases) EXPECT_EQ(Atoi(c.text), c.x) << c.text;
}

TEST(NumberText, AtofReadsAsMsvcrt)
{
    // The longest number prefix is read: a dangling "1e" or "1e+" gives 1, a comma ends the number
    // so "1,5" gives 1, "inf" and "nan" give 0, yet "1e999" overflows to infinity.
    struct Case { const char* text; double x; } cases[] = {
        { "1.23450", 1.2345 }, { "1.5abc", 1.5 }, { "abc", 0 }, { "12.5", 12.5 }, { "-20", -20 }, { "  .5", 0.5 },
        { "5.", 5 }, { "1e3", 1000 }, { "1E-2x", 0.01 }, { "1e", 1 }, { "1e+", 1 }, { "inf", 0 }, { "nan", 0 },
        { "0x10", 0 }, { ".", 0 }, { "-.25", -0.25 }, { "+3", 3 }, { "1,5", 1 }, { "", 0 },
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(Atof(c.text), c.x) << c.text;
    EXPECT_TRUE(std::isinf(Atof("1e999")));
}

TEST(NumberText, WholeTextReadings)
{
    double d = 0;
    // Here the whole text must be a number: surrounding spaces pass, a comma counts as the decimal
    // point, and overflow fails.
    EXPECT_TRUE(ScanDoubleText(" 1,5 ", d));
    EXPECT_DOUBLE_EQ(d, 1.5);
    EXPECT_TRUE(ScanDoubleText("1.5E-3", d));
    EXPECT_DOUBLE_EQ(d, 0.0015);
    for (const char* bad : { "", "-", "+", "1.5x", "E5", "1E", "1e999", "..5", "1.2.3", "0x10", "1 2" })
        EXPECT_FALSE(ScanDoubleText(bad, d)) << bad;
    long long i = 0;
    // Only a sign and digits pass, so "4.0" and "1e3" fail though they name whole numbers.
    EXPECT_TRUE(ScanIntText("-42", i));
    EXPECT_EQ(i, -42);
    for (const char* bad : { "", "-", "4.0", "1e3", "12a" }) EXPECT_FALSE(ScanIntText(bad, i)) << bad;
}

TEST(Split, DropsEmptyPiecesAndKeepsBytes)
{
    using V = std::vector<std::string>;
    // Empty pieces are dropped unless the third argument is false, and pieces keep every other
    // byte, spaces and '+' included.
    EXPECT_EQ(Std(Split("+a~~b", '~')), (V{ "+a", "b" }));
    EXPECT_EQ(Std(Split("~~~", '~')), V{});
    EXPECT_EQ(Std(Split("", '~')), V{});
    EXPECT_EQ(Std(Split("+ORDER~1~ Buy ~", '~')), (V{ "+ORDER", "1", " Buy " }));
    EXPECT_EQ(Std(Split("+A+B", '+')), (V{ "A", "B" }));
    EXPECT_EQ(Std(Split("a~~b", '~', false)), (V{ "a", "", "b" }));
}

TEST(CommandLine, SplitRules)
{
    using V = std::vector<std::string>;
    // Spaces, tabs, \x01 and \x1f separate arguments but bytes above 127 do not; a quote quotes
    // only at an argument's start and quoted text runs on into what follows, doubled quotes inside
    // give one quote, an unclosed quote runs to the end, and a backslash is an ordinary byte.
    struct Case { const char* line; V args; } cases[] = {
        { "", {} },
        { "   ", {} },
        { "4000", { "4000" } },
        { "4000 5000", { "4000", "5000" } },
        { " \t4000\x01\x1f" "5000 ", { "4000", "5000" } },
        { "\"\"", { "" } },
        { "\"a b\" c", { "a b", "c" } },
        { "\"say \"\"hi\"\"\"", { "say \"hi\"" } },
        { "a\"b", { "a\"b" } },
        { "\"ab\"cd ef", { "abcd", "ef" } },
        { "\"open to end", { "open to end" } },
        { "C:\\dir\\ x", { "C:\\dir\\", "x" } },
        { "\xe9t\xe9 \xa0x", { "\xe9t\xe9", "\xa0x" } },
    };
    for (const Case& c : cases) EXPECT_EQ(Std(SplitCmdLine(c.line)), c.args) << c.line;
    // SplitCmdLine__ sets the list that CommandLine() then returns.
    SplitCmdLine__("8080 x");
    ASSERT_EQ(CommandLine().GetCount(), 2);
    EXPECT_EQ(CommandLine()[0], "8080");
}

TEST(Values, NullReadingsAndConversions)
{
    int i = Null;
    double d = Null;
    EXPECT_EQ(i, INT_MIN);
    EXPECT_EQ(d, -1e308);
    EXPECT_TRUE(IsNull(i));
    EXPECT_TRUE(IsNull(d));
    EXPECT_TRUE(IsNull(Value()));
    EXPECT_TRUE(IsNull(Value(Null)));
    EXPECT_TRUE(IsNull(Value(INT_MIN)));
    EXPECT_TRUE(IsNull(Value(-1e308)));
    EXPECT_FALSE(IsNull(Value(0)));
    // An error value reads as Null both as int and as double and prints empty, its message kept
    // apart for GetErrorText.
    Value err = Value::Error("Invalid number !");
    EXPECT_TRUE(err.IsError());
    EXPECT_EQ((int)err, INT_MIN);
    EXPECT_EQ((double)err, -1e308);
    EXPECT_EQ(AsString(err).ToStd(), "");
    EXPECT_EQ(err.GetErrorText(), "Invalid number !");
    EXPECT_EQ(AsString(Value(0.00001)).ToStd(), "1e-005");
    EXPECT_EQ(AsString(Value(12)).ToStd(), "12");
    EXPECT_EQ(AsString(Value("S&P 500")).ToStd(), "S&P 500");
    EXPECT_EQ(AsString(Value()).ToStd(), "");
    EXPECT_EQ((double)Value(3), 3.0);
    // 4000000000 prints in full though it is above INT_MAX, and a double converts to int by
    // truncation, 2.9 giving 2.
    EXPECT_EQ(AsString(Value((unsigned)4000000000u)), "4000000000");
    EXPECT_EQ((int)Value((unsigned)7), 7);
    EXPECT_EQ((int)Value(7L), 7);
    EXPECT_EQ((int)Value(2.9), 2);
}

TEST(Strings, BytesAndMid)
{
    // Indexing reads single bytes; Mid past the end gives an empty string rather than failing, and
    // comparison is case-sensitive.
    String s("+a+b");
    int plus = 0;
    for (int i = 0; i < s.GetLength(); i++) plus += s[i] == '+';
    EXPECT_EQ(plus, 2);
    EXPECT_EQ(s.Mid(1), "a+b");
    EXPECT_EQ(String().Mid(1), "");
    EXPECT_EQ(String("x").Mid(1), "");
    EXPECT_TRUE(String("Buy") == "Buy");
    EXPECT_FALSE(String("Buy") == "buy");
    EXPECT_EQ(String("a") + "b" + String("c"), "abc");
    // The length argument keeps the embedded zero byte, so the count is 3, not 1.
    String bin("a\0b", 3);
    EXPECT_EQ(bin.GetCount(), 3);
}

TEST(Threads, RunStartsADetachedThreadThatRuns)
{
    // Manual-reset and unsignalled at first; the thread sets it so the test waits with a 30 second
    // limit rather than polling.
    HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    DWORD ran = 0;
    {
        Thread t;
        EXPECT_TRUE(t.Run([&] { ran = GetCurrentThreadId(); SetEvent(done); }));
    }   // destroying the object only detaches
    ASSERT_EQ(WaitForSingleObject(done, 30000), WAIT_OBJECT_0);
    EXPECT_NE(ran, 0u);
    EXPECT_NE(ran, GetCurrentThreadId());
    CloseHandle(done);
}

struct Target {
    virtual ~Target() {}
    virtual void Hit() { base++; }
    int base = 0;
};
struct Derived : Target {
    void Hit() override { derived++; }
    int derived = 0;
};

TEST(Callbacks, BindMembersWithVirtualDispatch)
{
    Derived d;
    // Bound through a base pointer the call still dispatches virtually, so two calls give derived
    // 2 and leave base at 0.
    Callback cb = callback((Target*)&d, &Target::Hit);
    cb();
    cb();
    EXPECT_EQ(d.derived, 2);
    EXPECT_EQ(d.base, 0);
    Callback empty;
    empty();   // does nothing
    EXPECT_FALSE((bool)empty);
}
