/*
 * Plays a game controller's DirectInput device from a script, so a program's calls can be
 * answered, refused and logged without hardware. Each call works out the result its arguments and
 * the device's state deserve, lets the script override that with a failure, logs the outcome, and
 * only then changes state or fills the caller's buffer. Whether a format is set and whether the
 * device is acquired belong to the object, while calibration, mode and raw positions are looked up
 * in the script by controller number. A caller must set a data format, then acquire, then read.
 */
#include "StandInDevice.h"

#include "StandInScript.h"

#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace {

// The axes by DirectInput's joystick format: Rx, Ry and Rz are its objects 3, 4 and 5.
const DWORD kAxisObjects[] = {DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(3),
                              DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(4),
                              DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(5)};
// Runs parallel to kAxisObjects: one index means the same axis in both tables, in the script's
// arrays and in GetDeviceState.
const DWORD kAxisOffsets[] = {DIJOFS_RX, DIJOFS_RY, DIJOFS_RZ};

// Text beyond 511 characters is cut off, not overrun. The arguments are unchecked varargs, so
// their types must match the pattern: %lu for a DWORD, %ld for a LONG.
std::string format(const char* pattern, ...) {
    char text[512];
    va_list arguments;
    va_start(arguments, pattern);
    std::vsnprintf(text, sizeof(text), pattern, arguments);
    va_end(arguments);
    return text;
}

// DirectInput's predefined properties are small integers cast to GUID references, not real GUIDs.
// Only their addresses may be compared; comparing with == would read memory at those addresses.
const char* propertyName(REFGUID property) {
    if (&property == &DIPROP_VIDPID)
        return "DIPROP_VIDPID";
    if (&property == &DIPROP_CALIBRATION)
        return "DIPROP_CALIBRATION";
    if (&property == &DIPROP_CALIBRATIONMODE)
        return "DIPROP_CALIBRATIONMODE";
    if (&property == &DIPROP_RANGE)
        return "DIPROP_RANGE";
    if (&property == &DIPROP_GUIDANDPATH)
        return "DIPROP_GUIDANDPATH";
    if (&property == &DIPROP_PRODUCTNAME)
        return "DIPROP_PRODUCTNAME";
    return nullptr;
}

// The result, such as "GetProperty(DIPROP_RANGE)", is both what the script is asked about and how
// the log entry starts, so changing its wording changes which refusals match. An unnamed property
// shows its number, taken from the reference's address.
std::string propertyCall(const char* what, REFGUID property) {
    const char* name = propertyName(property);
    return std::string(what) + "(" +
           (name != nullptr
                ? name
                : format("property %u",
                         static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(&property)))) +
           ")";
}

// A dwHow that is none of the first three is shown as DIPH_BYUSAGE, whatever its value.
std::string header(const DIPROPHEADER& header) {
    const char* how = header.dwHow == DIPH_DEVICE     ? "DIPH_DEVICE"
                      : header.dwHow == DIPH_BYID     ? "DIPH_BYID"
                      : header.dwHow == DIPH_BYOFFSET ? "DIPH_BYOFFSET"
                                                      : "DIPH_BYUSAGE";
    return format("dwSize %lu, dwHeaderSize %lu, dwObj 0x%lX, %s", header.dwSize,
                  header.dwHeaderSize, header.dwObj, how);
}

// Sensor counts through the axis's calibration onto 0..65535: lMin..lCenter onto the lower
// half, lCenter..lMax onto the upper.
LONG cook(LONG raw, const DIPROPCAL& calibration) {
    // Doubles keep the products below from overflowing a 32-bit LONG.
    const double low = calibration.lMin;
    const double center = calibration.lCenter;
    const double high = calibration.lMax;
    // An empty or reversed range gives 0 for any raw value. Past this check and the next, raw lies
    // strictly between low and high, so neither division below can have a zero divisor, even if
    // the center lies outside the range.
    if (raw <= low || high <= low)
        return 0;
    if (raw >= high)
        return 65535;
    // With a calibration of 0/100/300, raw 50 gives 16383.5, rounded to 16384; raw 100 falls to
    // the line below and gives exactly 32767; raw 200 gives 32767 + 16384 = 49151.
    if (raw < center)
        return std::lround((raw - low) * 32767.0 / (center - low));
    return 32767 + std::lround((raw - center) * 32768.0 / (high - center));
}

} // namespace

StandInDevice::StandInDevice(int controller) : m_controller(controller) {}

// Only a failure code from the script replaces the proposed answer; a success code from it leaves
// that answer as it was. Callers must act on the returned result, not on the one they passed in,
// since a valid call may have been refused.
HRESULT StandInDevice::answer(const std::string& call, const std::string& arguments,
                              HRESULT answer) {
    const HRESULT refused = StandInScript::Get().Refusal(call, m_controller);
    const HRESULT result = FAILED(refused) ? refused : answer;
    StandInScript::Get().Log(m_controller, call + (arguments.empty() ? "" : " " + arguments),
                             result);
    return result;
}

HRESULT StandInDevice::QueryInterface(REFIID riid, void** object) {
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    // The new reference belongs to the caller, who must release it; on any other interface the
    // caller's pointer stays null.
    if (riid == IID_IDirectInputDevice8W || riid == IID_IUnknown) {
        AddRef();
        *object = static_cast<IDirectInputDevice8W*>(this);
        return S_OK;
    }
    return E_NOINTERFACE;
}

ULONG StandInDevice::Release() {
    // Copied first, because the object may be gone once the base class has dropped the last
    // reference.
    const int controller = m_controller;
    const ULONG left = DirectInputDeviceBase::Release();
    if (left == 0)
        StandInScript::Get().Log(controller, "Release", DI_OK);
    return left;
}

int StandInDevice::axisOf(const DIPROPHEADER& header) const {
    for (std::size_t axis = 0; axis < StandInScript::kAxes; ++axis) {
        const bool byId = header.dwHow == DIPH_BYID && header.dwObj == kAxisObjects[axis];
        // Offsets mean something only after a data format has laid out the state, so the same
        // header yields -1 before SetDataFormat succeeds. Identifiers work from the start, but
        // must match in full, type bits as well as instance.
        const bool byOffset =
            header.dwHow == DIPH_BYOFFSET && m_formatSet && header.dwObj == kAxisOffsets[axis];
        if (byId || byOffset)
            return static_cast<int>(axis);
    }
    return -1;
}

HRESULT StandInDevice::GetProperty(REFGUID property, LPDIPROPHEADER block) {
    const std::string call = propertyCall("GetProperty", property);
    if (block == nullptr)
        return answer(call, "null", E_POINTER);
    std::string arguments = header(*block);
    // A copy taken before the call is answered; the values returned below come from it.
    const StandInScript::Controller controller = StandInScript::Get().ControllerAt(m_controller);
    HRESULT result = DIERR_UNSUPPORTED;
    if (&property == &DIPROP_VIDPID) {
        result = block->dwSize == sizeof(DIPROPDWORD) &&
                         block->dwHeaderSize == sizeof(DIPROPHEADER) &&
                         block->dwHow == DIPH_DEVICE && block->dwObj == 0
                     ? DI_OK
                     : DIERR_INVALIDPARAM;
        // Asks the script directly instead of through answer(), because the value is added to the
        // logged arguments only once the call is known to succeed.
        const HRESULT refused = StandInScript::Get().Refusal(call, m_controller);
        result = FAILED(refused) ? refused : result;
        if (SUCCEEDED(result)) {
            reinterpret_cast<DIPROPDWORD*>(block)->dwData = controller.vidPid;
            arguments += format(" -> 0x%08lX", controller.vidPid);
        }
        StandInScript::Get().Log(m_controller, call + " " + arguments, result);
        return result;
    }
    if (&property == &DIPROP_CALIBRATION) {
        const int axis = axisOf(*block);
        result = block->dwSize == sizeof(DIPROPCAL) &&
                         block->dwHeaderSize == sizeof(DIPROPHEADER) && axis >= 0
                     ? DI_OK
                     : DIERR_INVALIDPARAM;
        result = answer(call, arguments, result);
        if (SUCCEEDED(result)) {
            auto* calibration = reinterpret_cast<DIPROPCAL*>(block);
            // The index is valid here: success requires axis >= 0, and the script can only turn a
            // success into a failure.
            const DIPROPCAL& kept = controller.calibration[static_cast<std::size_t>(axis)];
            calibration->lMin = kept.lMin;
            calibration->lCenter = kept.lCenter;
            calibration->lMax = kept.lMax;
        }
        return result;
    }
    return answer(call, arguments, result);
}

HRESULT StandInDevice::SetProperty(REFGUID property, LPCDIPROPHEADER block) {
    const std::string call = propertyCall("SetProperty", property);
    if (block == nullptr)
        return answer(call, "null", E_POINTER);
    std::string arguments = header(*block);
    const int axis = axisOf(*block);
    // A header that addresses the whole device has no axis, so calibration and mode can be set
    // only one axis at a time.
    const bool headerRight = block->dwHeaderSize == sizeof(DIPROPHEADER) && axis >= 0;
    if (&property == &DIPROP_CALIBRATION) {
        const auto* calibration = reinterpret_cast<const DIPROPCAL*>(block);
        // The three values are read for the log only when the block declares the full DIPROPCAL
        // size; a shorter block may end before them.
        const bool right = headerRight && block->dwSize == sizeof(DIPROPCAL);
        if (right)
            arguments +=
                format(", %ld/%ld/%ld", calibration->lMin, calibration->lCenter, calibration->lMax);
        const HRESULT result = answer(call, arguments, right ? DI_OK : DIERR_INVALIDPARAM);
        if (SUCCEEDED(result))
            StandInScript::Get().StoreCalibration(m_controller, axis, *calibration);
        return result;
    }
    if (&property == &DIPROP_CALIBRATIONMODE) {
        const auto* mode = reinterpret_cast<const DIPROPDWORD*>(block);
        // The size test must stay ahead of the dwData tests, so that && stops before reading past
        // a block that is too small.
        const bool right = headerRight && block->dwSize == sizeof(DIPROPDWORD) &&
                           (mode->dwData == DIPROPCALIBRATIONMODE_COOKED ||
                            mode->dwData == DIPROPCALIBRATIONMODE_RAW);
        // Looser than the check above: a mode that is rejected for its value or its axis still
        // appears in the log.
        if (block->dwSize == sizeof(DIPROPDWORD))
            arguments += format(", %lu", mode->dwData);
        const HRESULT result = answer(call, arguments, right ? DI_OK : DIERR_INVALIDPARAM);
        if (SUCCEEDED(result))
            StandInScript::Get().StoreMode(m_controller, axis, mode->dwData);
        return result;
    }
    return answer(call, arguments, DIERR_UNSUPPORTED);
}

HRESULT StandInDevice::SetDataFormat(LPCDIDATAFORMAT dataFormat) {
    if (dataFormat == nullptr)
        return answer("SetDataFormat", "null", E_POINTER);
    const std::string arguments =
        format("dwSize %lu, dwObjSize %lu, dwFlags 0x%lX, dwDataSize %lu, dwNumObjs %lu",
               dataFormat->dwSize, dataFormat->dwObjSize, dataFormat->dwFlags,
               dataFormat->dwDataSize, dataFormat->dwNumObjs);
    // Only the joystick format lays the state out as DIJOYSTATE.
    const bool joystick =
        dataFormat->dwDataSize == sizeof(DIJOYSTATE) && dataFormat->dwSize == sizeof(DIDATAFORMAT);
    const HRESULT result = answer("SetDataFormat", arguments,
                                  m_acquired ? DIERR_ACQUIRED
                                  : joystick ? DI_OK
                                             : DIERR_INVALIDPARAM);
    // Once set, the format stays set: a later call that fails does not undo it.
    m_formatSet = m_formatSet || SUCCEEDED(result);
    return result;
}

// The window and flags are only recorded; no combination of them is rejected here.
HRESULT StandInDevice::SetCooperativeLevel(HWND window, DWORD flags) {
    std::string arguments = IsWindow(window) ? "a window" : "no window";
    if (flags & DISCL_EXCLUSIVE)
        arguments += ", DISCL_EXCLUSIVE";
    if (flags & DISCL_NONEXCLUSIVE)
        arguments += ", DISCL_NONEXCLUSIVE";
    if (flags & DISCL_FOREGROUND)
        arguments += ", DISCL_FOREGROUND";
    if (flags & DISCL_BACKGROUND)
        arguments += ", DISCL_BACKGROUND";
    return answer("SetCooperativeLevel", arguments, DI_OK);
}

HRESULT StandInDevice::Acquire() {
    const HRESULT result = answer("Acquire", "", m_formatSet ? DI_OK : DIERR_INVALIDPARAM);
    // A refused repeat leaves an already acquired device acquired.
    m_acquired = m_acquired || SUCCEEDED(result);
    return result;
}

HRESULT StandInDevice::Unacquire() {
    const HRESULT result = answer("Unacquire", "", m_acquired ? DI_OK : DI_NOEFFECT);
    // DI_NOEFFECT counts as success, so a needless call changes nothing, while a refusal by the
    // script keeps the device acquired.
    m_acquired = m_acquired && FAILED(result);
    return result;
}

HRESULT StandInDevice::Poll() {
    // A joystick that needs no polling answers DI_NOEFFECT once acquired.
    return answer("Poll", "", m_acquired ? DI_NOEFFECT : DIERR_NOTACQUIRED);
}

HRESULT StandInDevice::GetDeviceState(DWORD size, LPVOID data) {
    const std::string call = "GetDeviceState";
    // Size is checked before acquisition, so a wrong size on an unacquired device reports
    // DIERR_INVALIDPARAM.
    if (data == nullptr || size != sizeof(DIJOYSTATE))
        return answer(call, format("%lu", size), DIERR_INVALIDPARAM);
    if (!m_acquired)
        return answer(call, format("%lu", size), DIERR_NOTACQUIRED);
    const StandInScript::Controller controller = StandInScript::Get().ControllerAt(m_controller);
    // Everything except the three rotation axes is reported as zero.
    DIJOYSTATE state{};
    LONG* axes[] = {&state.lRx, &state.lRy, &state.lRz};
    for (std::size_t axis = 0; axis < StandInScript::kAxes; ++axis)
        *axes[axis] = controller.mode[axis] == DIPROPCALIBRATIONMODE_RAW
                          ? controller.raw[axis]
                          : cook(controller.raw[axis], controller.calibration[axis]);
    // The positions are worked out first so that the log shows them even when the script refuses
    // the read; the caller's buffer is then left untouched.
    const HRESULT result =
        answer(call, format("%lu -> %ld/%ld/%ld", size, state.lRx, state.lRy, state.lRz), DI_OK);
    if (SUCCEEDED(result))
        *static_cast<DIJOYSTATE*>(data) = state;
    return result;
}
