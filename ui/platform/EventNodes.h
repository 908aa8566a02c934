// What the pages learn of a pedal set's event node beyond DirectInput. On Linux our DirectInput
// reads the kernel's input devices and says which node it uses for a set; on Windows the system
// owns the devices and opens them for every user, and there is no node. One implementation per
// platform, chosen by the build: EventNodesLinux.cpp and EventNodesMsw.cpp.
#pragma once

#include "ui/GamesSystem.h"

#include <string>

class DIHandlerThread;

namespace platform {

// The event node of the record `deviceId`, as the device layer gives it for the device's path
// (GUI thread); empty for a set without one (a simulated set, and every set on Windows).
std::string EventNodeOf(DIHandlerThread& thread, int deviceId);

// Where the device layer finds the set now: the node it uses and that node's sysfs directory, so
// that the Games tab reads what the page's writes reach, whatever name the node has. Nothing
// while the set is out, and nothing on Windows.
SetNode WhereIsSet(DIHandlerThread& thread, int deviceId);

// The serial number the set reports (the kernel's `uniq` of its input device), trimmed; empty
// for a set without one, a set that is out, and every set on Windows.
std::string SerialNumberOf(DIHandlerThread& thread, int deviceId);

// Whether the program may open `node` for reading, or for writing.
bool MayAccessNode(const std::string& node, bool write);

// Whether a pedal set is among the system's game controllers whose event node this user may not
// open for reading.
bool UnreadablePedalSetAttached();

} // namespace platform
