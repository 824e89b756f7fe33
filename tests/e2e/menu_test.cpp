// The HUD switch from the console's File menu, end to end. A popup menu
// closes when another window takes the foreground, so this case runs alone.
#include "systemtest.h"

using namespace e2e;
using namespace testkit;

TEST_F(System, HudSwitchFromTheFileMenu)
{
    Launch();
    LiveSystem& s = S();
    const int from = s.LogSize();
    ASSERT_TRUE(ChooseMenuItem(s.main, 0));
    const int off = s.Logged("NOTE", "HUD off", from);
    ASSERT_GE(off, 0) << s.sim.log.Dump();
    EXPECT_GE(s.Logged("RECV", "|TOGGLEHUD", from), 0);
    ASSERT_TRUE(ChooseMenuItem(s.main, 0));
    EXPECT_GT(s.Logged("NOTE", "HUD on", off), off) << s.sim.log.Dump();
}

