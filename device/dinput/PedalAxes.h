// The pedal set's three axes as DirectInput objects, by axis index: Rx (clutch), Ry (brake) and
// Rz (throttle), as device/dinput/PedalSet.h lists them. Calibration properties address an axis by
// these ids.
#pragma once

#include "device/dinput/AxisRange.h"
#include "device/dinput/DirectInput.h"
#include "device/dinput/PedalSet.h"

#include <algorithm>
#include <array>
#include <cstddef>

constexpr int kPedalAxisCount = pedal_set::kAxisCount;

constexpr DWORD PedalAxisObject(int axis) {
    return DIDFT_ABSAXIS |
           DIDFT_MAKEINSTANCE(pedal_set::kAxes[static_cast<std::size_t>(axis)].instance);
}
constexpr std::array<DWORD, kPedalAxisCount> kPedalAxisObjects{
    {PedalAxisObject(0), PedalAxisObject(1), PedalAxisObject(2)}}; // 0x302, 0x402, 0x502

static_assert(pedal_set::kAxes[0].stateOffset == offsetof(DIJOYSTATE, lRx) &&
                  pedal_set::kAxes[1].stateOffset == offsetof(DIJOYSTATE, lRy) &&
                  pedal_set::kAxes[2].stateOffset == offsetof(DIJOYSTATE, lRz),
              "the pedal axes are DIJOYSTATE's Rx, Ry and Rz");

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
        const auto found = std::find_if(
            pedal_set::kAxes.begin(), pedal_set::kAxes.end(),
            [&](const pedal_set::AxisFacts& axis) { return axis.stateOffset == header.dwObj; });
        return found == pedal_set::kAxes.end() ? -1
                                               : static_cast<int>(found - pedal_set::kAxes.begin());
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

// The cooked axis range.
constexpr LONG kCookedAxisMax = axis_range::kMax;
constexpr LONG kCookedAxisCenter = axis_range::kCenter;

// Maps a sensor value onto the cooked axis range: lMin..lCenter onto 0..32767 and
// lCenter..lMax onto 32767..65535, clamped outside lMin..lMax.
// - A calibration with lMin above lMax reverses the axis; lMin still reads 0, lMax 65535.
// - A centre outside lMin..lMax is taken as the nearer end of that range.
// - A zero-width segment is a step at its edge: exactly at lMin the axis reads 0 and exactly at
//   lMax 65535, and just inside the range the other segment takes over. When lMin == lMax the
//   axis reads 0 below, 65535 above and 32767 exactly at that value.
LONG CookAxisValue(LONG sensor, const DIPROPCAL& calibration);
