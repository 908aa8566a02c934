// The page's arithmetic on its own: reading the fields, the steps that stop at the ends of
// their range and their halving, the derived fields, and the guided calibration's captures.
#include "ui/CalibrationMath.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <optional>

using namespace calibration;

namespace {

// Reading stops at the first character that cannot belong to a decimal number, so "1e3" is 1 and
// "0x1F" is 0. Numbers too large for an int stop at INT_MAX or INT_MIN and do not wrap, which sets
// this reader apart from LongRead.
TEST(CalibrationMath, IntegerReadTakesTheLeadingNumberOrZero) {
    struct Case {
        const char* text;
        int value;
    };
    const Case cases[] = {
        {"", 0},
        {"12", 12},
        {"  12x", 12},
        {"\t\n-7", -7},
        {"+5", 5},
        {"007", 7},
        {"12 34", 12},
        {"1e3", 1},
        {"0x1F", 0},
        {"x5", 0},
        {"-", 0},
        {"+", 0},
        {"- 5", 0},          // the sign must touch the digits
        {"\xEF\xBC\x93", 0}, // a full-width digit is no decimal digit
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        EXPECT_EQ(IntegerRead(test.text), test.value);
    }
}

// Unlike IntegerRead, this reader tells "no number" from zero: "0" gives 0 while "abc" gives
// nothing. A number outside 32 bits also gives nothing instead of the nearest limit.
TEST(CalibrationMath, LongReadGivesNothingWithoutA32BitNumber) {
    struct Case {
        const char* text = nullptr;
        std::optional<std::int32_t> value;
    };
    const Case cases[] = {
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"-", std::nullopt},
        {" + 1", std::nullopt},
        {"   ", std::nullopt},
        {"0", 0},
        {"  42kg", 42},
        {"-300", -300},
        {"\n65535", 65535},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"4294967338", std::nullopt}, // would wrap to 42 in 32 bits
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        EXPECT_EQ(LongRead(test.text), test.value);
    }
}

// A step past either end is no step; one from beyond an end toward the range lands on that end.
TEST(CalibrationMath, RawStepStopsAtBothEnds) {
    struct Case {
        int value{};
        bool up{};
        // Empty when there is no step to make, which differs from a step that lands on 0.
        std::optional<std::uint16_t> result;
    };
    // Values outside 0 to 65535 are covered because the input is a plain int. From 70000 a step
    // down gives 65535, not 69999 or 65534, and a step up gives nothing. INT_MAX and INT_MIN check
    // that adding or taking one does not overflow.
    const Case cases[] = {
        {100, true, 101},
        {100, false, 99},
        {1, false, 0},
        {0, false, std::nullopt},
        {0, true, 1},
        {65534, true, 65535},
        {65535, true, std::nullopt},
        {65535, false, 65534},
        {-1, true, 0},
        {-1, false, std::nullopt},
        {-300, false, std::nullopt},
        {-300, true, 0},
        {70000, true, std::nullopt},
        {70000, false, 65535},
        {INT_MAX, true, std::nullopt},
        {INT_MAX, false, 65535},
        {INT_MIN, false, std::nullopt},
        {INT_MIN, true, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << test.value << (test.up ? " up" : " down"));
        EXPECT_EQ(StepRaw(test.value, test.up), test.result);
    }
}

// The divisor is the number of raw units in one step of a field, 65535 over the field's full
// scale. For 255 points it is exactly 257; for a limit of 136 it is 481.875, cut to 481. The
// expected values in the tables below rest on these numbers.
TEST(CalibrationMath, StepDivisorsDropTheRemainder) {
    EXPECT_EQ(StepDivisor(kPointsFullScale), 257);
    EXPECT_EQ(StepDivisor(kForceLimits[0]), 963);
    EXPECT_EQ(StepDivisor(kForceLimits[1]), 642);
    EXPECT_EQ(StepDivisor(kForceLimits[2]), 481);
    EXPECT_EQ(kForceLimits[kDefaultLoadcellType], 136);
}

// `other` is Max for a bottom field and Min for a top or force field.
TEST(CalibrationMath, PointStepSetsItsEndAndTheCentreBetween) {
    struct Case {
        const char* what;
        int point;
        bool up;
        PointEnd end;
        int limit;
        int other;
        // In order: the new field value, the raw bound it stands for, and the centre between that
        // bound and `other`.
        PointStep result;
    };
    // Bottom 10 up gives 11, so Min is 11 * 257 = 2827 and the centre 2827 + (65535 - 2827) / 2 =
    // 34181. A top field counts down from the upper end: 6 gives 65535 - 6 * 257 = 63993. Force
    // uses its cell's divisor, so 101 at a limit of 136 gives 101 * 481 = 48581. Full force stays
    // a little under 65535, as 68 * 963 = 65484, because the divisor lost its remainder.
    const Case cases[] = {
        {"bottom 10 up", 10, true, PointEnd::Bottom, 255, 65535, {11, 2827, 34181}},
        {"top 5 up", 5, true, PointEnd::Top, 255, 2570, {6, 63993, 33281}},
        {"bottom 1 down", 1, false, PointEnd::Bottom, 255, 64764, {0, 0, 32382}},
        {"bottom 254 up", 254, true, PointEnd::Bottom, 255, 60000, {255, 65535, 62768}},
        {"top 254 up", 254, true, PointEnd::Top, 255, 771, {255, 0, 386}},
        {"top 1 down", 1, false, PointEnd::Top, 255, 1000, {0, 65535, 33267}},
        {"negative loaded bottom up", -1, true, PointEnd::Bottom, 255, 65535, {0, 0, 32767}},
        {"typed above the top, down",
         300,
         false,
         PointEnd::Bottom,
         255,
         65535,
         {255, 65535, 65535}},
        // Halving drops toward zero: -257 / 2 is -128, not -129.
        {"top below min", 0, true, PointEnd::Top, 255, 65535, {1, 65278, 65407}},
        // The centre is kept to 16 bits.
        {"centre below zero", 0, true, PointEnd::Bottom, 255, -1000, {1, 257, 65165}},
        {"force 100 up, 200 kg", 100, true, PointEnd::Force, 136, 0, {101, 48581, 24290}},
        {"force 100 up, 150 kg", 100, true, PointEnd::Force, 102, 0, {101, 64842, 32421}},
        {"force 50 up, 100 kg", 50, true, PointEnd::Force, 68, 0, {51, 49113, 24556}},
        {"force 67 up to the limit", 67, true, PointEnd::Force, 68, 0, {68, 65484, 32742}},
        {"force 136 down", 136, false, PointEnd::Force, 136, 0, {135, 64935, 32467}},
        {"force 1 down", 1, false, PointEnd::Force, 136, 514, {0, 0, 257}},
        {"force above a 100 kg cell, down", 100, false, PointEnd::Force, 68, 0, {68, 65484, 32742}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const auto step = StepPoint(test.point, test.up, test.end, test.limit, test.other);
        // Stops the test before the result is read, as an empty optional must not be dereferenced.
        // Every row in this table expects a step; the rows without one are in the next test.
        ASSERT_TRUE(step.has_value());
        EXPECT_EQ(step->field, test.result.field);
        EXPECT_EQ(step->bound, test.result.bound);
        EXPECT_EQ(step->center, test.result.center);
    }
}

// One click past an end must not leave a pedal that games read as pressed or dead: the field
// and the device stay as they are.
TEST(CalibrationMath, PointStepPastAnEndIsNoStep) {
    struct Case {
        const char* what;
        int point;
        bool up;
        PointEnd end;
        int limit;
    };
    // Values already beyond an end count as being at it when the step leads further out: 300 up
    // and -1 down give nothing. In the table above the opposite directions bring the same values
    // back to 255 and 0.
    const Case cases[] = {
        {"bottom 0 down", 0, false, PointEnd::Bottom, 255},
        {"bottom 255 up", 255, true, PointEnd::Bottom, 255},
        {"top 0 down", 0, false, PointEnd::Top, 255},
        {"top 255 up", 255, true, PointEnd::Top, 255},
        {"negative loaded bottom down", -1, false, PointEnd::Bottom, 255},
        {"typed above the top, up", 300, true, PointEnd::Bottom, 255},
        {"force 136 up, 200 kg", 136, true, PointEnd::Force, 136},
        {"force 102 up, 150 kg", 102, true, PointEnd::Force, 102},
        {"force 68 up, 100 kg", 68, true, PointEnd::Force, 68},
        {"force above a 100 kg cell, up", 100, true, PointEnd::Force, 68},
        {"force 0 down", 0, false, PointEnd::Force, 136},
        {"extremes", INT_MIN, false, PointEnd::Top, 255},
        {"extremes up", INT_MAX, true, PointEnd::Force, 136},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // `other` can be any number here, since without a step no centre is worked out.
        EXPECT_EQ(StepPoint(test.point, test.up, test.end, test.limit, 1234), std::nullopt);
    }
}

// Bottom is raw / 257, top is 255 minus that quotient, and force is raw / 481 for the default
// cell. Division drops toward zero, so -256 gives 0 and not -1. Results are not held to the
// field's range: 70000 gives bottom 272, top 255 - 272 = -17 and force 145.
TEST(CalibrationMath, DerivedFieldsDropTheRemainderTowardZero) {
    struct Case {
        int raw;
        int bottom;
        int top;
        int force;
    };
    const Case cases[] = {
        {0, 0, 255, 0},       {256, 0, 255, 0},     {257, 1, 254, 0},
        {480, 1, 254, 0},     {481, 1, 254, 1},     {100 * 481 + 50, 187, 68, 100},
        {64250, 250, 5, 133}, {65535, 255, 0, 136}, {-256, 0, 255, 0},
        {-300, -1, 256, 0},   {-481, -1, 256, -1},  {70000, 272, -17, 145},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.raw);
        EXPECT_EQ(BottomPoints(test.raw), test.bottom);
        EXPECT_EQ(TopPoints(test.raw), test.top);
        EXPECT_EQ(BrakingForce(test.raw, kDefaultLoadcellType), test.force);
    }
}

// Two patterns count as unset in these rows: a centre of 65535 with any of the minimums tried, and
// a minimum of exactly 0 with a centre of exactly 32767. One unit off in either number of the
// second pattern is enough to count as calibrated.
TEST(CalibrationMath, UnsetCalibrationIsRecognised) {
    struct Case {
        int min;
        int center;
        bool unset;
    };
    const Case cases[] = {
        {0, 32767, true},  {0, 65535, true},      {500, 65535, true}, {0, 32768, false},
        {1, 32767, false}, {-1, 32767, false},    {0, 0, false},      {65535, 65534, false},
        {0, 32766, false}, {-65535, 65535, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << test.min << " " << test.center);
        EXPECT_EQ(LooksUncalibrated(test.min, test.center), test.unset);
    }
}

// Rest and push samples move two points inward, wrapping at the ends of the range.
TEST(CalibrationMath, CapturesKeepAMarginOfTwoPoints) {
    struct Case {
        int sample;
        std::uint16_t rest;
        std::uint16_t push;
    };
    // A rest sample gains 514 and a push sample loses 514, both kept to 16 bits. Rest at 65022
    // gives 65536, which wraps to 0, and push at 513 gives -1, which wraps to 65535. The rows on
    // both sides of 514 and 65022 fix where the wrap begins.
    const Case cases[] = {
        {0, 514, 65022},   {514, 1028, 0},      {513, 1027, 65535},    {65021, 65535, 64507},
        {65022, 0, 64508}, {65535, 513, 65021}, {30000, 30514, 29486},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.sample);
        EXPECT_EQ(CaptureRest(test.sample), test.rest);
        EXPECT_EQ(CapturePush(test.sample), test.push);
    }
    // Two points of 257 raw units each; the table above is worked out with this margin, so the two
    // must change together.
    EXPECT_EQ(kCaptureMargin, 514);
}

// The centre is min + (max - min) / 2, not half the sum, and the two differ when min is the
// larger. For 11 and 10 half the sum would be 10, while this gives 11 + 0. The difference must be
// signed: 60000 and 1000 give 60000 - 29500 = 30500.
TEST(CalibrationMath, CentreOfACaptureHalvesTheSignedDifference) {
    struct Case {
        std::uint16_t min;
        std::uint16_t max;
        std::uint16_t center;
    };
    const Case cases[] = {
        {514, 65021, 32767}, // rest at 0, push at 65535
        {10, 11, 10},
        {11, 10, 11},         // -1 / 2 is 0
        {60000, 1000, 30500}, // min above max: the centre lies between them
        {513, 65021, 32767},  // a wrapped rest capture
        {1000, 65022, 33011}, // a wrapped push capture
        {0, 0, 0},
        {65535, 65535, 65535},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << test.min << " " << test.max);
        EXPECT_EQ(CenterOf(test.min, test.max), test.center);
    }
}

} // namespace

// Max counted in each load cell's steps, and at most the cell's limit when a cell is chosen.
TEST(CalibrationMath, BrakingForceFollowsTheLoadcell) {
    struct Case {
        int max;
        int type;
        int force;
        // Equals `force` unless that is over the cell's limit. The lower side is not limited, so
        // -963 on type 0 stays -1.
        int chosen;
    };
    // One Max reads as a different force on each cell: 48581 is 50 on type 0 (963 units a step),
    // 75 on type 1 (642) and 101 on type 2 (481). The pairs 962 and 963, and 641 and 642, sit on
    // either side of the first whole step. 70000 on type 0 counts 72 steps, and choosing the cell
    // brings that down to 68.
    const Case cases[] = {
        {48581, 2, 101, 101}, {48581, 0, 50, 50},   {48581, 1, 75, 75},   {63888, 0, 66, 66},
        {63888, 2, 132, 132}, {65535, 0, 68, 68},   {65535, 1, 102, 102}, {65535, 2, 136, 136},
        {962, 0, 0, 0},       {963, 0, 1, 1},       {641, 1, 0, 0},       {642, 1, 1, 1},
        {70000, 0, 72, 68},   {70000, 1, 109, 102}, {70000, 2, 145, 136}, {-963, 0, -1, -1},
        {0, 1, 0, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << test.max << " on type " << test.type);
        EXPECT_EQ(BrakingForce(test.max, test.type), test.force);
        EXPECT_EQ(ChosenCellForce(test.max, test.type), test.chosen);
    }
}

TEST(CalibrationMath, SharesRoundToATenthOfAPercent) {
    struct Case {
        long part;
        long whole;
        const char* text;
    };
    // 1 of 2000 is exactly 0.05 percent and rounds up to 0.1, while 1 of 2001 falls just short and
    // gives 0.0. Shares outside 0 to 100 are shown as they are: 272 of 255 gives 106.7 and -1 of
    // 255 gives -0.4.
    const Case cases[] = {
        {7, 255, "2.7 %"},
        {0, 255, "0.0 %"},
        {255, 255, "100.0 %"},
        {100, 136, "73.5 %"},
        {1, 2000, "0.1 %"},
        {1, 2001, "0.0 %"},
        {32768, 65535, "50.0 %"},
        {65535, 65535, "100.0 %"},
        {-1, 255, "-0.4 %"},
        {272, 255, "106.7 %"},
        {1, 0, ""},
        {5, -3, ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << test.part << " of " << test.whole);
        EXPECT_EQ(ShareText(test.part, test.whole), test.text);
    }
}
