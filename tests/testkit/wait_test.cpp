#include "wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace testkit;

// The check behind every "does not happen" of the tests: it must see an
// event that comes while it watches, not only one there at its end.
TEST(Wait, StillFalseAfterSeesWhatHappensWhileItWatches)
{
    EXPECT_TRUE(StillFalseAfter(100, [] { return false; }));
    EXPECT_FALSE(StillFalseAfter(100, [] { return true; }));

    // Held only at its third look: seen, though it no longer holds at the end.
    int looks = 0;
    EXPECT_FALSE(StillFalseAfter(5000, [&] { return ++looks == 3; }));
    EXPECT_EQ(looks, 3);
}

TEST(Wait, WaitUntilAnswersWhetherTheConditionCame)
{
    std::atomic<bool> flag{false};
    std::thread later([&] {
        Sleep(50);
        flag = true;
    });
    EXPECT_TRUE(WaitUntil([&] { return flag.load(); }));
    later.join();
    EXPECT_FALSE(WaitUntil([] { return false; }, 50));
}
