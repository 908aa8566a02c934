// DirectInput over the kernel's input devices: enumeration lists the game controllers that sysfs
// shows, and each device object reads and calibrates one of them (EvdevDevice).
#pragma once

#include "device/dinput/DirectInput.h"
#include "device/dinput/DirectInputBases.h"
#include "device/dinput/linux/EvdevControllers.h"

#include <memory>
#include <string>

class EvdevDirectInput : public DirectInputBase {
public:
    explicit EvdevDirectInput(std::shared_ptr<EvdevSystem> system);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    HRESULT STDMETHODCALLTYPE CreateDevice(REFGUID instance, LPDIRECTINPUTDEVICE8W* device,
                                           LPUNKNOWN outer) override;
    HRESULT STDMETHODCALLTYPE EnumDevices(DWORD devClass, LPDIENUMDEVICESCALLBACKW callback,
                                          LPVOID context, DWORD flags) override;

private:
    const std::shared_ptr<EvdevControllerList> m_controllers;
};

// sysfs text (UTF-8) as DirectInput's wide characters; bytes that are not UTF-8 become U+FFFD.
std::wstring WideFromUtf8(const std::string& text);
