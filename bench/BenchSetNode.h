// The bench's pedal set as the Games tab reads it from the kernel's side, on a machine that may
// have no input devices at all: its event node is a file the bench makes, whose axes move as
// the scripted set's pedals do and whose sysfs entries name the directory the set is said to
// stand at. Everything else, /proc first of all, is the real system's.
#pragma once

#include "device/dinput/linux/EvdevSystem.h"

#include <memory>
#include <string>

namespace bench {

// The directory in sysfs that the bench's set is said to stand at.
extern const char* const kSetSysPath;

// The system's calls with the node at `node` (a file named "event<N>") answered as a set's.
std::shared_ptr<EvdevSystem> SetNodeSystem(const std::string& node);

} // namespace bench
