// The pedal set's three axes as DirectInput objects, by axis index: Rx (clutch), Ry (brake) and
// Rz (throttle). Calibration properties address an axis by these ids.
#pragma once

#include "device/dinput/DirectInput.h"

#include <algorithm>
#include <array>
#include <cstddef>

constexpr int kPedalAxisCount = 3;

constexpr std::array<DWORD, kPedalAxisCount> kPedalAxisObjects{{
    DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(3), // 0x302, Rx
    DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(4), // 0x402, Ry
    DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(5), // 0x502, Rz
}};

// The axis (0 Rx, 1 Ry, 2 Rz) that a property header addresses: by object id, or by its offset
// in DIJOYSTATE once the joystick format lays out the state; -1 for anything else.
inline int PedalAxisAddressed(const DIPROPHEADER& header, bool formatSet) {
    if (header.dwHow == DIPH_BYID) {
        const auto found =
            std::find(kPedalAxisObjects.begin(), kPedalAxisObjects.end(), header.dwObj);
        return found == kPedalAxisObjects.end()
                   ? -1
                   : static_cast<int>(found - kPedalAxisObjects.begin());
    }
    if (header.dwHow == DIPH_BYOFFSET && formatSet) {
        constexpr std::array<std::size_t, kPedalAxisCount> offsets{
            offsetof(DIJOYSTATE, lRx), offsetof(DIJOYSTATE, lRy), offsetof(DIJOYSTATE, lRz)};
        const auto found = std::find(offsets.begin(), offsets.end(), header.dwObj);
        return found == offsets.end() ? -1 : static_cast<int>(found - offsets.begin());
    }
    return -1;
}

// DIPROP_CALIBRATIONMODE of a pedal set, whose axes keep their modes where `modeOf(axis)` says:
// one axis read, or one axis set or, addressed to the whole device, all three.
template <class ModeOf>
HRESULT GetPedalAxisMode(LPDIPROPHEADER header, bool formatSet, ModeOf&& modeOf) {
    const int axis = PedalAxisAddressed(*header, formatSet);
    if (header->dwSize != sizeof(DIPROPDWORD) || axis < 0)
        return DIERR_INVALIDPARAM;
    reinterpret_cast<DIPROPDWORD*>(header)->dwData = modeOf(axis);
    return DI_OK;
}

template <class ModeOf>
HRESULT SetPedalAxisMode(LPCDIPROPHEADER header, bool formatSet, ModeOf&& modeOf) {
    if (header->dwSize != sizeof(DIPROPDWORD))
        return DIERR_INVALIDPARAM;
    const DWORD mode = reinterpret_cast<const DIPROPDWORD*>(header)->dwData;
    if (mode != DIPROPCALIBRATIONMODE_COOKED && mode != DIPROPCALIBRATIONMODE_RAW)
        return DIERR_INVALIDPARAM;
    if (header->dwHow == DIPH_DEVICE && header->dwObj == 0) {
        for (int axis = 0; axis < kPedalAxisCount; ++axis)
            modeOf(axis) = mode;
        return DI_OK;
    }
    const int axis = PedalAxisAddressed(*header, formatSet);
    if (axis < 0)
        return DIERR_INVALIDPARAM;
    modeOf(axis) = mode;
    return DI_OK;
}
