// Word, inside the program, that a device may have come or gone: a simulated pedal set says so
// when it is plugged in or pulled out, as the system would, and the device watch
// (device/DeviceChanges.h) listens, beside the system's own word. The word says only that
// something changed: who listens enumerates again. No toolkit here.
#pragma once

#include "device/dinput/Announcements.h"

#include <functional>

class DeviceChangeListener {
public:
    // `changed` runs on the thread that announces a change (or that tells the listener) and
    // must be quick; it never runs once the destructor has returned.
    explicit DeviceChangeListener(std::function<void()> changed);

    DeviceChangeListener(const DeviceChangeListener&) = delete;
    DeviceChangeListener& operator=(const DeviceChangeListener&) = delete;

    // Tells this listener alone, as an announcement does, for a source of word of its own (the
    // system's watch); it does nothing once the listener has gone.
    std::function<void()> Teller() const { return m_listener.Teller(); }

private:
    Announcements<>::Listener m_listener;
};

// Tells every listener that a device came or went.
void AnnounceDeviceChange();
