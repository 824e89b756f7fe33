// The simulated terminal's chart, options and scripts.
#include "market.h"
#include "options.h"
#include "script.h"

#include <gtest/gtest.h>

using namespace simterm;

TEST(Market, SameSeedSamePrices)
{
    MarketSettings settings;
    settings.seed = 42;
    // a and b both use seed 42 and c uses 43, so a must match b at every step and differ from c at
    // some step.
    Market a(settings), b(settings);
    settings.seed = 43;
    Market c(settings);
    bool differs = false;
    double lo = a.Bid(), hi = a.Bid();
    for (int i = 0; i < 500; ++i) {
        const double before = a.Bid();
        a.Step();
        b.Step();
        c.Step();
        EXPECT_EQ(a.Bid(), b.Bid());
        differs |= a.Bid() != c.Bid();
        // The 1e-9 absorbs floating-point error in the bid difference.
        EXPECT_LE(std::abs(a.Bid() - before), 2 * settings.pip + 1e-9);  // one step at most 2 pips
        // Each bid already sits on the price grid, since Round leaves it unchanged.
        EXPECT_DOUBLE_EQ(a.Bid(), a.Round(a.Bid()));
        lo = std::min(lo, a.Bid());
        hi = std::max(hi, a.Bid());
    }
    EXPECT_TRUE(differs);
    EXPECT_GT(hi - lo, 5 * settings.pip);  // it does walk
    // The spread stays fixed at 1.5 pips, however far the bid has walked.
    EXPECT_NEAR(a.Ask() - a.Bid(), 1.5 * settings.pip, 1e-9);
}

TEST(Market, FrozenPriceAndClock)
{
    MarketSettings settings;
    // A zero step size freezes the price, so only the clock moves.
    settings.stepPips = 0;
    Market m(settings);
    EXPECT_EQ(m.TimeText(), "2024.01.02 08:00");
    // 965 steps are 16 hours and 5 minutes, which carry 08:00 to 00:05 on the next day, so each
    // step is one minute.
    for (int i = 0; i < 16 * 60 + 5; ++i)
        m.Step();
    EXPECT_EQ(m.Bid(), 1.1);
    EXPECT_EQ(m.TimeText(), "2024.01.03 00:05");
    // PriceText rounds to five decimals, so 1.123456 gives 1.12346, and it pads 0.5 to 0.50000.
    EXPECT_EQ(m.PriceText(1.123456), "1.12346");
    m.SetBid(0.5);
    EXPECT_EQ(m.PriceText(m.Bid()), "0.50000");
}

TEST(Options, ReadsEveryOptionAndRefusesBadOnes)
{
    Options o;
    std::string error;
    // Every option appears once, and the two --no- flags take no value.
    ASSERT_TRUE(ParseOptions({"--port", "4100", "--seed", "9", "--ticks", "300", "--seconds", "2.5", "--log", "a.log",
                              "--script", "s.txt", "--stop-file", "stop", "--speed", "20", "--step", "0",
                              "--refresh", "0", "--symbol", "GBPUSD", "--period", "H1", "--price", "1.25",
                              "--no-console", "--no-hud", "--dll", "x.dll"},
                             o, error))
        << error;
    EXPECT_EQ(o.port, 4100);
    EXPECT_EQ(o.market.seed, 9u);
    EXPECT_EQ(o.ticks, 300);
    EXPECT_DOUBLE_EQ(o.seconds, 2.5);
    EXPECT_EQ(o.logPath, "a.log");
    EXPECT_EQ(o.script, "s.txt");
    EXPECT_EQ(o.stopFile, "stop");
    EXPECT_EQ(o.speed, 20);
    EXPECT_EQ(o.market.stepPips, 0);
    EXPECT_EQ(o.refreshTicks, 0);
    EXPECT_EQ(o.market.symbol, "GBPUSD");
    EXPECT_EQ(o.market.period, "H1");
    EXPECT_DOUBLE_EQ(o.market.startBid, 1.25);
    EXPECT_FALSE(o.startConsole);
    EXPECT_FALSE(o.hud);
    EXPECT_EQ(o.dll, "x.dll");

    Options autoPort;
    // "auto" is stored as port 0.
    ASSERT_TRUE(ParseOptions({"--port", "auto"}, autoPort, error));
    EXPECT_EQ(autoPort.port, 0);

    // Each list must be refused with an error. These include a port past 65535, speeds 0 and 21
    // (20 passes above), a negative tick count, words where numbers belong, an unknown option,
    // --seed with no value, an empty log path and a stray argument.
    const std::vector<std::vector<std::string>> bad = {
        {"--port", "65536"}, {"--port", "x"},  {"--speed", "0"}, {"--speed", "21"}, {"--ticks", "-1"},
        {"--seconds", "soon"}, {"--frobnicate", "1"}, {"--seed"}, {"--log", ""}, {"stray"},
    };
    for (const auto& args : bad) {
        Options x;
        error.clear();
        EXPECT_FALSE(ParseOptions(args, x, error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

TEST(Options, SpeedSetsTheTickInterval)
{
    // The three values lie on one line that drops 50 ms per speed step, so speed 10 gives 1000 -
    // 9*50 = 550.
    EXPECT_EQ(TickInterval(1), 1000);
    EXPECT_EQ(TickInterval(10), 550);
    EXPECT_EQ(TickInterval(20), 50);
}

TEST(Script, ReadsStepsAndNamesTheBadLine)
{
    std::vector<ScriptStep> steps;
    std::string error;
    // The comment line (ending in CRLF), the blank line and the leading spaces add no step, so
    // these eight lines give six steps.
    ASSERT_TRUE(ParseScript("# opening orders\r\n"
                            "command NEWORDER~INSTANT~BUY~0.1~0~0~[NULL]~0~0~0~0~0\n"
                            "\n"
                            "  send +UPD\n"
                            "price 1.1025\n"
                            "tick\n"
                            "tick 5\n"
                            "sleep 200\n",
                            steps, error))
        << error;
    ASSERT_EQ(steps.size(), 6u);
    EXPECT_EQ(steps[0].kind, ScriptStep::Command);
    EXPECT_EQ(steps[0].text, "NEWORDER~INSTANT~BUY~0.1~0~0~[NULL]~0~0~0~0~0");
    EXPECT_EQ(steps[1].kind, ScriptStep::Send);
    EXPECT_EQ(steps[1].text, "+UPD");
    EXPECT_EQ(steps[2].kind, ScriptStep::Price);
    EXPECT_DOUBLE_EQ(steps[2].number, 1.1025);
    EXPECT_EQ(steps[3].kind, ScriptStep::Tick);
    // A bare tick counts as one.
    EXPECT_EQ(steps[3].number, 1);
    EXPECT_EQ(steps[4].number, 5);
    EXPECT_EQ(steps[5].kind, ScriptStep::Sleep);

    for (const char* bad : {"jump 3", "price", "price -1", "tick many", "command", "sleep 1x"}) {
        steps.clear();
        EXPECT_FALSE(ParseScript(std::string("tick\n") + bad + "\n", steps, error)) << bad;
        EXPECT_EQ(error.compare(0, 7, "line 2:"), 0) << error;
    }
    // A script file that cannot be opened fails.
    EXPECT_FALSE(LoadScript("no-such-script.txt", steps, error));
}
