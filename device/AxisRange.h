// The counts a pedal axis reports, for the device thread and the layers above it. They live with
// the DirectInput layer, the lowest that needs them (device/dinput/AxisRange.h).
#pragma once

#include "device/dinput/AxisRange.h"
