// Word that udev has handled a "change" of a device that stays plugged in: its rules ran again
// over the node (what `udevadm trigger --action=change` asks for), so whatever they set at the
// plug, such as a kept calibration, they have just set again. The watch on udev's monitor says so
// with the device's sysfs path; whoever keeps something on the device listens. No toolkit here.
#pragma once

#include "device/dinput/Announcements.h"

#include <functional>
#include <string>

class DeviceNodeChangeListener {
public:
    // `changed` gets the changed device's resolved sysfs path (/sys/devices/.../eventN). It runs
    // on the thread that announces the change and must be quick; it never runs once the
    // destructor has returned.
    explicit DeviceNodeChangeListener(std::function<void(const std::string& sysPath)> changed);

    DeviceNodeChangeListener(const DeviceNodeChangeListener&) = delete;
    DeviceNodeChangeListener& operator=(const DeviceNodeChangeListener&) = delete;

private:
    Announcements<const std::string&>::Listener m_listener;
};

// Tells every listener that the device at `sysPath` changed.
void AnnounceDeviceNodeChanged(const std::string& sysPath);
