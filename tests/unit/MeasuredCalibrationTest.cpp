// A pedal's new calibration from its measured rest and press: the ends moved in by the suggested
// dead zones or by the two-point margins, the centre halfway, and the checks that keep an unusable
// calibration from being written.
#include "ui/MeasuredCalibration.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* what = nullptr;
    calibration::Measured measured;
    bool useSuggested = false;
    int bottomPoints = 0;
    int topPoints = 0;
    long long min = 0;
    long long max = 0;
    bool sane = false;
    pedal_set::AxisCalibration axis;
};

const Case kCases[] = {
    // 400 counts of noise at rest round up to 2 points, plus one; a steady top needs only one.
    {"suggested", {1000, 400, 60000, 0}, true, 3, 1, 1771, 59743, true, {1771, 30757, 59743}},
    {"margins", {1000, 400, 60000, 0}, false, 3, 1, 1514, 59486, true, {1514, 30500, 59486}},
    // A spread of exactly one point is one point, plus one.
    {"spread of a point", {0, 257, 65535, 258}, true, 2, 3, 514, 64764, true, {514, 32639, 64764}},
    {"whole range", {0, 0, 65535, 0}, false, 1, 1, 514, 65021, true, {514, 32767, 65021}},
    // Max must lie above min: equal is no calibration.
    {"max equal to min", {300, 0, 1328, 0}, false, 1, 1, 814, 814, false, {}},
    {"barely moved, suggested", {300, 0, 1328, 0}, true, 1, 1, 557, 1071, true, {557, 814, 1071}},
    {"min past the top", {65300, 0, 65535, 0}, false, 1, 1, 65814, 65021, false, {}},
    {"max below the bottom", {0, 0, 100, 0}, false, 1, 1, 514, -414, false, {}},
    {"press below rest", {60000, 0, 1000, 0}, true, 1, 1, 60257, 743, false, {}},
};

TEST(MeasuredCalibration, EndsMoveInByTheDeadZonesOrTheMargins) {
    for (const Case& test : kCases) {
        SCOPED_TRACE(test.what);
        const calibration::Proposal proposal =
            calibration::ProposeCalibration(test.measured, test.useSuggested);
        EXPECT_EQ(proposal.bottomPoints, test.bottomPoints);
        EXPECT_EQ(proposal.topPoints, test.topPoints);
        EXPECT_EQ(proposal.min, test.min);
        EXPECT_EQ(proposal.max, test.max);
        EXPECT_EQ(proposal.sane, test.sane);
        EXPECT_EQ(proposal.axis, test.axis);
    }
}

} // namespace
