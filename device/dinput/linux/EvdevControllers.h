// The game controllers among the kernel's input devices, found in sysfs without opening a node,
// and the list that follows each one across unplug and replug.
#pragma once

#include "device/dinput/DeviceNodeChanges.h"
#include "device/dinput/linux/EvdevSystem.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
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

// Whether an open node belongs to the input device that sysfs showed at `sysPath`. Node names
// and device numbers pass to the next device plugged in; the input device behind a node
// (inputM in the path) is new at every plug. The descriptor's device number, resolved through
// /sys/dev/char, names the input device holding that number now: the one opened, since a
// device that once lost its number never holds one again.
bool NodeBelongsTo(EvdevSystem& system, int fd, const std::string& sysPath);

// Writes one axis's limits through an open node, with fuzz and flat 0 and the current value
// kept: 0, or -errno. `written` is the axis as the kernel holds it afterwards.
int WriteAxisLimits(EvdevSystem& system, int fd, unsigned axis, std::int32_t minimum,
                    std::int32_t maximum, AbsInfo& written);

// Text for a system call's -errno, as the system says it.
std::string ErrnoText(int negativeErrno);

// Every game controller the program has seen, each with a stable index, shared by the
// DirectInput that lists them and the device objects that use them. A controller that went away
// keeps its entry while someone needs it (a device object holds it, or something was written to
// it); when a controller appears that is the same set again, it takes that entry. A missing entry
// nobody needs goes at the next scan, so that the entries are the controllers plugged in and the
// sets someone needs, however often devices that cannot be told apart (a remapper's virtual pads)
// come and go. Indexes are never used twice.
//
// Every calibration the program writes goes through the list, which keeps the limits last
// written to each set. When a set written to comes back, the list writes them again once udev
// has finished with its new node (at once where udev does not run), whichever device object is
// in use, or none: every device object call gives the list its turn (Service), and over the real
// kernel a thread of its own does too (EvdevListTurns). When udev says it has handled a change of
// a set that stays plugged in (its rules ran again and may have set a kept calibration over what
// the program wrote), the list writes them again at once. Thread-safe; the list never calls a
// device object.
class EvdevControllerList {
public:
    // How often a missing set is looked for, and how often the list makes sure the sets it has
    // written to are still there.
    static constexpr std::chrono::seconds kRescanInterval{1};
    // How long a set found again waits for udev before it is used all the same, counted from the
    // plug: udev is done within a second, and a runtime that shows udev's socket without its
    // database would otherwise keep the set shut for good.
    static constexpr std::chrono::seconds kUdevPatience{5};

    explicit EvdevControllerList(std::shared_ptr<EvdevSystem> system);

    const std::shared_ptr<EvdevSystem>& System() const { return m_system; }

    // Scans now; the indexes of the controllers plugged in, in node order.
    std::vector<int> Refresh();
    // The controller as last seen; nothing for an index never handed out or let go of.
    std::optional<EvdevController> Controller(int index) const;
    // A device object made for the entry holds it for as long as it lives: the set keeps its
    // index while it is unplugged.
    void Hold(int index);
    void LetGo(int index);
    // How many entries the list keeps, plugged in or not.
    std::size_t Entries() const;
    // Tells the list that the node at `sysPath`, which the entry was using, is gone (a failed
    // read said so). Nothing changes when the entry has already moved on to another node.
    void MarkGone(int index, const std::string& sysPath);
    // Where a set is now: the entry's controller while it is plugged in; for a missing set,
    // scans again when the last scan is a rescan interval old, and answers its controller once
    // it is plugged in again.
    std::optional<EvdevController> Find(int index);
    // Whether udev has finished with the node of a set found again (or does not run, or has
    // been waited for long enough): only then is the node opened.
    bool Settled(int index);
    // Writes an axis's limits to the set, which must still be at `sysPath`, and keeps them as
    // the ones the set is given back after a replug: 0, or -errno (-ENODEV when the node is no
    // longer the set's). `written` is the kernel's axis afterwards.
    int WriteLimits(int index, const std::string& sysPath, unsigned axis, std::int32_t minimum,
                    std::int32_t maximum, AbsInfo& written);
    // The list's turn: at most once a rescan interval, checks that the sets it knows are still
    // at their nodes and looks again when one is not (or a set someone needs is still missing);
    // gives each set found again the limits last written to it once udev has finished with it.
    void Service();
    // udev has handled a change of the device at `sysPath` (a node's resolved sysfs directory):
    // a set written to that is plugged in there is given its limits again now.
    void NodeChanged(const std::string& sysPath);

private:
    struct Entry {
        EvdevController controller;
        bool present = false;
        std::string goneSysPath; // a node known gone, even while sysfs still shows it
        int holders = 0;         // device objects made for the entry
        // The limits last written to the set, by axis code.
        std::map<unsigned, std::pair<std::int32_t, std::int32_t>> written;
        bool restorePending = false;
        // The last look that found the set at its node, or missing: a node it is found at later
        // appeared after it.
        std::optional<std::chrono::steady_clock::time_point> lookedAt;
        // Found again at a new node; udev may not have finished with it. When it was plugged in
        // at the earliest.
        std::optional<std::chrono::steady_clock::time_point> foundAgainAt;
        // Used before udev had finished with the node: given its limits again once udev has.
        bool udevOverdue = false;
        std::optional<std::chrono::steady_clock::time_point> nextRestoreTry;
        bool restoreFailureReported = false;
    };

    // Callers hold m_lock.
    Entry* entryAt(int index);
    void rescan();
    int entryFor(const EvdevController& plugged) const;
    bool needed(const Entry& entry) const;
    bool settled(Entry& entry);
    void markGone(Entry& entry);
    bool setsMoved();
    void restore(Entry& entry);

    const std::shared_ptr<EvdevSystem> m_system;
    mutable std::mutex m_lock;
    std::map<int, Entry> m_entries; // by index
    int m_nextIndex = 0;
    std::optional<std::chrono::steady_clock::time_point> m_lastScan;
    std::optional<std::chrono::steady_clock::time_point> m_lastCheck;
    bool m_scanWanted = false;
    // Last: it goes first, so that no word of a change arrives while the list is going.
    DeviceNodeChangeListener m_changes;
};
