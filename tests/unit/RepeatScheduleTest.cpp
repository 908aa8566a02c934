#include "ui/RepeatSchedule.h"

#include <gtest/gtest.h>

namespace {

using repeat_schedule::RepeatsDue;

// A pause of 400 ms, then one repeat every 60 ms, from 2 s on one every 20 ms.
TEST(RepeatSchedule, RepeatsAfterAPauseThenFaster) {
    struct Case {
        long heldMs;
        long repeats;
    };
    const Case cases[] = {
        {0, 0},     {100, 0},   {399, 0},   {400, 1},   {459, 1},   {460, 2},   {1000, 11},
        {1960, 27}, {1999, 27}, {2000, 28}, {2019, 28}, {2020, 29}, {3000, 78}, {-5, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.heldMs);
        EXPECT_EQ(RepeatsDue(test.heldMs), test.repeats);
    }
}

// Never fewer repeats for a longer hold, and never more than one new repeat a millisecond.
TEST(RepeatSchedule, GrowsByAtMostOneAMillisecond) {
    for (long ms = 0; ms < 5000; ++ms) {
        SCOPED_TRACE(ms);
        const long step = RepeatsDue(ms + 1) - RepeatsDue(ms);
        ASSERT_GE(step, 0);
        ASSERT_LE(step, 1);
    }
}

} // namespace
