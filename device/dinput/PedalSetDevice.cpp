/*
 * Answers DirectInput's property, state, format and cooperative level calls for a pedal set.
 * Property and state calls check their arguments, take m_lock, and then ask the set's hooks for
 * ids, calibration or sensor counts. SetDataFormat raises m_formatSet, after which a property
 * header may also address an axis by its offset in the state. The modes stored through SetProperty
 * decide, axis by axis, whether GetDeviceState reports the sensor's count or the cooked value.
 */
#include "device/dinput/PedalSetDevice.h"

#include <cstring>

namespace {

// The object table is compared by address, not content, so a caller has to pass c_dfDIJoystick
// itself or a copy that still points to the same table.
bool sameFormat(const DIDATAFORMAT& a, const DIDATAFORMAT& b) {
    return a.dwSize == b.dwSize && a.dwObjSize == b.dwObjSize && a.dwFlags == b.dwFlags &&
           a.dwDataSize == b.dwDataSize && a.dwNumObjs == b.dwNumObjs && a.rgodf == b.rgodf;
}

// Only the header's own size is checked here. The whole structure's dwSize differs by property, so
// each branch checks it before casting to the larger type.
bool validHeader(const DIPROPHEADER* header) {
    return header != nullptr && header->dwHeaderSize == sizeof(DIPROPHEADER);
}

} // namespace

HRESULT PedalSetDevice::getOtherProperty(REFGUID, LPDIPROPHEADER, bool) {
    return DIERR_UNSUPPORTED;
}

HRESULT PedalSetDevice::GetProperty(REFGUID property, LPDIPROPHEADER header) {
    // Runs before m_lock is taken, so an override has to protect whatever it touches by itself.
    noteCall();
    if (!validHeader(header))
        return DIERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(m_lock);
    const bool wholeDevice = header->dwHow == DIPH_DEVICE && header->dwObj == 0;
    if (SameProperty(property, DIPROP_VIDPID)) {
        if (header->dwSize != sizeof(DIPROPDWORD) || !wholeDevice)
            return DIERR_INVALIDPARAM;
        reinterpret_cast<DIPROPDWORD*>(header)->dwData = vidPid();
        return DI_OK;
    }
    if (SameProperty(property, DIPROP_CALIBRATION)) {
        const int axis = PedalAxisAddressed(*header, m_formatSet);
        if (header->dwSize != sizeof(DIPROPCAL) || axis < 0)
            return DIERR_INVALIDPARAM;
        // The hook fills a local, and only the three values are copied out: the caller's header
        // stays as it was sent, and a failed read leaves the answer untouched.
        DIPROPCAL calibration{};
        const HRESULT result = readCalibration(axis, calibration);
        if (FAILED(result))
            return result;
        auto* answer = reinterpret_cast<DIPROPCAL*>(header);
        answer->lMin = calibration.lMin;
        answer->lCenter = calibration.lCenter;
        answer->lMax = calibration.lMax;
        return DI_OK;
    }
    if (SameProperty(property, DIPROP_CALIBRATIONMODE))
        return GetPedalAxisMode(header, m_formatSet, [this](int axis) {
            return m_modes[static_cast<std::size_t>(axis)];
        });
    return getOtherProperty(property, header, wholeDevice);
}

HRESULT PedalSetDevice::SetProperty(REFGUID property, LPCDIPROPHEADER header) {
    noteCall();
    if (!validHeader(header))
        return DIERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(m_lock);
    if (SameProperty(property, DIPROP_CALIBRATION)) {
        const int axis = PedalAxisAddressed(*header, m_formatSet);
        if (header->dwSize != sizeof(DIPROPCAL) || axis < 0)
            return DIERR_INVALIDPARAM;
        // The hook runs with m_lock held, and std::mutex is not recursive, so it must not lock
        // again.
        return writeCalibration(axis, *reinterpret_cast<const DIPROPCAL*>(header));
    }
    // Addressed to the device, the mode applies to every axis.
    if (SameProperty(property, DIPROP_CALIBRATIONMODE))
        return SetPedalAxisMode(header, m_formatSet, [this](int axis) -> DWORD& {
            return m_modes[static_cast<std::size_t>(axis)];
        });
    // The VID/PID is read-only; nothing else is settable on a pedal set.
    return DIERR_UNSUPPORTED;
}

HRESULT PedalSetDevice::GetDeviceState(DWORD size, LPVOID data) {
    noteCall();
    if (data == nullptr || size != sizeof(DIJOYSTATE))
        return DIERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(m_lock);
    Readings readings{};
    const HRESULT result = readSensors(readings);
    if (FAILED(result))
        return result;
    // With a calibration of 1000/3000/5000, a sensor count of 2000 is reported as 2000 in raw mode
    // and as 16384 when cooked, halfway up the lower segment.
    const auto position = [&](std::size_t axis) {
        const Reading& reading = readings[axis];
        return m_modes[axis] == DIPROPCALIBRATIONMODE_RAW
                   ? reading.sensor
                   : CookAxisValue(reading.sensor, reading.calibration);
    };
    // Zeroed first, so the buttons read as released and the sliders as 0.
    DIJOYSTATE state{};
    // The set has no X/Y/Z axes or hats: they read centred, as on any joystick without them.
    state.lX = kCookedAxisCenter;
    state.lY = kCookedAxisCenter;
    state.lZ = kCookedAxisCenter;
    for (DWORD& pov : state.rgdwPOV)
        pov = 0xFFFFFFFFu;
    state.lRx = position(0);
    state.lRy = position(1);
    state.lRz = position(2);
    std::memcpy(data, &state, sizeof(state));
    return DI_OK;
}

HRESULT PedalSetDevice::SetDataFormat(LPCDIDATAFORMAT format) {
    noteCall();
    if (format == nullptr || !sameFormat(*format, c_dfDIJoystick))
        return DIERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(m_lock);
    m_formatSet = true;
    return DI_OK;
}

HRESULT PedalSetDevice::SetCooperativeLevel(HWND window, DWORD flags) {
    noteCall();
    constexpr DWORD kKnown =
        DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | DISCL_BACKGROUND;
    const bool exclusive = (flags & DISCL_EXCLUSIVE) != 0;
    const bool foreground = (flags & DISCL_FOREGROUND) != 0;
    // Each pair needs exactly one of its flags: the comparison is true when both or neither are
    // given. DISCL_BACKGROUND alone is refused, for want of a choice between exclusive and
    // nonexclusive.
    if ((flags & ~kKnown) != 0 || exclusive == ((flags & DISCL_NONEXCLUSIVE) != 0) ||
        foreground == ((flags & DISCL_BACKGROUND) != 0))
        return DIERR_INVALIDPARAM;
    // Exclusive and foreground access are tied to a window; shared background access, which is
    // all a pedal set needs (every reader of an event node shares it), is not.
    if (window == nullptr && (exclusive || foreground))
        return DIERR_INVALIDPARAM;
    return DI_OK;
}
