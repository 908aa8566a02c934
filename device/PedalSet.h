// The pedal sets' facts for the device thread and the layers above it. They live with the
// DirectInput layer, the lowest that needs them (device/dinput/PedalSet.h).
#pragma once

#include "device/dinput/PedalSet.h"
