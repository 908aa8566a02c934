// Where the Games tab reads what the system shows about a pedal set's event node: the kernel's
// axes, its capabilities, udev's record, this user's access and the programs that have the node
// open; and the same of the shaped set beside it while it runs. On Linux
// it reads the kernel's and udev's files; tests put a model of the kernel behind it. Windows
// has none: games there read DirectInput, which the page shows already.
//
// Called from one thread at a time (the tab's watch serialises its calls); a call may read many
// files, so the GUI thread leaves it to the watch's thread.
#pragma once

#include "ui/GamesMath.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// Where a set is now, as the device layer last found it: its event node and the node's sysfs
// directory, new at every plug. A node name passes to the next device plugged in; the directory
// does not, so a node whose directory is another one is not the set's. Without a directory the
// node is taken as it is (a caller that knows it is the set's).
struct SetNode {
    std::string node;
    std::string sysPath;
    bool operator==(const SetNode& other) const {
        return node == other.node && sysPath == other.sysPath;
    }
    bool operator!=(const SetNode& other) const { return !(*this == other); }
};

class GamesSystem {
public:
    virtual ~GamesSystem() = default;

    // The set's Rx, Ry and Rz axes now; an axis that cannot be read is nothing, and so is every
    // axis while the node is not the set's.
    virtual std::array<std::optional<games::KernelAxis>, 3> ReadSetAxes(const SetNode& set) = 0;
    // Everything the checks need; nothing while the node is not the set's (it went, or its name
    // passed to another device), or stopped being so while it was read. `shapedNode`: the event
    // node of the set's shaped set while one runs (PedalShaper::ShapedNode), empty while none
    // does; what the checks need of it comes in `shaped`, its holders found in the same look
    // over the processes as the set's.
    virtual std::optional<games::SystemFacts> ReadSetFacts(const SetNode& set,
                                                           const std::string& shapedNode) = 0;
    // The same for a node taken as it is.
    std::array<std::optional<games::KernelAxis>, 3> ReadAxes(const std::string& node) {
        return ReadSetAxes(SetNode{node, {}});
    }
    games::SystemFacts ReadFacts(const std::string& node, const std::string& shapedNode = {}) {
        return ReadSetFacts(SetNode{node, {}}, shapedNode).value_or(games::SystemFacts{});
    }
    // Seconds since the machine booted, on the clock that process start times count on.
    virtual std::optional<double> SecondsSinceBoot() = 0;
};

// The system's reader; null where games do not read the kernel's devices (Windows), or when a
// factory set for tests gives none.
std::unique_ptr<GamesSystem> CreateGamesSystem();
// Tests hand in a reader over a model of the kernel; an empty function restores the system's.
using GamesSystemFactory = std::function<std::unique_ptr<GamesSystem>()>;
void SetGamesSystemFactory(GamesSystemFactory factory);

// The platform's own reader, from the file the build chooses for it (platform/GamesSystemLinux.cpp,
// platform/GamesSystemMsw.cpp); null where games do not read the kernel's devices (Windows).
std::unique_ptr<GamesSystem> CreateSystemGamesSystem();
// What the Games tab says in place of the games' view of a set it has no reader for.
const char* NoGamesSystemNote();
// Whether games read the pedals between the kernel's limits, the centre ignored (Linux, through
// SDL), rather than through DirectInput's calibration (Windows): where they do, the line they
// read may differ from DirectInput's.
bool GamesReadKernelLimits();
