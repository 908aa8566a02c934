// The response lines a chart draws: DirectInput's two pieces against the device layer's own
// cooking of the same calibration, count for count, and the kernel's straight line games on Linux
// read.
#include "ui/ResponseMath.h"
#include "device/dinput/PedalAxes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using pedal_set::AxisCalibration;
using response::LinePoint;

const AxisCalibration kCalibrations[] = {
    {0, 32767, 65535},     // reset: the whole range
    {2314, 33000, 63888},  // after the wizard
    {5001, 9000, 60000},   // centre far below the middle
    {100, 100, 200},       // centre at Min: the first piece has no width
    {40000, 30000, 10000}, // reversed
    {3000, 70000, 2000},   // reversed, centre beyond the range
    {700, 700, 700},       // limits that meet
};

TEST(ResponseMath, DirectInputOutputIsTheCookedCountAsPercent) {
    for (const AxisCalibration& calibration : kCalibrations) {
        DIPROPCAL property{};
        property.lMin = calibration.min;
        property.lCenter = calibration.center;
        property.lMax = calibration.max;
        for (std::int64_t raw = -1000; raw <= 66535; raw += 37) {
            const double expected =
                100.0 * CookAxisValue(static_cast<LONG>(raw), property) / 65535.0;
            ASSERT_DOUBLE_EQ(response::DirectInputOutput(raw, calibration), expected)
                << "raw " << raw << " under " << calibration.min << "/" << calibration.center << "/"
                << calibration.max;
        }
    }
}

TEST(ResponseMath, LinesRunThroughTheirCorners) {
    struct Case {
        const char* what;
        AxisCalibration calibration;
        std::vector<LinePoint> directInput;
        std::vector<LinePoint> kernel;
    };
    const double half = 100.0 * 32767 / 65535;
    const Case cases[] = {
        {"whole range",
         {0, 32767, 65535},
         {{0, 0}, {32767, half}, {65535, 100}},
         {{0, 0}, {65535, 100}}},
        {"dead zones and a low centre",
         {5001, 9000, 60000},
         {{0, 0}, {5001, 0}, {9000, half}, {60000, 100}, {65535, 100}},
         {{0, 0}, {5001, 0}, {60000, 100}, {65535, 100}}},
        {"reversed",
         {40000, 25000, 10000},
         {{0, 100}, {10000, 100}, {25000, half}, {40000, 0}, {65535, 0}},
         {{0, 100}, {10000, 100}, {40000, 0}, {65535, 0}}},
        {"limits beyond the counts",
         {-300, 32767, 70000},
         {{0, response::DirectInputOutput(0, {-300, 32767, 70000})},
          {32767, half},
          {65535, response::DirectInputOutput(65535, {-300, 32767, 70000})}},
         {{0, 100.0 * 300 / 70300}, {65535, 100.0 * 65835 / 70300}}},
    };
    for (const Case& c : cases) {
        const auto directInput = response::DirectInputLine(c.calibration);
        const auto kernel = response::KernelLine(c.calibration);
        ASSERT_EQ(directInput.size(), c.directInput.size()) << c.what;
        for (std::size_t i = 0; i < directInput.size(); ++i) {
            EXPECT_DOUBLE_EQ(directInput[i].raw, c.directInput[i].raw) << c.what << " " << i;
            EXPECT_NEAR(directInput[i].output, c.directInput[i].output, 1e-9) << c.what << " " << i;
        }
        ASSERT_EQ(kernel.size(), c.kernel.size()) << c.what;
        for (std::size_t i = 0; i < kernel.size(); ++i) {
            EXPECT_DOUBLE_EQ(kernel[i].raw, c.kernel[i].raw) << c.what << " " << i;
            EXPECT_NEAR(kernel[i].output, c.kernel[i].output, 1e-9) << c.what << " " << i;
        }
    }
}

TEST(ResponseMath, KernelLineIsStraightBetweenTheLimitsAndIgnoresTheCentre) {
    const AxisCalibration calibration{1000, 2000, 3000};
    EXPECT_DOUBLE_EQ(response::KernelOutput(999, calibration), 0.0);
    EXPECT_DOUBLE_EQ(response::KernelOutput(1500, calibration), 25.0);
    EXPECT_DOUBLE_EQ(response::KernelOutput(2000, calibration), 50.0);
    EXPECT_DOUBLE_EQ(response::KernelOutput(3001, calibration), 100.0);
    EXPECT_DOUBLE_EQ(response::KernelOutput(1500, {1000, 1200, 3000}), 25.0);
    EXPECT_DOUBLE_EQ(response::KernelOutput(2000, {3000, 2000, 1000}), 50.0);
    EXPECT_DOUBLE_EQ(response::KernelOutput(2500, {3000, 2000, 1000}), 25.0);
}

TEST(ResponseMath, LinesDifferOnlyWhenTheCentreLeavesTheMiddle) {
    struct Case {
        AxisCalibration calibration;
        bool differ = false;
    };
    // The second is the wizard's: its centre halved from the ends.
    const Case cases[] = {
        {{0, 32767, 65535}, false},    {{2314, 33101, 63888}, false},
        {{1000, 2000, 3000}, false},   {{1000, 2100, 3000}, true},
        {{5001, 9000, 60000}, true},   {{40000, 25000, 10000}, false},
        {{40000, 30000, 10000}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(response::LinesDiffer(c.calibration), c.differ)
            << c.calibration.min << "/" << c.calibration.center << "/" << c.calibration.max;
}

} // namespace

namespace {

// A cooked position stands for its output and the raw count that cooks to it; a raw one for
// itself and what the calibration makes of it.
TEST(ResponseMath, APolledPositionsRawCountAndOutput) {
    const pedal_set::AxisCalibration calibration{8000, 32000, 56000};
    struct Case {
        std::int32_t position;
        bool rawMode;
        std::int64_t raw;
        double output;
    };
    const Case cases[] = {
        {20000, true, 20000, 100.0 * 16384 / 65535}, // half of Min..Center: cooked 16384
        {3000, true, 3000, 0.0},
        {16384, false, 20000, 100.0 * 16384 / 65535},
        {0, false, 8000, 0.0}, // the dead zones cook to the ends: the live travel's ends
        {65535, false, 56000, 100.0},
        {-20, false, 8000, 0.0},
    };
    for (const Case& c : cases) {
        const response::Reading reading = response::ReadingOf(c.position, c.rawMode, calibration);
        EXPECT_NEAR(static_cast<double>(reading.raw), static_cast<double>(c.raw), 1.0)
            << c.position << (c.rawMode ? " raw" : " cooked");
        EXPECT_NEAR(reading.output, c.output, 1e-9) << c.position;
    }
}

} // namespace
