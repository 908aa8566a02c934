// What every pedal set behind our own DirectInput answers alike, whatever gives its readings (the
// kernel's event node, the simulation): the joystick data format, the cooperative levels, the
// property headers' checks, the VID/PID, the axes' calibration modes, and the state it reports,
// each axis cooked through its calibration or raw. A set supplies its ids, its calibration and
// its sensors, and acquires as suits its source.
//
// Each method takes the object's lock, `m_lock`, and calls the set's hooks with it held.
#pragma once

#include "device/dinput/DirectInput.h"
#include "device/dinput/DirectInputBases.h"
#include "device/dinput/PedalAxes.h"

#include <array>
#include <mutex>

class PedalSetDevice : public DirectInputDeviceBase {
public:
    HRESULT STDMETHODCALLTYPE GetProperty(REFGUID property, LPDIPROPHEADER header) override;
    HRESULT STDMETHODCALLTYPE SetProperty(REFGUID property, LPCDIPROPHEADER header) override;
    HRESULT STDMETHODCALLTYPE GetDeviceState(DWORD size, LPVOID data) override;
    HRESULT STDMETHODCALLTYPE SetDataFormat(LPCDIDATAFORMAT format) override;
    HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND window, DWORD flags) override;

protected:
    // One axis as the set reads it now: the sensor's count and the calibration that cooks it.
    struct Reading {
        LONG sensor;
        DIPROPCAL calibration;
    };
    using Readings = std::array<Reading, kPedalAxisCount>;

    // Called first in every call of the device interface (the simulation counts them).
    virtual void noteCall() {}
    // DIPROP_VIDPID: vendor id in the low 16 bits, product id in the high 16.
    virtual DWORD vidPid() const = 0;
    // DIPROP_CALIBRATION of a valid axis, read and written; the header is checked already.
    virtual HRESULT readCalibration(int axis, DIPROPCAL& calibration) = 0;
    virtual HRESULT writeCalibration(int axis, const DIPROPCAL& calibration) = 0;
    // The readings GetDeviceState reports, or why there are none (not acquired, unplugged).
    virtual HRESULT readSensors(Readings& readings) = 0;
    // Any other property the set answers; `wholeDevice` when the header addresses the device.
    virtual HRESULT getOtherProperty(REFGUID property, LPDIPROPHEADER header, bool wholeDevice);

    mutable std::mutex m_lock;
    bool m_formatSet = false; // the joystick data format is set; Acquire needs it
    std::array<DWORD, kPedalAxisCount> m_modes{
        {DIPROPCALIBRATIONMODE_COOKED, DIPROPCALIBRATIONMODE_COOKED, DIPROPCALIBRATIONMODE_COOKED}};
};
