// What the device thread tells the rest of the program about a controller: its record from
// enumeration and how its axes report. Plain types, without the thread; the calibration of an
// axis is pedal_set::AxisCalibration.
#pragma once

#include "device/dinput/DirectInput.h"
#include "device/dinput/PedalSet.h"

#include <string>

enum DeviceKind : int { DEVICE_KIND_NONE = 0, DEVICE_KIND_PEDAL_SET = 1 };

// How an axis reports its position: through its calibration, or as the sensor's own counts.
enum CalibrationMode : int { CALIBRATION_MODE_COOKED = 0, CALIBRATION_MODE_RAW = 1 };

// One controller the device thread found, or the placeholder for none.
struct DeviceRecord {
    int id;           // window id reserved for the record: menu item id and page key
    std::string name; // product name in the narrow code page; "None" for the placeholder
    IDirectInputDevice8W* diDevice; // null for the placeholder
    DWORD vidPid;                   // vendor id in the low 16 bits, product id in the high 16 bits
    int kind;                       // DeviceKind
    GUID instance{};                // DirectInput's instance: the same set when it comes back
    bool attached = true;           // false while the set is unplugged
};
