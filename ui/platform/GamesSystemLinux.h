// The Games tab's reader on Linux over any access to the system: the real calls, or a model of
// the kernel in tests (GamesSystemLinux.cpp).
#pragma once

#include "ui/GamesSystem.h"

#include <memory>

class EvdevSystem;

// The reader over `system`, leaving out the process `ownPid`; process start times count in
// `ticksPerSecond`.
std::unique_ptr<GamesSystem> CreateEvdevGamesSystem(std::shared_ptr<EvdevSystem> system, int ownPid,
                                                    long ticksPerSecond);
