// The fixture of the whole-system tests: simterm.exe with a frozen price,
// the real library and the real console, connected and showing the chart.
#pragma once
#include "livesystem.h"
#include "testname.h"

#include "screenshot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace e2e {

const char* const kInstantBuy = "NEWORDER~INSTANT~BUY~0.1~0~0~[NULL]~0~0~0~0~0";
const char* const kInstantSell = "NEWORDER~INSTANT~SELL~0.2~0~0~[NULL]~0~0~0~0~0";

// A terminal with a frozen price that sends only what the trader's commands
// cause, after running the script lines given.
class System : public ::testing::Test {
protected:
    void Launch(const std::vector<std::string>& script = {}, const std::string& market = "--step 0 --refresh 0")
    {
        std::string args = market;
        if (!script.empty()) {
            const std::string path = testkit::FullPath(testkit::ArtifactPath(testkit::TestName() + ".script"));
            std::ofstream out(path);
            for (const std::string& line : script)
                out << "command " << line << "\n";
            args += " --script " + testkit::Quote(path);
        }
        sys_.reset(new LiveSystem(testkit::TestName(), args));
        std::string why;
        ASSERT_TRUE(sys_->Start(why)) << why;
    }
    LiveSystem& S() { return *sys_; }

    // The cell texts of one row that the test checks: ticket, type, size,
    // price, S/L, T/P, profit (time and expiry left out).
    static std::vector<std::string> Key(const std::vector<std::string>& row)
    {
        return {row.at(0), row.at(2), row.at(3), row.at(4), row.at(5), row.at(6), row.at(8)};
    }

    std::unique_ptr<LiveSystem> sys_;
};

using Row = std::vector<std::string>;


} // namespace e2e
