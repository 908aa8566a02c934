// A HID device made through /dev/uhid, so that the kernel's own HID stack (hid-generic,
// hid-input, evdev) builds its input device exactly as for a set on USB.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

class UhidDevice {
public:
    struct Identity {
        std::string name;
        std::string phys;
        std::string uniq; // the serial number
        std::uint16_t vendor;
        std::uint16_t product;
    };

    // A HID joystick with three 16-bit axes Rx, Ry, Rz (0..65535) and no buttons, as the pedal
    // set reports itself; its input report is the three values, little-endian.
    static const std::vector<std::uint8_t> kPedalSetDescriptor;

    explicit UhidDevice(Identity identity);
    ~UhidDevice();
    UhidDevice(const UhidDevice&) = delete;
    UhidDevice& operator=(const UhidDevice&) = delete;

    // Plugs the device in (UHID_CREATE2) and waits until the kernel has started it.
    bool Plug(std::chrono::milliseconds timeout);
    // Unplugs it (UHID_DESTROY).
    bool Unplug();
    // One input report.
    bool Send(std::uint16_t rx, std::uint16_t ry, std::uint16_t rz);

private:
    bool write(const void* event, std::size_t size);
    // Reads what the kernel says, for at most `timeout`; true once it has started the device.
    bool waitStarted(std::chrono::milliseconds timeout);

    Identity m_identity;
    int m_fd = -1;
    bool m_started = false;
};
