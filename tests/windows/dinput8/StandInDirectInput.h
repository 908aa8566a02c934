// The stand-in's DirectInput: lists the script's controllers as attached game controllers, makes
// their device objects and offers a joystick configuration; logs every call.
#pragma once

#include "device/dinput/DirectInputBases.h"

class StandInDirectInput : public DirectInputBase {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    HRESULT STDMETHODCALLTYPE CreateDevice(REFGUID instance, LPDIRECTINPUTDEVICE8W* device,
                                           LPUNKNOWN outer) override;
    HRESULT STDMETHODCALLTYPE EnumDevices(DWORD deviceClass, LPDIENUMDEVICESCALLBACKW callback,
                                          LPVOID context, DWORD flags) override;

    // The instance GUID of controller `index`, and back (-1 for one that is not the stand-in's).
    static GUID InstanceOf(int index);
    static int ControllerOf(REFGUID instance);
};
