/*
 * Turns three raw sensor counts into the shaped set's axis values. Shape cooks each count with its
 * own axis's calibration, and AtRest starts from cooked zeros instead; both end in the same layout
 * step, which applies the curves and reorders the pedals.
 */
#include "device/PedalShaping.h"

#include "device/dinput/PedalAxes.h"

namespace pedal_shaping {

namespace {

// The shaped set's values for each pedal's cooked count, in axis order.
Values lay(const std::array<std::int32_t, pedal_set::kAxisCount>& cooked,
           const Settings& settings) {
    std::array<std::int32_t, pedal_set::kAxisCount> shaped{};
    for (std::size_t axis = 0; axis < shaped.size(); ++axis)
        shaped[axis] = response_curve::Shape(cooked[axis], settings.curves[axis]);
    Values values;
    values.axes[kThrottleOut] = shaped[pedal_set::kThrottleAxis];
    values.axes[kBrakeOut] = shaped[pedal_set::kBrakeAxis];
    values.axes[kClutchOut] = shaped[pedal_set::kClutchAxis];
    values.combined = settings.combined;
    // Made from the shaped values, so the curves and Invert act on the combined axis too.
    values.axes[kCombinedOut] =
        settings.combined ? Combined(values.axes[kThrottleOut], values.axes[kBrakeOut]) : 0;
    return values;
}

} // namespace

std::int32_t Combined(std::int32_t throttle, std::int32_t brake) {
    // For inputs of 0 to 65535 the sum stays within 1 to 131071, so the division never meets a
    // negative: full brake alone gives 1 / 2 = 0.
    return (kAxisMax + throttle - brake + 1) / 2;
}

Values Shape(const Sensors& sensors, const pedal_set::SetCalibration& calibration,
             const Settings& settings) {
    std::array<std::int32_t, pedal_set::kAxisCount> cooked{};
    for (std::size_t axis = 0; axis < cooked.size(); ++axis) {
        DIPROPCAL property{};
        property.lMin = calibration[axis].min;
        property.lCenter = calibration[axis].center;
        property.lMax = calibration[axis].max;
        cooked[axis] = CookAxisValue(sensors[axis], property);
    }
    return lay(cooked, settings);
}

Values AtRest(const Settings& settings) {
    // Zero is already a cooked count, so no calibration is needed; an inverted linear pedal rests
    // at 65535.
    return lay({}, settings);
}

} // namespace pedal_shaping
