// A USB device's ids as DirectInput's DIPROP_VIDPID reports them, and as the first field of a
// product GUID holds them: vendor in the low 16 bits, product in the high 16.
#pragma once

#include <cstdint>

namespace usb_ids {

constexpr std::uint32_t VidPid(std::uint16_t vendor, std::uint16_t product) {
    return static_cast<std::uint32_t>(vendor) | (static_cast<std::uint32_t>(product) << 16);
}
constexpr std::uint16_t VendorOf(std::uint32_t vidPid) {
    return static_cast<std::uint16_t>(vidPid & 0xFFFFu);
}
constexpr std::uint16_t ProductOf(std::uint32_t vidPid) {
    return static_cast<std::uint16_t>(vidPid >> 16);
}

} // namespace usb_ids
