// Where the Games tab reads what the system shows about a pedal set's event node: the kernel's
// axes, udev's record, this user's access and the programs that have the node open. On Linux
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

class EvdevSystem;

class GamesSystem {
public:
    virtual ~GamesSystem() = default;

    // The node's Rx, Ry and Rz axes now; an axis that cannot be read is nothing.
    virtual std::array<std::optional<games::KernelAxis>, 3> ReadAxes(const std::string& node) = 0;
    // Everything the checks need.
    virtual games::SystemFacts ReadFacts(const std::string& node) = 0;
    // Seconds since the machine booted, on the clock that process start times count on.
    virtual std::optional<double> SecondsSinceBoot() = 0;
};

// The system's reader; null where games do not read the kernel's devices (Windows), or when a
// factory set for tests gives none.
std::unique_ptr<GamesSystem> CreateGamesSystem();
// Tests hand in a reader over a model of the kernel; an empty function restores the system's.
using GamesSystemFactory = std::function<std::unique_ptr<GamesSystem>()>;
void SetGamesSystemFactory(GamesSystemFactory factory);

#ifndef _WIN32
// The reader over `system` (the real calls, or a model), leaving out the process `ownPid`;
// process start times count in `ticksPerSecond`.
std::unique_ptr<GamesSystem> CreateEvdevGamesSystem(std::shared_ptr<EvdevSystem> system, int ownPid,
                                                    long ticksPerSecond);
#endif
