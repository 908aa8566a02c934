/*
 * Passes sysfs paths through a process-wide channel, built on first use and separate from plain
 * device changes, whose listeners hear nothing of these.
 */
#include "device/dinput/DeviceNodeChanges.h"

#include <utility>

namespace {

Announcements<const std::string&>& nodeChanges() {
    static Announcements<const std::string&> channel;
    return channel;
}

} // namespace

DeviceNodeChangeListener::DeviceNodeChangeListener(
    std::function<void(const std::string& sysPath)> changed)
    : m_listener(nodeChanges(), std::move(changed)) {}

void AnnounceDeviceNodeChanged(const std::string& sysPath) {
    nodeChanges().Announce(sysPath);
}
