#include "device/DeviceChanges.h"

#include <utility>

DeviceChangeWatch::DeviceChangeWatch(std::function<void()> changed)
    : m_announcements(std::move(changed)) {
    m_system = StartSystemDeviceWatch(m_announcements.Teller(), m_error);
    if (m_system)
        m_source = m_system->Name();
}

DeviceChangeWatch::~DeviceChangeWatch() {
    // The system's source stops first: its thread has ended when it is gone. The program's own
    // announcements stop with the listener after it.
    m_system.reset();
}
