// The arithmetic behind the pedal set page: reading the fields' texts, the dead-zone, braking
// force and raw steps, and the wizard's captures. Plain functions, no toolkit.
#pragma once

#include "device/dinput/AxisRange.h"
#include "device/dinput/PedalSet.h"

#include <cstdint>
#include <optional>
#include <string>

namespace calibration {

// Calibration axis of each pedal on the device (its Rx, Ry and Rz axes).
using pedal_set::kBrakeAxis;
using pedal_set::kClutchAxis;
using pedal_set::kThrottleAxis;

constexpr int kFullScale = axis_range::kMax;
constexpr int kFullScaleCenter = axis_range::kCenter; // centre of an axis reset to its whole range
constexpr int kPointsFullScale = 255;
constexpr int kCountsPerPoint = kFullScale / kPointsFullScale; // 257
constexpr int kCaptureMargin = 2 * kCountsPerPoint;            // 514

// Load-cell types of the choice, by index: "100kg", "150kg", "200kg". The force limit is the
// force that the full range of counts stands for.
constexpr int kLoadcellTypes = 3;
constexpr int kForceLimits[kLoadcellTypes] = {68, 102, 136};
constexpr int kDefaultLoadcellType = 2;
// Counts per step of a field whose full scale is `limit` (257 for points, 481 for 136 kg).
constexpr int StepDivisor(int limit) {
    return kFullScale / limit;
}

// Leading white space, an optional sign and the decimal digits up to the first other character;
// text without digits reads as 0. Saturates at the range of int.
int IntegerRead(const std::string& text);
// A base-10 number at the start of the text (after white space); nothing when the text starts
// with no number or the number does not fit the 32-bit range of a device value.
std::optional<std::int32_t> LongRead(const std::string& text);

// A raw value one count up or down, never leaving 0..65535: nothing for a "-" at or below 0 or a
// "+" at or above 65535 (the field and the device stay as they are), and a value beyond an end
// stepped toward the range lands on that end.
std::optional<std::uint16_t> StepRaw(int value, bool up);

struct PointStep {
    int field;            // the new text of the point or force field
    std::uint16_t bound;  // the raw value it sets (Min for bottom fields, Max otherwise)
    std::uint16_t center; // the pedal's new centre
};

enum class PointEnd { Bottom, Top, Force };

// A dead-zone or braking-force field one step up or down within 0..`limit` (255 for the dead
// zones, the load cell's force limit for the braking force): nothing for a "-" at or below 0 or a
// "+" at or above the limit, and a value beyond an end stepped toward the range lands on that
// end. `otherEnd` is the raw value at the other end of travel (Max for a bottom field, Min
// otherwise), from which the centre is halved.
std::optional<PointStep> StepPoint(int point, bool up, PointEnd end, int limit, int otherEnd);

// The derived fields shown after loading a calibration.
int BottomPoints(int min);
int TopPoints(int max);
// The braking force Max stands for, in kilograms, under the load cell `loadcellType` (Max / its
// step divisor, the remainder dropped toward zero).
int BrakingForce(int max, int loadcellType);
// The braking force shown when a load cell is chosen: what Max stands for under it, at most the
// cell's limit.
int ChosenCellForce(int max, int loadcellType);

// `part` as a share of `whole` in percent with one decimal, rounded half away from zero:
// "2.7 %". An empty text for a `whole` of 0 or less.
std::string ShareText(long part, long whole);

// A pedal whose calibration looks unset, so the page offers the calibration wizard.
bool LooksUncalibrated(int min, int center);

// The wizard's captures from a slider sample: rest and full press, with a margin of two points.
std::uint16_t CaptureRest(int sample);
std::uint16_t CapturePush(int sample);
std::uint16_t CenterOf(std::uint16_t min, std::uint16_t max);
// Whether a full press lies clearly above the rest position: more than both capture margins
// above it, so that the captured max stays above the captured min.
bool MovedFarEnough(int restSample, int pushSample);

} // namespace calibration
