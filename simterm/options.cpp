/*
 * Turns the command-line words into an Options value, and supplies the usage text and the tick
 * period for a speed. ParseOptions walks the words left to right. It sets the two bare flags
 * directly and takes the next word as the value of every other option. Numbers go through ToLong
 * or ToReal, which accept a word only if all of it is a number inside an inclusive range. The
 * first bad word stops parsing with a message, and fields set before it keep their new values.
 */
#include "options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace simterm {

namespace {

// Parses a base-10 integer and accepts it only if nothing follows the digits and it lies in [lo,
// hi]; for example "12x" and "70000" with hi 65535 both fail, and v is written only on success.
bool ToLong(const std::string& s, long long lo, long long hi, long long& v)
{
    char* end = nullptr;
    // strtoll sets errno only on failure, so it is cleared first to make the ERANGE test refer to
    // this call alone.
    errno = 0;
    const long long x = std::strtoll(s.c_str(), &end, 10);
    // An empty string leaves end at the terminator, so *end alone would let it through as 0; the
    // explicit empty test refuses it.
    if (s.empty() || *end || errno == ERANGE || x < lo || x > hi)
        return false;
    v = x;
    return true;
}

// Same rules as ToLong for a decimal number; the isfinite test also refuses words such as "inf" or
// "nan" that strtod accepts.
bool ToReal(const std::string& s, double lo, double hi, double& v)
{
    char* end = nullptr;
    errno = 0;
    const double x = std::strtod(s.c_str(), &end);
    if (s.empty() || *end || errno == ERANGE || !std::isfinite(x) || x < lo || x > hi)
        return false;
    v = x;
    return true;
}

} // namespace

std::string Usage()
{
    return "usage: simterm [options]\n"
           "  --port N          listening port; 0 or auto picks a free one (default auto)\n"
           "  --seed N          seed of the price walk (default 1)\n"
           "  --ticks N         end after N ticks (default: no limit)\n"
           "  --seconds S       end after S seconds (default: no limit)\n"
           "  --stop-file PATH  end once PATH exists\n"
           "  --log PATH        log of every text sent and received (default simterm.log)\n"
           "  --script PATH     run the steps in PATH after the start (scripted mode)\n"
           "  --speed N         initial speed 1..20 (default 10)\n"
           "  --step PIPS       largest price move per tick; 0 freezes the price (default 2)\n"
           "  --refresh N       resend the orders every N ticks; 0 only on changes (default 10)\n"
           "  --symbol S --period P --price X   the chart (default EURUSD M15 1.10000)\n"
           "  --no-console      do not start BrevaneTester.exe; wait for any client\n"
           "  --no-hud          start with the HUD off\n"
           "  --dll NAME        the bridge library (default Ostrel.dll)\n";
}

// The speed is not clamped: it relies on callers keeping it in 1..20, as ParseOptions and
// ParseSpeed do, so the result stays between 50 and 1000.
int TickInterval(int speed)
{
    // 1 -> 1000 ms, 10 -> 550 ms, 20 -> 50 ms: each step 50 ms.
    return (21 - speed) * 50;
}

bool ParseOptions(const std::vector<std::string>& args, Options& opt, std::string& error)
{
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // The two flags that take no value are matched before the value check, so they may also be
        // the last word.
        if (a == "--no-console") {
            opt.startConsole = false;
            continue;
        }
        if (a == "--no-hud") {
            opt.hud = false;
            continue;
        }
        // A trailing word with no value after it is reported as missing a value if it looks like
        // an option ("--x"), otherwise as unknown.
        if (i + 1 >= args.size()) {
            error = a.compare(0, 2, "--") == 0 ? "missing value after " + a : "unknown option " + a;
            return false;
        }
        // The value word is consumed here, so the loop's own increment moves past both words.
        const std::string& v = args[++i];
        long long n = 0;
        double x = 0;
        bool ok = true;
        if (a == "--port") {
            // "auto" leaves n at 0, which the Options comment treats as picking a free port.
            ok = v == "auto" || ToLong(v, 0, 65535, n);
            opt.port = int(n);
        } else if (a == "--seed") {
            // The upper bound is the largest uint32_t, so the cast keeps the value.
            ok = ToLong(v, 0, 4294967295LL, n);
            opt.market.seed = uint32_t(n);
        } else if (a == "--ticks") {
            ok = ToLong(v, 0, 1LL << 40, n);
            opt.ticks = n;
        } else if (a == "--seconds") {
            ok = ToReal(v, 0, 1e7, opt.seconds);
        } else if (a == "--speed") {
            ok = ToLong(v, 1, 20, n);
            opt.speed = int(n);
        } else if (a == "--step") {
            ok = ToReal(v, 0, 1000, opt.market.stepPips);
        } else if (a == "--refresh") {
            ok = ToLong(v, 0, 1000000, n);
            opt.refreshTicks = int(n);
        } else if (a == "--price") {
            ok = ToReal(v, 0.0001, 1e6, x);
            opt.market.startBid = x;
        } else if (a == "--log") {
            opt.logPath = v;
        } else if (a == "--script") {
            opt.script = v;
        } else if (a == "--stop-file") {
            opt.stopFile = v;
        } else if (a == "--symbol") {
            opt.market.symbol = v;
        } else if (a == "--period") {
            opt.market.period = v;
        } else if (a == "--dll") {
            opt.dll = v;
        } else {
            error = "unknown option " + a;
            return false;
        }
        // Checked after the assignment, so a bad number has already been written into opt; the
        // caller must drop opt on false. Empty values are refused here also for the string
        // options.
        if (!ok || v.empty()) {
            error = "invalid value for " + a + ": " + v;
            return false;
        }
    }
    return true;
}

} // namespace simterm
