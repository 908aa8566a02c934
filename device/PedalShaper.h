// The shaped pedal set: a virtual game controller beside a real pedal set, reporting the real
// set's sensors cooked by the set's calibration as DirectInput cooks them, then shaped by each
// pedal's response curve, so that a game on Linux reads what a game on Windows reads. While it
// runs, the real set is kept from games. One implementation per platform, chosen by the build;
// Windows has none (DirectInput's own calibration serves games there).
//
// Thread contract: every operation is called on one thread (the GUI's); the implementation
// shapes on its own thread and never calls back.
#pragma once

#include "device/ResponseCurve.h"
#include "device/dinput/PedalSet.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace pedal_shaping {

// How one set's values are shaped for games.
struct Settings {
    // Each pedal's curve, in axis order (clutch, brake, throttle).
    std::array<response_curve::Curve, pedal_set::kAxisCount> curves{};
    // "Combined throttle and brake on one axis": an extra axis, centred at rest, that the
    // throttle moves up and the brake down.
    bool combined = false;
};

// The real set a shaped set stands beside.
struct Target {
    std::string key;  // the set's lasting identity (product, ids, serial): the same set when it
                      // comes back on another node
    std::string node; // its event node now ("/dev/input/event7"); empty while it is out
    std::string name; // its product name; the shaped set is "<name> (shaped)"
    std::uint16_t vendor = 0;
    std::uint16_t product = 0;
};

} // namespace pedal_shaping

class PedalShaper {
public:
    virtual ~PedalShaper() = default;

    // Starts shaping the set `target.key`, or brings a running shaping up to date (a new node,
    // calibration or settings) without making its virtual set again: a game that holds the shaped
    // set open reads the new values at once. `calibration` is what the set holds now. Returns
    // nothing when the shaped set runs, else why not in the system's words ("Cannot open
    // /dev/uinput: Permission denied").
    virtual std::optional<std::string> Shape(const pedal_shaping::Target& target,
                                             const pedal_set::SetCalibration& calibration,
                                             const pedal_shaping::Settings& settings) = 0;
    // Stops shaping the set `key`: its virtual set goes and the real set is games' again.
    virtual void Stop(const std::string& key) = 0;
    // Whether shaped sets can be made here; why not otherwise ("/dev/uinput: Permission denied").
    virtual std::optional<std::string> Unavailable() const = 0;
    // The event node of the running shaped set of `key` ("/dev/input/event9"), where games read
    // it; empty while none runs, or where the system does not say.
    virtual std::string ShapedNode(const std::string& /*key*/) const { return {}; }
};

namespace platform {
// The platform's shaper: uinput on Linux; on Windows one that is always unavailable.
std::unique_ptr<PedalShaper> MakePedalShaper();
// Whether the platform makes shaped sets at all. Where it does not (Windows), response curves,
// Invert and the combined axis shape nothing: games read the set through DirectInput.
bool MakesShapedSets();
} // namespace platform
