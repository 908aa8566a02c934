// Response curves: the presets through their points, every curve rising without overshoot over
// every count, Invert, and the points a curve cannot have.
#include "device/ResponseCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using response_curve::Curve;
using response_curve::Point;
using response_curve::Preset;

const Preset kPresets[] = {Preset::Linear, Preset::Progressive, Preset::StrongProgressive,
                           Preset::SCurve, Preset::Regressive};

TEST(ResponseCurve, PresetsPassThroughTheirShapesPoints) {
    struct Case {
        Preset preset;
        double travel;
        double output;
    };
    const Case cases[] = {
        {Preset::Linear, 0.0, 0.0},          {Preset::Linear, 0.3, 0.3},
        {Preset::Linear, 1.0, 1.0},          {Preset::Progressive, 0.5, 0.25},
        {Preset::Progressive, 0.25, 0.0625}, {Preset::StrongProgressive, 0.5, 0.125},
        {Preset::SCurve, 0.25, 0.15625},     {Preset::SCurve, 0.5, 0.5},
        {Preset::Regressive, 0.25, 0.5},     {Preset::Regressive, 1.0, 1.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(response_curve::Evaluate(response_curve::PresetPoints(c.preset), c.travel),
                    c.output, 1e-12)
            << response_curve::NameOf(c.preset) << " at " << c.travel;
    // Between its points a preset stays near its shape.
    EXPECT_NEAR(response_curve::Evaluate(response_curve::PresetPoints(Preset::Progressive), 0.6),
                0.36, 0.005);
}

// The points a user drags may make steep steps and flats: no count gives less than the one
// before it, none leaves 0..65535, and the ends stay the ends.
TEST(ResponseCurve, EveryCurveRisesOverEveryCountWithoutOvershoot) {
    std::vector<Curve> curves;
    for (const Preset preset : kPresets)
        curves.push_back(response_curve::Of(preset));
    curves.push_back({Preset::Custom, {{0, 0}, {0.1, 0.9}, {0.2, 0.9}, {1, 1}}, false});
    curves.push_back({Preset::Custom, {{0, 0.2}, {0.5, 0.2}, {0.51, 0.8}, {1, 0.8}}, false});
    for (const Curve& curve : curves) {
        ASSERT_FALSE(response_curve::Invalid(curve.points));
        std::int32_t previous = response_curve::Shape(0, curve);
        EXPECT_EQ(previous, std::lround(curve.points.front().out * 65535));
        for (std::int32_t count = 1; count <= 65535; ++count) {
            const std::int32_t shaped = response_curve::Shape(count, curve);
            ASSERT_GE(shaped, previous) << "count " << count;
            ASSERT_LE(shaped, 65535);
            previous = shaped;
        }
        EXPECT_EQ(previous, std::lround(curve.points.back().out * 65535));
    }
    // A flat between two points stays flat: the curve does not bulge over it.
    const std::vector<Point> flat{{0, 0}, {0.1, 0.9}, {0.2, 0.9}, {1, 1}};
    for (double travel = 0.1; travel <= 0.2; travel += 0.01)
        EXPECT_NEAR(response_curve::Evaluate(flat, travel), 0.9, 1e-12) << travel;
}

TEST(ResponseCurve, InvertTurnsTheOutputOver) {
    const Curve linear = response_curve::Of(Preset::Linear, true);
    EXPECT_EQ(response_curve::Shape(0, linear), 65535);
    EXPECT_EQ(response_curve::Shape(65535, linear), 0);
    EXPECT_EQ(response_curve::Shape(16384, linear), 65535 - 16384);
    const Curve progressive = response_curve::Of(Preset::Progressive, true);
    EXPECT_EQ(response_curve::Shape(32768, progressive),
              65535 - response_curve::Shape(32768, response_curve::Of(Preset::Progressive)));
    // Counts beyond the range are held within it.
    EXPECT_EQ(response_curve::Shape(-50, response_curve::Of(Preset::Linear)), 0);
    EXPECT_EQ(response_curve::Shape(70000, response_curve::Of(Preset::Linear)), 65535);
}

TEST(ResponseCurve, TellsWhyPointsCannotBeACurve) {
    struct Case {
        std::vector<Point> points;
        const char* why; // nullptr: a curve
    };
    const Case cases[] = {
        {{{0, 0}, {1, 1}}, nullptr},
        {{{0, 0.1}, {0.5, 0.5}, {1, 0.9}}, nullptr},
        {{{0, 0}}, "a curve has 2 to 9 points"},
        {std::vector<Point>(10, Point{0.5, 0.5}), "a curve has 2 to 9 points"},
        {{{0, 0}, {0.5, 1.2}, {1, 1}}, "every point lies within 0 to 100 %"},
        {{{0, 0}, {0.5, NAN}, {1, 1}}, "every point lies within 0 to 100 %"},
        {{{0.1, 0}, {1, 1}}, "the first point is at the start of travel and the last at its end"},
        {{{0, 0}, {0.9, 1}}, "the first point is at the start of travel and the last at its end"},
        {{{0, 0}, {0.5, 0.4}, {0.5, 0.6}, {1, 1}},
         "each point lies further along the travel than the one before"},
        {{{0, 0}, {0.5, 0.6}, {0.7, 0.4}, {1, 1}}, "more travel never gives less output"},
    };
    for (const Case& c : cases) {
        const auto why = response_curve::Invalid(c.points);
        if (c.why == nullptr)
            EXPECT_FALSE(why) << *why;
        else
            EXPECT_EQ(why.value_or("a curve"), c.why);
    }
    // An invalid curve passes the count on as it is.
    const Curve broken{Preset::Custom, {{0, 0}, {0.7, 0.6}, {0.5, 0.4}, {1, 1}}, false};
    EXPECT_EQ(response_curve::Shape(12345, broken), 12345);
}

} // namespace
