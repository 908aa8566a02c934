/*
 * Emulates a three-axis HID joystick from user space through one /dev/uhid file descriptor. Plug
 * opens that descriptor if needed, sends the identity with the report descriptor, then reads
 * kernel events until the start event arrives or time runs out. Send and Unplug write further
 * events to the same descriptor, so they fail until Plug has opened it. Unplug leaves it open,
 * which lets a later Plug create the device again on it.
 */
#include "UhidDevice.h"

#include <fcntl.h>
#include <linux/input.h>
#include <linux/uhid.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

// There is no Report ID item, so a report is just 3 fields of 16 bits, 6 bytes, with Rx first.
// Send packs its bytes to this layout, so the two must change together.
const std::vector<std::uint8_t> UhidDevice::kPedalSetDescriptor = {
    0x05, 0x01,                   // Usage Page (Generic Desktop)
    0x09, 0x04,                   // Usage (Joystick)
    0xA1, 0x01,                   // Collection (Application)
    0x09, 0x01,                   //   Usage (Pointer)
    0xA1, 0x00,                   //   Collection (Physical)
    0x09, 0x33,                   //     Usage (Rx)
    0x09, 0x34,                   //     Usage (Ry)
    0x09, 0x35,                   //     Usage (Rz)
    0x15, 0x00,                   //     Logical Minimum (0)
    0x27, 0xFF, 0xFF, 0x00, 0x00, //     Logical Maximum (65535)
    0x75, 0x10,                   //     Report Size (16)
    0x95, 0x03,                   //     Report Count (3)
    0x81, 0x02,                   //     Input (Data, Variable, Absolute)
    0xC0,                         //   End Collection
    0xC0,                         // End Collection
};

namespace {

template <std::size_t N> void copyText(std::uint8_t (&target)[N], const std::string& text) {
    // Longer text is cut to leave room for the terminator: a 128-byte field keeps at most 127
    // characters.
    const std::size_t length = std::min(text.size(), N - 1);
    std::memcpy(target, text.data(), length);
    target[length] = '\0';
}

} // namespace

UhidDevice::UhidDevice(Identity identity) : m_identity(std::move(identity)) {}

UhidDevice::~UhidDevice() {
    if (m_fd >= 0)
        ::close(m_fd); // closing /dev/uhid unplugs the device too
}

bool UhidDevice::Plug(std::chrono::milliseconds timeout) {
    if (m_fd < 0)
        m_fd = ::open("/dev/uhid", O_RDWR | O_CLOEXEC);
    if (m_fd < 0) {
        std::perror("# /dev/uhid");
        return false;
    }
    uhid_event event{};
    event.type = UHID_CREATE2;
    uhid_create2_req& create = event.u.create2;
    copyText(create.name, m_identity.name);
    copyText(create.phys, m_identity.phys);
    copyText(create.uniq, m_identity.uniq);
    create.rd_size = static_cast<std::uint16_t>(kPedalSetDescriptor.size());
    create.bus = BUS_USB;
    create.vendor = m_identity.vendor;
    create.product = m_identity.product;
    create.version = 0x0100;
    std::copy(kPedalSetDescriptor.begin(), kPedalSetDescriptor.end(), create.rd_data);
    // Cleared before the create event goes out, since a flag left from an earlier Plug would end
    // waitStarted at once.
    m_started = false;
    return write(&event, sizeof(event)) && waitStarted(timeout);
}

bool UhidDevice::Unplug() {
    uhid_event event{};
    event.type = UHID_DESTROY;
    m_started = false;
    return write(&event, sizeof(event));
}

bool UhidDevice::Send(std::uint16_t rx, std::uint16_t ry, std::uint16_t rz) {
    uhid_event event{};
    event.type = UHID_INPUT2;
    const std::uint16_t values[] = {rx, ry, rz};
    std::size_t at = 0;
    for (const std::uint16_t value : values) {
        // Low byte first: 0x1234 is sent as 0x34, 0x12. After three values `at` is 6, the report's
        // size.
        event.u.input2.data[at++] = static_cast<std::uint8_t>(value & 0xFF);
        event.u.input2.data[at++] = static_cast<std::uint8_t>(value >> 8);
    }
    event.u.input2.size = static_cast<std::uint16_t>(at);
    return write(&event, sizeof(event));
}

bool UhidDevice::write(const void* event, std::size_t size) {
    if (m_fd >= 0 && ::write(m_fd, event, size) == static_cast<ssize_t>(size))
        return true;
    std::perror("# writing to /dev/uhid");
    return false;
}

bool UhidDevice::waitStarted(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!m_started) {
        // Recomputed on each pass, so other events don't extend the wait. Under one millisecond
        // left truncates to 0 and counts as timed out.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd waiting{m_fd, POLLIN, 0};
        // A timeout or an interrupted poll goes back to the deadline check, which decides whether
        // to give up.
        if (::poll(&waiting, 1, static_cast<int>(left.count())) <= 0)
            continue;
        uhid_event event{};
        if (::read(m_fd, &event, sizeof(event)) <= 0)
            return false;
        // OPEN, CLOSE and output reports need no answer from a device without outputs.
        if (event.type == UHID_START)
            m_started = true;
    }
    return true;
}
