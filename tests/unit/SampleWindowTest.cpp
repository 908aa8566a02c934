// A pedal's counts over the last seconds: the spread and median the noise figures and the
// wizard's still test take, over known lists of counts.
#include "ui/SampleWindow.h"

#include "support/PollClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// `counts` polled from time 0.
SampleWindow Filled(std::int64_t spanMs, const std::vector<int>& counts) {
    SampleWindow window(spanMs);
    // Counts hands each count with its time to Add, so the window fills in the order of the list.
    poll_clock::Counts(0, counts, [&](std::int64_t time, int count) { window.Add(time, count); });
    return window;
}

TEST(SampleWindow, SpreadAndMedianOfKnownCounts) {
    struct Case {
        const char* what;
        std::vector<int> counts;
        int peakToPeak;
        double standardDeviation;
        double median;
    };
    // The deviation divides by the number of counts, not by one less: around 2300 the squares
    // 100+100+0+25+25 = 250 over 5 give 50. An even number of counts takes the mean of the middle
    // two as median, so 4 and 5 give 4.5.
    const Case cases[] = {
        {"one count", {2300}, 0, 0.0, 2300},
        {"still", {2300, 2300, 2300, 2300}, 0, 0.0, 2300},
        // mean 5, squares 9+1+1+1+0+0+4+16 = 32 over 8 = 4, so 2.
        {"the textbook list", {2, 4, 4, 4, 5, 5, 7, 9}, 7, 2.0, 4.5},
        {"noise around a rest", {2290, 2310, 2300, 2305, 2295}, 20, std::sqrt(50.0), 2300},
        {"a spike does not move the median", {100, 100, 9000, 100, 101}, 8900, 3559.9, 100},
        {"negative counts", {-5, 5, -5, 5}, 10, 5.0, 0.0},
    };
    for (const Case& c : cases) {
        const SampleWindow window = Filled(10'000, c.counts);
        const auto spread = window.GetSpread();
        ASSERT_TRUE(spread) << c.what;
        EXPECT_EQ(spread->peakToPeak, c.peakToPeak) << c.what;
        EXPECT_NEAR(spread->standardDeviation, c.standardDeviation, 0.05) << c.what;
        ASSERT_TRUE(window.Median()) << c.what;
        EXPECT_DOUBLE_EQ(*window.Median(), c.median) << c.what;
    }
}

TEST(SampleWindow, HoldsOnlyTheLastSpan) {
    SampleWindow window(1000);
    EXPECT_FALSE(window.GetSpread());
    EXPECT_FALSE(window.Median());
    window.Add(0, 9000); // the pedal still moving
    window.Add(500, 2300);
    // Time 0 is exactly 1000 ms old here and still belongs to the window, which makes it full.
    window.Add(1000, 2302);
    EXPECT_EQ(window.Size(), 3U);
    EXPECT_TRUE(window.IsFull());
    EXPECT_FALSE(window.IsStill(50)) << "the moving count is still within the span";
    // Now time 0 is 1001 ms old and drops out. The rest covers 501 ms, so the window is no longer
    // full and cannot be still.
    window.Add(1001, 2301);
    EXPECT_EQ(window.Size(), 3U) << "the count of time 0 is older than the span";
    EXPECT_EQ(window.GetSpread()->peakToPeak, 2);
    EXPECT_FALSE(window.IsStill(2)) << "still since 500 ms only";
    // From 500 to 1500 the span is covered again. The counts spread over 2300 to 2302, and a
    // spread equal to the limit passes.
    window.Add(1500, 2300);
    EXPECT_TRUE(window.IsStill(2));
    EXPECT_FALSE(window.IsStill(1));
}

TEST(SampleWindow, IsStillOnlyOnceFull) {
    SampleWindow window(1000);
    // The last of these ten counts is at 900 ms, one step short of the span.
    for (std::int64_t time = 0; time < 1000; time += 100)
        window.Add(time, 2300);
    EXPECT_FALSE(window.IsFull());
    EXPECT_FALSE(window.IsStill(10)) << "still for 0.9 s only";
    window.Add(1000, 2300);
    EXPECT_TRUE(window.IsStill(10));
}

TEST(SampleWindow, AClockSetBackStartsAgain) {
    SampleWindow window(1000);
    window.Add(5000, 100);
    window.Add(5500, 200);
    // An earlier time drops both older counts, and a single count covers no time.
    window.Add(10, 300);
    EXPECT_EQ(window.Size(), 1U);
    EXPECT_DOUBLE_EQ(*window.Median(), 300);
    EXPECT_EQ(window.CoveredMs(), 0);
}

} // namespace
