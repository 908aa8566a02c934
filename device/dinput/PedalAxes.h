// The pedal set's three axes as DirectInput objects, by axis index: Rx (clutch), Ry (brake) and
// Rz (throttle). Calibration properties address an axis by these ids.
#pragma once

#include "device/dinput/DirectInput.h"

#include <array>

constexpr int kPedalAxisCount = 3;

constexpr std::array<DWORD, kPedalAxisCount> kPedalAxisObjects{{
    DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(3), // 0x302, Rx
    DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(4), // 0x402, Ry
    DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(5), // 0x502, Rz
}};
