/*
 * Turns raw pedal counts into output percentages under a calibration, by two rules: the one
 * DirectInput cooks by, with a centre, and the straight one between the two limits. Each rule is a
 * function of one count, which Corners samples at the calibration's counts to build the line.
 * LinesDiffer compares the two rules at those corners, and ReadingOf applies the DirectInput rule
 * forwards or backwards to a polled position. Nothing here keeps state between calls.
 */
#include "ui/ResponseMath.h"

#include "device/dinput/AxisRange.h"
#include "device/dinput/PedalAxes.h"
#include "ui/GamesMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace response {

namespace {

constexpr std::int64_t kCookedMax = axis_range::kMax; // 65535

double Percent(std::int64_t cooked) {
    return 100.0 * static_cast<double>(cooked) / static_cast<double>(kCookedMax);
}

// The cooked count 0..65535 for `raw`, as DirectInput cooks it.
std::int64_t Cooked(std::int64_t raw, const pedal_set::AxisCalibration& calibration) {
    DIPROPCAL property{};
    property.lMin = calibration.min;
    property.lCenter = calibration.center;
    property.lMax = calibration.max;
    // LONG can be narrower than the 64-bit count, so an out-of-range count is held at the nearest
    // limit instead of changing value in the cast.
    const auto sensor = static_cast<LONG>(std::clamp<std::int64_t>(
        raw, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()));
    return CookAxisValue(sensor, property);
}

// Corners at the given counts, in order of count, each once, within the range of counts.
std::vector<LinePoint> Corners(std::vector<std::int64_t> counts,
                               double (*output)(std::int64_t, const pedal_set::AxisCalibration&),
                               const pedal_set::AxisCalibration& calibration) {
    counts.push_back(axis_range::kMin);
    counts.push_back(axis_range::kMax);
    // Clamping comes before the output is worked out, so a limit outside the range yields a corner
    // at the edge with the edge's own output.
    for (std::int64_t& count : counts)
        count = std::clamp<std::int64_t>(count, axis_range::kMin, axis_range::kMax);
    std::sort(counts.begin(), counts.end());
    // unique drops only neighbouring equals, hence the sort first: 0, 32768, 65535 with both ends
    // added again leaves three corners.
    counts.erase(std::unique(counts.begin(), counts.end()), counts.end());
    std::vector<LinePoint> line;
    line.reserve(counts.size());
    for (const std::int64_t count : counts)
        line.push_back({static_cast<double>(count), output(count, calibration)});
    return line;
}

} // namespace

double DirectInputOutput(std::int64_t raw, const pedal_set::AxisCalibration& calibration) {
    return Percent(Cooked(raw, calibration));
}

std::vector<LinePoint> DirectInputLine(const pedal_set::AxisCalibration& calibration) {
    const std::int64_t low = std::min(calibration.min, calibration.max);
    const std::int64_t high = std::max(calibration.min, calibration.max);
    // std::clamp needs its bounds in order, so a reversed calibration is sorted first. A centre
    // outside them lands on an end, and Corners merges the two.
    const std::int64_t center = std::clamp<std::int64_t>(calibration.center, low, high);
    return Corners({low, center, high}, &DirectInputOutput, calibration);
}

double KernelOutput(std::int64_t raw, const pedal_set::AxisCalibration& calibration) {
    const double low = calibration.min;
    const double high = calibration.max;
    // Equal limits would divide by zero below; the count they meet at reads 50.
    if (low == high)
        return raw < calibration.min ? 0.0 : raw > calibration.max ? 100.0 : 50.0;
    // With Min above Max both differences change sign, so Min still gives 0: limits 60000 and
    // 10000 put 35000 at -25000 / -50000, or 50 %.
    const double share = (static_cast<double>(raw) - low) / (high - low);
    return 100.0 * std::clamp(share, 0.0, 1.0);
}

std::vector<LinePoint> KernelLine(const pedal_set::AxisCalibration& calibration) {
    return Corners({calibration.min, calibration.max}, &KernelOutput, calibration);
}

// Both lines are straight between their corners: they differ most at a corner of either.
bool LinesDiffer(const pedal_set::AxisCalibration& calibration, double tolerance) {
    // With limits 0 and 65535 and the centre at 16384, the kernel line reads about 25 % at the
    // centre, where DirectInput's reads about 50 %, so that corner decides.
    std::vector<LinePoint> corners = DirectInputLine(calibration);
    const std::vector<LinePoint> kernel = KernelLine(calibration);
    corners.insert(corners.end(), kernel.begin(), kernel.end());
    for (const LinePoint& corner : corners) {
        const auto raw = static_cast<std::int64_t>(corner.raw);
        if (std::abs(DirectInputOutput(raw, calibration) - KernelOutput(raw, calibration)) >
            tolerance)
            return true;
    }
    return false;
}

Reading ReadingOf(std::int32_t position, bool rawMode,
                  const pedal_set::AxisCalibration& calibration) {
    if (rawMode)
        return {position, DirectInputOutput(position, calibration)};
    // A cooked position outside 0..65535 counts as the nearer end for both results; 13107 reads as
    // 20 %.
    const std::int64_t cooked = std::clamp<std::int64_t>(position, 0, kCookedMax);
    return {games::RawFromCooked(cooked, calibration.min, calibration.center, calibration.max),
            Percent(cooked)};
}

} // namespace response
