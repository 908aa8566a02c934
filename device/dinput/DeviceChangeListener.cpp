/*
 * Joins listeners and announcements through one process-wide channel, built on first use so that
 * static initialisation order cannot matter.
 */
#include "device/dinput/DeviceChangeListener.h"

#include <utility>

namespace {

Announcements<>& changes() {
    static Announcements<> channel;
    return channel;
}

} // namespace

DeviceChangeListener::DeviceChangeListener(std::function<void()> changed)
    : m_listener(changes(), std::move(changed)) {}

void AnnounceDeviceChange() {
    changes().Announce();
}
