#include "device/dinput/PedalAxes.h"

#include <algorithm>
#include <cstdint>

namespace {

// `offset` of `width` scaled onto 0..span, rounded to nearest; 0 <= offset < width.
std::int64_t scale(std::int64_t offset, std::int64_t width, std::int64_t span) {
    return (offset * span + width / 2) / width;
}

} // namespace

LONG CookAxisValue(LONG sensor, const DIPROPCAL& calibration) {
    std::int64_t value = sensor;
    std::int64_t low = calibration.lMin;
    std::int64_t center = calibration.lCenter;
    std::int64_t high = calibration.lMax;
    if (low > high) {
        // A reversed calibration: mirror everything so that lMin is still the low end.
        value = -value;
        low = -low;
        center = -center;
        high = -high;
    }
    center = std::clamp(center, low, high);

    if (low == high)
        return value < low ? 0 : value > high ? kCookedAxisMax : kCookedAxisCenter;
    if (value <= low)
        return 0;
    if (value >= high)
        return kCookedAxisMax;
    // low < value < high, so whichever segment holds the value has a width.
    if (value < center)
        return static_cast<LONG>(scale(value - low, center - low, kCookedAxisCenter));
    return kCookedAxisCenter + static_cast<LONG>(scale(value - center, high - center,
                                                       kCookedAxisMax - kCookedAxisCenter));
}
