// The counts a pedal axis reports, and the calibration that spans all of them: what a reset
// restores and what a set that was never calibrated holds.
#pragma once

namespace axis_range {

constexpr int kMin = 0;
constexpr int kCenter = 32767;
constexpr int kMax = 65535;

} // namespace axis_range
