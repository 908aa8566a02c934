// One device object of a scripted controller: answers as DirectInput's joystick devices do
// (a data format before acquiring, acquiring before reading, property blocks checked), keeps
// calibration and mode in the controller's script entry, and logs every call.
#pragma once

#include "device/dinput/DirectInputBases.h"

#include <string>

class StandInDevice : public DirectInputDeviceBase {
public:
    explicit StandInDevice(int controller);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    // Logged when the last reference goes: a controller the program does not keep is let go.
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetProperty(REFGUID property, LPDIPROPHEADER block) override;
    HRESULT STDMETHODCALLTYPE SetProperty(REFGUID property, LPCDIPROPHEADER block) override;
    HRESULT STDMETHODCALLTYPE Acquire() override;
    HRESULT STDMETHODCALLTYPE Unacquire() override;
    HRESULT STDMETHODCALLTYPE GetDeviceState(DWORD size, LPVOID data) override;
    HRESULT STDMETHODCALLTYPE SetDataFormat(LPCDIDATAFORMAT format) override;
    HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND window, DWORD flags) override;
    HRESULT STDMETHODCALLTYPE Poll() override;

private:
    // The answer to `call`: the script's refusal, else `answer`; logged with `arguments`.
    HRESULT answer(const std::string& call, const std::string& arguments, HRESULT answer);
    // The axis (0 Rx, 1 Ry, 2 Rz) a property block addresses, or -1.
    int axisOf(const DIPROPHEADER& header) const;

    int m_controller;
    bool m_formatSet = false;
    bool m_acquired = false;
};
