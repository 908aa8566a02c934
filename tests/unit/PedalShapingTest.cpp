// The shaped set's values: the real set's sensors cooked as DirectInput cooks them with the set's
// calibration, each pedal's curve, the shaped set's axis order and the combined axis.
#include "device/PedalShaping.h"

#include "device/dinput/PedalAxes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using pedal_set::SetCalibration;
using pedal_shaping::Settings;
using pedal_shaping::Values;
using response_curve::Preset;

DIPROPCAL PropertyOf(const pedal_set::AxisCalibration& axis) {
    DIPROPCAL property{};
    property.lMin = axis.min;
    property.lCenter = axis.center;
    property.lMax = axis.max;
    return property;
}

// A set whose three axes hold different calibrations, so that an axis shaped with another's
// calibration shows.
const SetCalibration kMixed{{{1000, 5000, 60000}, {20000, 20000, 40000}, {64000, 40000, 3000}}};
const SetCalibration kFull{{{0, 32767, 65535}, {0, 32767, 65535}, {0, 32767, 65535}}};

TEST(PedalShaping, LinearCurvesGiveDirectInputsCookedValuesOnTheShapedAxes) {
    struct Case {
        SetCalibration calibration;
        pedal_shaping::Sensors sensors{}; // clutch, brake, throttle
    };
    const Case cases[] = {
        {kFull, {0, 0, 0}},
        {kFull, {65535, 32767, 1}},
        {kMixed, {0, 0, 0}},
        {kMixed, {1000, 20000, 64000}},  // each at its minimum
        {kMixed, {60000, 40000, 3000}},  // each at its maximum
        {kMixed, {5000, 30000, 40000}},  // centres and between
        {kMixed, {3000, 19999, 50000}},  // below a centre, below a minimum
        {kMixed, {65535, 65535, 65535}}, // beyond every end
        {kMixed, {59999, 20001, 3001}},  // just inside the ends
        {{{{7, 7, 7}, {100, 0, 200}, {0, 65535, 65535}}}, {7, 150, 65534}}, // odd calibrations
    };
    for (const Case& c : cases) {
        const Values shaped = pedal_shaping::Shape(c.sensors, c.calibration, Settings{});
        const auto cooked = [&](int axis) {
            return CookAxisValue(c.sensors[static_cast<std::size_t>(axis)],
                                 PropertyOf(c.calibration[static_cast<std::size_t>(axis)]));
        };
        EXPECT_EQ(shaped.axes[pedal_shaping::kThrottleOut], cooked(pedal_set::kThrottleAxis))
            << c.sensors[2];
        EXPECT_EQ(shaped.axes[pedal_shaping::kBrakeOut], cooked(pedal_set::kBrakeAxis))
            << c.sensors[1];
        EXPECT_EQ(shaped.axes[pedal_shaping::kClutchOut], cooked(pedal_set::kClutchAxis))
            << c.sensors[0];
        EXPECT_FALSE(shaped.combined);
        EXPECT_EQ(shaped.Count(), 3U);
    }
}

// Each pedal goes through its own curve after cooking: every preset, inverted or not, on each
// pedal in turn while the others stay linear.
TEST(PedalShaping, EachPedalGoesThroughItsOwnCurveAfterCooking) {
    const Preset presets[] = {Preset::Linear, Preset::Progressive, Preset::StrongProgressive,
                              Preset::SCurve, Preset::Regressive};
    const pedal_shaping::Sensors positions[] = {
        {1000, 20000, 64000}, {2000, 25000, 50000}, {5000, 30000, 40000}, {30000, 39000, 10000}};
    const std::size_t outOf[pedal_set::kAxisCount] = {
        pedal_shaping::kClutchOut, pedal_shaping::kBrakeOut, pedal_shaping::kThrottleOut};
    for (std::size_t pedal = 0; pedal < pedal_set::kAxisCount; ++pedal)
        for (const Preset preset : presets)
            for (const bool invert : {false, true})
                for (const auto& sensors : positions) {
                    Settings settings;
                    settings.curves[pedal] = response_curve::Of(preset, invert);
                    const Values shaped = pedal_shaping::Shape(sensors, kMixed, settings);
                    for (std::size_t axis = 0; axis < pedal_set::kAxisCount; ++axis) {
                        const LONG cooked = CookAxisValue(sensors[axis], PropertyOf(kMixed[axis]));
                        const std::int32_t expected =
                            axis == pedal ? response_curve::Shape(cooked, settings.curves[axis])
                                          : cooked;
                        EXPECT_EQ(shaped.axes[outOf[axis]], expected)
                            << response_curve::NameOf(preset) << (invert ? " inverted" : "")
                            << " on axis " << pedal << ", axis " << axis << " at " << sensors[axis];
                    }
                }
}

// Known points of the presets through the whole path, so that a curve left out shows even where
// the curve's own arithmetic agreed with itself.
TEST(PedalShaping, PresetsReachTheShapedAxesAtTheirKnownPoints) {
    struct Case {
        Preset preset;
        bool invert;
        std::int32_t sensor; // the throttle's, over the full range
        std::int32_t shaped;
    };
    const Case cases[] = {
        {Preset::Linear, false, 0, 0},
        {Preset::Linear, true, 0, 65535},
        {Preset::Linear, true, 65535, 0},
        {Preset::Progressive, false, 32767, 16383}, // 0.5 travel (32767.5) -> 0.25
        {Preset::Progressive, true, 65535, 0},
        {Preset::StrongProgressive, false, 65535, 65535},
        {Preset::Regressive, false, 0, 0},
        {Preset::SCurve, false, 65535, 65535},
    };
    for (const Case& c : cases) {
        Settings settings;
        settings.curves[pedal_set::kThrottleAxis] = response_curve::Of(c.preset, c.invert);
        const Values shaped = pedal_shaping::Shape({0, 0, c.sensor}, kFull, settings);
        EXPECT_NEAR(shaped.axes[pedal_shaping::kThrottleOut], c.shaped, 1)
            << response_curve::NameOf(c.preset) << (c.invert ? " inverted" : "") << " at "
            << c.sensor;
    }
}

TEST(PedalShaping, CombinedAxisIsCentredAtRestThrottleUpBrakeDown) {
    struct Case {
        const char* what = nullptr;
        pedal_shaping::Sensors sensors{}; // clutch, brake, throttle over the full range
        std::int32_t combined = 0;
    };
    const Case cases[] = {
        {"at rest", {0, 0, 0}, 32768},
        {"full throttle", {0, 0, 65535}, 65535},
        {"full brake", {0, 65535, 0}, 0},
        {"both full", {0, 65535, 65535}, 32768},
        {"half throttle", {0, 0, 32767}, 49151},
        {"half brake", {0, 32767, 0}, 16384},
        {"clutch alone", {65535, 0, 0}, 32768},
        {"more throttle than brake", {0, 1000, 3001}, 33768},
    };
    Settings settings;
    settings.combined = true;
    for (const Case& c : cases) {
        const Values shaped = pedal_shaping::Shape(c.sensors, kFull, settings);
        EXPECT_TRUE(shaped.combined);
        EXPECT_EQ(shaped.Count(), 4U);
        EXPECT_EQ(shaped.axes[pedal_shaping::kCombinedOut], c.combined) << c.what;
        // The combined axis is the rounded mean of the throttle and the brake turned over.
        EXPECT_EQ(shaped.axes[pedal_shaping::kCombinedOut],
                  std::lround((65535.0 + shaped.axes[pedal_shaping::kThrottleOut] -
                               shaped.axes[pedal_shaping::kBrakeOut]) /
                              2.0))
            << c.what;
    }
}

// The combined axis takes the pedals after their curves, and calibrations apply first.
TEST(PedalShaping, CombinedAxisTakesThePedalsAfterCalibrationAndCurves) {
    Settings settings;
    settings.combined = true;
    settings.curves[pedal_set::kThrottleAxis] = response_curve::Of(Preset::Progressive);
    settings.curves[pedal_set::kBrakeAxis] = response_curve::Of(Preset::Linear, true);
    const pedal_shaping::Sensors sensors{0, 30000, 20000};
    const Values shaped = pedal_shaping::Shape(sensors, kMixed, settings);
    const std::int32_t throttle =
        response_curve::Shape(CookAxisValue(sensors[2], PropertyOf(kMixed[2])), settings.curves[2]);
    const std::int32_t brake =
        response_curve::Shape(CookAxisValue(sensors[1], PropertyOf(kMixed[1])), settings.curves[1]);
    EXPECT_EQ(shaped.axes[pedal_shaping::kCombinedOut], pedal_shaping::Combined(throttle, brake));
}

TEST(PedalShaping, AtRestIsEveryPedalUnpressedThroughItsCurve) {
    Settings settings;
    settings.combined = true;
    settings.curves[pedal_set::kClutchAxis] = response_curve::Of(Preset::SCurve, true);
    const Values rest = pedal_shaping::AtRest(settings);
    EXPECT_EQ(rest.axes[pedal_shaping::kThrottleOut], 0);
    EXPECT_EQ(rest.axes[pedal_shaping::kBrakeOut], 0);
    EXPECT_EQ(rest.axes[pedal_shaping::kClutchOut], 65535);
    EXPECT_EQ(rest.axes[pedal_shaping::kCombinedOut], 32768);
    // The same as the set's sensors at each minimum.
    EXPECT_EQ(rest, pedal_shaping::Shape({1000, 20000, 64000}, kMixed, settings));
}

} // namespace
