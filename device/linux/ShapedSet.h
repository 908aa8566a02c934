// One shaped pedal set on Linux: a uinput game controller standing beside a real pedal set. Its
// own thread waits on the real set's node and writes every change to the virtual set at once,
// cooked and shaped (pedal_shaping::Shape). While a node is given, the real set is grabbed
// (EVIOCGRAB), so that no other reader of the node gets its events; EVIOCGABS state queries,
// by which the device layer reads the set, still answer through the grab. While the real set is
// out the virtual set stays, at rest.
#pragma once

#include "device/PedalShaper.h"
#include "device/dinput/PedalSet.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

struct libevdev;
struct libevdev_uinput;

class ShapedSet {
public:
    // The virtual set's product id: the real set's vendor, a product of its own, so that nothing
    // that knows the real products (our udev rule, the device layer) takes it for a real set.
    static constexpr std::uint16_t kShapedProduct = 0x22DF;
    // Its buttons, never pressed: BTN_TRIGGER and BTN_THUMB.
    static constexpr std::array<unsigned, 2> kButtons{{0x120, 0x121}};

    // Makes the virtual set; nothing and `why` ("Cannot open /dev/uinput: Permission denied")
    // when the system refuses it. A set whose real node cannot be opened or grabbed is made all
    // the same, at rest, with `why` saying so; the next update tries the node again.
    static std::unique_ptr<ShapedSet> Make(const pedal_shaping::Target& target,
                                           const pedal_set::SetCalibration& calibration,
                                           const pedal_shaping::Settings& settings,
                                           std::string& why);
    // Ends the thread, then the grab and the virtual set.
    ~ShapedSet();
    ShapedSet(const ShapedSet&) = delete;
    ShapedSet& operator=(const ShapedSet&) = delete;

    // Brings the running set up to date: a new node is opened and grabbed here (the old one let
    // go); the thread writes the new values at once. Why the node could not be opened or
    // grabbed, or nothing.
    std::optional<std::string> Update(const pedal_shaping::Target& target,
                                      const pedal_set::SetCalibration& calibration,
                                      const pedal_shaping::Settings& settings);
    // Whether the virtual set has the combined axis; another choice needs another virtual set.
    bool Combined() const { return m_combined; }
    // The virtual set's event node ("/dev/input/event9"), or empty when uinput does not say.
    std::string Node() const;

private:
    ShapedSet(bool combined, int wake);
    void run();
    void wake() const;

    const bool m_combined;
    const int m_wake; // an eventfd the GUI thread rings when something changed
    std::unique_ptr<libevdev_uinput, void (*)(libevdev_uinput*)> m_uinput;
    std::thread m_thread;

    mutable std::mutex m_lock;
    // Guarded by m_lock: what the thread shapes with, and the node it reads.
    std::string m_node;
    std::unique_ptr<libevdev, void (*)(libevdev*)> m_given; // opened, not yet taken by the thread
    bool m_nodeChanged = false;
    bool m_lost = false; // the thread found the node gone: the same node given again is new
    pedal_set::SetCalibration m_calibration{};
    pedal_shaping::Settings m_settings;
    bool m_quit = false;
};
