// How the DirectInput layer tells the user about a device problem that no HRESULT carries, such
// as a pedal set the user may not open. The layer has no toolkit: the program routes these
// messages to its error log; without a route they go to standard error.
#pragma once

#include <functional>
#include <string>

using DeviceLayerLogFunction = std::function<void(const std::string& message)>;

// An empty function restores standard error.
void SetDeviceLayerLog(DeviceLayerLogFunction log);
void LogDeviceLayerError(const std::string& message);
