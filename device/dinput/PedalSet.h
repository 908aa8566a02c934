// What the program knows of the pedal sets, written once: the products' USB ids, the three
// axes (their names, where DirectInput and the kernel keep them, the hardware database's
// properties), and one axis's calibration. Plain constants and one record, for the device layer,
// the pages and the keeping program alike; neither DirectInput nor the toolkit is needed here.
#pragma once

// The ids come from the build's one list of them, which the udev rule, the hardware database
// entry and the metainfo take theirs from too.
#include "PedalSetIds.h"
#include "device/dinput/VidPid.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace pedal_set {

constexpr std::uint16_t kVendor = BRENVIK_PEDAL_VENDOR;
// The products; simulated sets alternate between them in this order.
constexpr std::array<std::uint16_t, BRENVIK_PEDAL_PRODUCT_COUNT> kProducts{BRENVIK_PEDAL_PRODUCTS};

constexpr bool IsKnownProduct(std::uint16_t vendor, std::uint16_t product) {
    return vendor == kVendor &&
           std::find(kProducts.begin(), kProducts.end(), product) != kProducts.end();
}

// The ids as DirectInput's DIPROP_VIDPID reports them.
using usb_ids::ProductOf;
using usb_ids::VendorOf;
using usb_ids::VidPid;
constexpr bool IsPedalSetVidPid(std::uint32_t vidPid) {
    return IsKnownProduct(VendorOf(vidPid), ProductOf(vidPid));
}

// One axis of the set.
struct AxisFacts {
    const char* name;      // "Clutch"
    const char* lowerName; // "clutch", in running text
    // Where DIJOYSTATE holds the axis (DIJOFS_RX and on), and its DirectInput instance: the
    // object id is DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(instance).
    std::size_t stateOffset;
    unsigned instance;
    unsigned kernelCode;        // ABS_RX and on
    const char* limitsProperty; // the hardware database's limits, as udev records them
    const char* centerProperty; // the centre kept with them
};

constexpr int kAxisCount = 3;
constexpr int kClutchAxis = 0;
constexpr int kBrakeAxis = 1;
constexpr int kThrottleAxis = 2;

// In DirectInput's axis order, by which everything here indexes the axes.
constexpr std::array<AxisFacts, kAxisCount> kAxes{{
    {"Clutch", "clutch", 12, 3, 0x03, "EVDEV_ABS_03", "BRENVIK_CENTER_03"},     // Rx
    {"Brake", "brake", 16, 4, 0x04, "EVDEV_ABS_04", "BRENVIK_CENTER_04"},       // Ry
    {"Throttle", "throttle", 20, 5, 0x05, "EVDEV_ABS_05", "BRENVIK_CENTER_05"}, // Rz
}};

// One axis's calibration in device counts: DirectInput's DIPROPCAL values, the kernel's limits
// with the centre kept beside them, a wizard's capture.
struct AxisCalibration {
    std::int32_t min = 0;
    std::int32_t center = 0;
    std::int32_t max = 0;

    bool operator==(const AxisCalibration& other) const {
        return min == other.min && center == other.center && max == other.max;
    }
    bool operator!=(const AxisCalibration& other) const { return !(*this == other); }
};
// The set's three axes, in axis order.
using SetCalibration = std::array<AxisCalibration, kAxisCount>;

} // namespace pedal_set
