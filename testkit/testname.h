// The name of the running test ("Suite.Case"), for file names.
#pragma once
#include <gtest/gtest.h>

#include <string>

namespace testkit {

inline std::string TestName()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}

} // namespace testkit
