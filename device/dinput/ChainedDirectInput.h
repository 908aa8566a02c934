// One DirectInput made of several: enumeration lists each part's controllers in turn, and a
// device is created by the part that knows its instance. Any other interface (the joystick
// configuration) is the first part's that offers it; a chain whose parts have no joystick
// configuration offers a quiet one of its own. The system's controllers come first and the
// simulated pedal sets after them: on Linux our own evdev source, on Windows the system's
// DirectInput.
#pragma once

#include "device/dinput/ComObject.h"
#include "device/dinput/DirectInput.h"
#include "device/dinput/DirectInputBases.h"

#include <vector>

class ChainedDirectInput : public DirectInputBase {
public:
    explicit ChainedDirectInput(std::vector<ComPtr<IDirectInput8W>> parts);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    HRESULT STDMETHODCALLTYPE CreateDevice(REFGUID instance, LPDIRECTINPUTDEVICE8W* device,
                                           LPUNKNOWN outer) override;
    HRESULT STDMETHODCALLTYPE EnumDevices(DWORD devClass, LPDIENUMDEVICESCALLBACKW callback,
                                          LPVOID context, DWORD flags) override;

private:
    std::vector<ComPtr<IDirectInput8W>> m_parts;
};
