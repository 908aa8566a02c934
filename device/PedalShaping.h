// What a shaped pedal set reports: the real set's three sensor counts cooked by the set's
// calibration exactly as DirectInput cooks them, shaped by each pedal's response curve, laid out
// on the shaped set's axes. Plain arithmetic: no toolkit, no system.
#pragma once

#include "device/PedalShaper.h"
#include "device/dinput/PedalSet.h"

#include <array>
#include <cstdint>

namespace pedal_shaping {

// The shaped set's axes run 0..65535, as cooked counts do.
constexpr std::int32_t kAxisMin = 0;
constexpr std::int32_t kAxisMax = 65535;

// The shaped set's axes, in the order Values holds them, by the kernel's codes: ABS_X throttle,
// ABS_Y brake, ABS_Z clutch and, when combined is on, ABS_RX throttle up and brake down.
constexpr std::size_t kShapedAxisCount = 4;
constexpr std::array<unsigned, kShapedAxisCount> kShapedAxisCodes{{0x00, 0x01, 0x02, 0x03}};
constexpr std::size_t kThrottleOut = 0;
constexpr std::size_t kBrakeOut = 1;
constexpr std::size_t kClutchOut = 2;
constexpr std::size_t kCombinedOut = 3;

// The real set's sensors, in axis order (clutch, brake, throttle), as the kernel reports them.
using Sensors = std::array<std::int32_t, pedal_set::kAxisCount>;

struct Values {
    // By the shaped set's axes above; the combined axis means something only when `combined`.
    std::array<std::int32_t, kShapedAxisCount> axes{};
    bool combined = false;

    // How many axes the shaped set has: 3, or 4 with the combined axis.
    std::size_t Count() const { return combined ? kShapedAxisCount : kShapedAxisCount - 1; }
    bool operator==(const Values& other) const {
        return combined == other.combined && axes == other.axes;
    }
    bool operator!=(const Values& other) const { return !(*this == other); }
};

// The combined axis for shaped throttle and brake: (65535 + throttle - brake) / 2, halves
// rounded up, so that at rest (both 0) it reads 32768 and full throttle alone 65535.
std::int32_t Combined(std::int32_t throttle, std::int32_t brake);

// The shaped set's values for the real set's sensors.
Values Shape(const Sensors& sensors, const pedal_set::SetCalibration& calibration,
             const Settings& settings);

// What the shaped set reports while the real set is out: every pedal at rest (cooked 0), shaped
// by its curve as a resting pedal would be.
Values AtRest(const Settings& settings);

} // namespace pedal_shaping
