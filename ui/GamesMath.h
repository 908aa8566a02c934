// What games read from the pedal set and the checks that decide whether they see it at all:
// plain functions, no toolkit, no system calls.
//
// On Linux games read the set through SDL (native games, and Wine and Proton by default). SDL
// maps each axis linearly between the limits the kernel reported when the game opened the set;
// it ignores the centre, fuzz and flat, and adds no dead zone of its own.
#pragma once

#include "ui/SdlListing.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace games {

constexpr int kSdlAxisMin = -32768;
constexpr int kSdlAxisMax = 32767;

// SDL's axis value for the kernel's `value` between the limits `min` and `max`:
// floor((value - min) * 65535 / (max - min) - 32768 + 0.5), held within -32768..32767 (so a
// value beyond a limit reads as that limit, with reversed limits as well), computed in single
// precision as SDL computes it, so that it is the value a game reads to the count. Nothing for
// min == max: the kernel's limits of a pedal axis never meet, and the set refuses such a
// calibration before it reaches the kernel.
std::optional<int> SdlAxisValue(std::int64_t value, std::int64_t min, std::int64_t max);

// Where `value` stands between `low` and `high`, in whole percent (rounded to nearest),
// held within 0..100.
int PercentOfTravel(std::int64_t value, std::int64_t low, std::int64_t high);

// The raw count that the cooked `cooked` (0..65535) came from under the calibration
// min/center/max: within the counts that cook to it, the one nearest its middle. Where the
// set reports cooked positions only (Windows' DirectInput) this is the raw count shown.
std::int64_t RawFromCooked(std::int64_t cooked, std::int64_t min, std::int64_t center,
                           std::int64_t max);

// One absolute axis as the kernel reports it now.
struct KernelAxis {
    std::int32_t value = 0;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    std::int32_t fuzz = 0;
    std::int32_t flat = 0;
};

// A program with the set's event node open.
struct OpenProgram {
    int pid = 0;
    std::string name;
    // When it started, in seconds after boot; nothing when it could not be read.
    std::optional<double> startedAfterBoot;

    bool operator==(const OpenProgram& other) const {
        return pid == other.pid && name == other.name && startedAfterBoot == other.startedAfterBoot;
    }
};

// Wine's device host, which opens every game controller as a Wine session starts and keeps it
// until the session ends.
constexpr const char* kWineDeviceHost = "winedevice.exe";

// What the system shows about the shaped set's event node while the shaped set runs.
struct ShapedFacts {
    std::string node;
    std::optional<std::string> udevRecord;    // as SystemFacts::udevRecord
    std::optional<Capabilities> capabilities; // nothing where they could not be read
    std::vector<OpenProgram> programs;        // as SystemFacts::programs

    bool operator==(const ShapedFacts& other) const {
        return node == other.node && udevRecord == other.udevRecord &&
               capabilities == other.capabilities && programs == other.programs;
    }
};

// What the system shows about the set's event node.
struct SystemFacts {
    bool udevRunning = false;
    // Running in a Flatpak or another container that SDL detects: SDL 2.26 and older then
    // guess the device class themselves.
    bool inContainer = false;
    // udev's database entry for the node ("E:KEY=value" lines); nothing where it has none.
    std::optional<std::string> udevRecord;
    bool mayRead = false;
    bool mayWrite = false;
    std::array<std::optional<KernelAxis>, 3> axes; // Rx, Ry, Rz (clutch, brake, throttle)
    std::vector<OpenProgram> programs;             // the user's own, this one left out
    // The event types and codes the set reports; nothing where they could not be read.
    std::optional<Capabilities> capabilities;
    // The shaped set beside it; nothing while none runs.
    std::optional<ShapedFacts> shaped;

    bool operator==(const SystemFacts& other) const;
    bool operator!=(const SystemFacts& other) const { return !(*this == other); }
};

// Whether the calibration the set holds is the one kept on this computer.
enum class Kept { Held, Differs, NotKept };

enum class Mark { Good, Warning, Problem };

struct Check {
    Mark mark;
    std::string text;

    bool operator==(const Check& other) const { return mark == other.mark && text == other.text; }
};

// The checks, in order: udev's marking of the set and SDL's guess without udev, the same two
// for the shaped set while it runs, this user's access, the kernel's filtering, keeping, then
// one line per program with the set or the shaped set open, lowest process first (or one saying
// there is none). A program that started before `lastWriteAfterBoot` (seconds after boot) read
// the old limits of the set; the shaped set's limits never change.
std::vector<Check> EvaluateChecks(const SystemFacts& facts, Kept kept,
                                  std::optional<double> lastWriteAfterBoot);

// The value of `key` in a udev database entry ("E:KEY=value" lines); nothing when absent.
std::optional<std::string> UdevProperty(const std::string& record, const std::string& key);

} // namespace games
