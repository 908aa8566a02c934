// The wizard's measures of a pedal at rest and fully pressed, and the dead zones they suggest,
// over known lists of counts.
#include "ui/DeadZoneSuggestion.h"
#include "ui/PedalNoise.h"
#include "ui/PressMeasure.h"
#include "ui/RestMeasure.h"

#include "support/PollClock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// `counts` polled from `start`; returns the time after the last.
std::int64_t Feed(RestMeasure& rest, std::int64_t start, const std::vector<int>& counts) {
    return poll_clock::Counts(start, counts,
                              [&](std::int64_t time, int count) { rest.Add(time, count); });
}

std::vector<int> Repeated(std::vector<int> pattern, std::size_t times) {
    std::vector<int> counts;
    for (std::size_t i = 0; i < times; ++i)
        counts.insert(counts.end(), pattern.begin(), pattern.end());
    return counts;
}

TEST(RestMeasure, WaitsWhileThePedalMovesThenTakesTheMedianOfTheStillSecond) {
    RestMeasure rest;
    // The pedal coming back up from a press: 14187 was what a single sample took here.
    std::int64_t time = Feed(rest, 0, {30000, 22000, 14187, 8000, 4000, 2600});
    EXPECT_FALSE(rest.IsStill());
    EXPECT_FALSE(rest.Rest());
    // Then at rest around 2300 with a little noise, for 0.9 s: not yet.
    time = Feed(rest, time, Repeated({2290, 2300, 2310, 2305, 2295}, 18));
    EXPECT_FALSE(rest.IsStill()) << "the last second still holds the movement";
    // A full second of rest.
    time = Feed(rest, time, Repeated({2290, 2300, 2310, 2305, 2295}, 3));
    ASSERT_TRUE(rest.IsStill());
    ASSERT_TRUE(rest.Rest());
    EXPECT_EQ(*rest.Rest(), 2300);
    ASSERT_TRUE(rest.Spread());
    EXPECT_EQ(rest.Spread()->peakToPeak, 20);
    // Moved again: the step waits once more.
    Feed(rest, time, {6000});
    EXPECT_FALSE(rest.IsStill());
    EXPECT_FALSE(rest.Rest());
}

TEST(RestMeasure, NoiseWiderThanTheThresholdIsNotStill) {
    RestMeasure rest;
    Feed(rest, 0, Repeated({2000, 2000 + RestMeasure::kStillPeakToPeak + 1}, 60));
    EXPECT_FALSE(rest.IsStill());
    RestMeasure calm;
    Feed(calm, 0, Repeated({2000, 2000 + RestMeasure::kStillPeakToPeak}, 60));
    EXPECT_TRUE(calm.IsStill());
}

TEST(PressMeasure, HoldsThePeakAndTakesTheMedianOfTheTop) {
    struct Case {
        const char* what;
        std::vector<int> counts;
        int peak;
        int press;
        int topSpread;
    };
    const Case cases[] = {
        {"one press held",
         {2300, 20000, 60000, 63000, 62900, 63100, 63000, 40000, 2300},
         63100,
         63000,
         200},
        // The second press went further: the first one's top now lies below the band.
        {"pressed twice, harder the second time",
         {2300, 61000, 61100, 2300, 63000, 63200, 63100, 2300},
         63200,
         63100,
         200},
        {"pressed twice alike", {62000, 62100, 2300, 62050, 62150, 2300}, 62150, 62075, 150},
        {"released at the click", {2300, 63000, 63100, 2300}, 63100, 63050, 100},
        {"never pressed", {2300, 2310, 2290}, 2310, 2300, 20},
    };
    for (const Case& c : cases) {
        PressMeasure press;
        for (const int count : c.counts)
            press.Add(count);
        ASSERT_TRUE(press.Peak()) << c.what;
        EXPECT_EQ(*press.Peak(), c.peak) << c.what;
        EXPECT_EQ(*press.Press(), c.press) << c.what;
        EXPECT_EQ(*press.TopSpread(), c.topSpread) << c.what;
    }
}

TEST(PressMeasure, StartsAgainWhenCleared) {
    PressMeasure press;
    EXPECT_FALSE(press.Press());
    press.Add(60000);
    press.Clear();
    EXPECT_FALSE(press.Peak());
    press.Add(50000);
    EXPECT_EQ(*press.Press(), 50000);
}

TEST(DeadZoneSuggestion, TheSpreadInPointsRoundedUpPlusAMargin) {
    struct Case {
        int peakToPeak;
        int points;
    };
    const Case cases[] = {{0, 1},   {1, 2},   {20, 2}, {257, 2},
                          {258, 3}, {514, 3}, {-5, 1}, {65535, 255}};
    for (const Case& c : cases)
        EXPECT_EQ(calibration::SuggestedDeadZonePoints(c.peakToPeak), c.points) << c.peakToPeak;
}

} // namespace

namespace {

// Polls from `start` for `ms`, the raw count swinging about `raw` by `swing`; returns the time
// after the last.
std::int64_t Rest(PedalNoise& noise, std::int64_t start, std::int64_t ms, int raw, int swing,
                  double output) {
    return poll_clock::Swinging(start, ms, raw, swing, [&](std::int64_t time, int count) {
        noise.Add(time, count, output);
    });
}

TEST(PedalNoise, MeasuresTheSpreadOnlyAfterTwoSecondsAtAnEnd) {
    PedalNoise noise;
    std::int64_t time = Rest(noise, 0, 1990, 2300, 37, 0.0);
    EXPECT_FALSE(noise.AtRest()) << "at rest for less than 2 s";
    time = Rest(noise, time, 100, 2300, 37, 0.0);
    ASSERT_TRUE(noise.AtRest());
    EXPECT_EQ(noise.AtRest()->peakToPeak, 74);
    EXPECT_NEAR(noise.AtRest()->standardDeviation, 37.0, 0.01);
    EXPECT_FALSE(noise.AtFullPress());

    // Pressed through the travel to the top and held there: the rest's figure stays.
    time = Rest(noise, time, 300, 30000, 2000, 50.0);
    time = Rest(noise, time, 1500, 63000, 60, 100.0);
    EXPECT_FALSE(noise.AtFullPress()) << "held for 1.5 s only";
    time = Rest(noise, time, 600, 63000, 60, 100.0);
    ASSERT_TRUE(noise.AtFullPress());
    EXPECT_EQ(noise.AtFullPress()->peakToPeak, 120);
    EXPECT_EQ(noise.AtRest()->peakToPeak, 74);

    // Back at rest, quieter now: measured again after 2 s.
    time = Rest(noise, time, 2100, 2300, 5, 0.0);
    EXPECT_EQ(noise.AtRest()->peakToPeak, 10);
}

TEST(PedalNoise, TravelBetweenTheEndsIsNoNoise) {
    PedalNoise noise;
    Rest(noise, 0, 5000, 30000, 3, 40.0);
    EXPECT_FALSE(noise.AtRest());
    EXPECT_FALSE(noise.AtFullPress());
}

} // namespace
