// The game controllers among the kernel's input devices, found in sysfs without opening a node,
// and the list that follows each one across unplug and replug.
#pragma once

#include "device/dinput/linux/EvdevSystem.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Axis, key and property codes of the kernel's input interface that the sysfs scan and the
// pedal sets look at.
namespace evdev {
constexpr unsigned kAbsX = 0x00;
constexpr unsigned kAbsY = 0x01;
constexpr unsigned kAbsRx = 0x03;
constexpr unsigned kAbsRy = 0x04;
constexpr unsigned kAbsRz = 0x05;
constexpr unsigned kAbsThrottle = 0x06;
constexpr unsigned kAbsBrake = 0x0a;
constexpr unsigned kAbsMtPositionX = 0x35;
constexpr unsigned kBtnJoystick = 0x120;
constexpr unsigned kBtnGamepadLast = 0x13e;
constexpr unsigned kBtnToolPen = 0x140;
constexpr unsigned kBtnToolFinger = 0x145;
constexpr unsigned kBtnTouch = 0x14a;
constexpr unsigned kPropPointer = 0x00;
constexpr unsigned kPropDirect = 0x01;
constexpr unsigned kPropAccelerometer = 0x06;
} // namespace evdev

// A capability bitmap as sysfs prints it: hexadecimal words of the kernel's long, the most
// significant first, separated by spaces.
class CapabilityBits {
public:
    static CapabilityBits Parse(const std::string& text);
    bool Has(unsigned bit) const;
    bool Empty() const;

private:
    std::vector<std::uint64_t> m_words; // least significant first
};

// Whether a device with these capabilities is a game controller: it has pedal, stick or
// throttle axes and is no touchpad, tablet, touchscreen or accelerometer.
bool IsGameController(const CapabilityBits& abs, const CapabilityBits& keys,
                      const CapabilityBits& properties);

// One game controller's event node as sysfs shows it.
struct EvdevController {
    std::string sysPath; // the node's resolved sysfs directory: new at every plug
    std::string node;    // /dev/input/eventN
    DeviceNumber device{};
    std::uint16_t vendor = 0;
    std::uint16_t product = 0;
    std::string name;        // the kernel's device name
    std::string productName; // the USB product string where there is one, else the name
    std::string serial;      // may be empty
    std::string phys;        // physical path, may be empty
};

// The game controllers plugged in now, in node order (event2 before event10).
std::vector<EvdevController> ScanGameControllers(EvdevSystem& system);

// Every game controller the program has seen, each with a stable index, shared by the
// DirectInput that lists them and the device objects that use them. A controller that went away
// keeps its entry; when a controller appears that is the same set again, it takes that entry.
// Thread-safe.
class EvdevControllerList {
public:
    // How often a missing set is looked for.
    static constexpr std::chrono::seconds kRescanInterval{1};

    explicit EvdevControllerList(std::shared_ptr<EvdevSystem> system);

    const std::shared_ptr<EvdevSystem>& System() const { return m_system; }

    // Scans now; the indexes of the controllers plugged in, in node order.
    std::vector<int> Refresh();
    // The controller as last seen; nothing for an index never handed out.
    std::optional<EvdevController> Controller(int index) const;
    // Tells the list that this entry's node is gone (a failed read said so).
    void MarkGone(int index);
    // Where a missing set is now: scans again when the last scan is a rescan interval old, and
    // answers the entry's controller once it is plugged in again.
    std::optional<EvdevController> Find(int index);

private:
    struct Entry {
        EvdevController controller;
        bool present;
        std::string goneSysPath; // a node known gone, even while sysfs still shows it
    };

    // Callers hold m_lock.
    void rescan();
    int entryFor(const EvdevController& plugged) const;

    const std::shared_ptr<EvdevSystem> m_system;
    mutable std::mutex m_lock;
    std::vector<Entry> m_entries;
    std::optional<std::chrono::steady_clock::time_point> m_lastScan;
};
