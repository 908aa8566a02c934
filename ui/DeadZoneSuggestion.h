// The dead zone suggested for an end of travel from how far the pedal's counts spread there (at
// rest, or at the top of a full press): the spread in points, rounded up, plus one point of
// margin, so that the noise never moves the output off its end.
#pragma once

#include "ui/CalibrationMath.h"

#include <algorithm>

namespace calibration {

constexpr int kDeadZoneMarginPoints = 1;

constexpr int SuggestedDeadZonePoints(int peakToPeak) {
    const int spread = std::max(peakToPeak, 0);
    const int points = (spread + kCountsPerPoint - 1) / kCountsPerPoint + kDeadZoneMarginPoints;
    return std::min(points, kPointsFullScale);
}

} // namespace calibration
