// DirectInput over the kernel's input devices: enumeration lists the game controllers that sysfs
// shows, and each device object reads and calibrates one of them (EvdevDevice).
//
// The controller list gets its turn from every device object call and, over the real kernel, from
// a thread of its own as well (EvdevListTurns), so that a set written to is given its calibration
// back after a replug while no device object is used. Over a model of the kernel, tests give the
// turns themselves, one call at a time.
#pragma once

#include "device/dinput/DirectInput.h"
#include "device/dinput/DirectInputBases.h"
#include "device/dinput/linux/EvdevControllers.h"
#include "device/dinput/linux/EvdevListTurns.h"

#include <memory>
#include <string>

class EvdevDirectInput : public DirectInputBase {
public:
    // Who gives the controller list its turns.
    enum class Turns {
        FromCalls,      // the device objects' calls alone
        AlsoFromThread, // and a thread of the list's own, a few times a second
    };

    explicit EvdevDirectInput(std::shared_ptr<EvdevSystem> system, Turns turns = Turns::FromCalls);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    HRESULT STDMETHODCALLTYPE CreateDevice(REFGUID instance, LPDIRECTINPUTDEVICE8W* device,
                                           LPUNKNOWN outer) override;
    HRESULT STDMETHODCALLTYPE EnumDevices(DWORD devClass, LPDIENUMDEVICESCALLBACKW callback,
                                          LPVOID context, DWORD flags) override;

    // The list behind the instances, for tests that look at what it keeps.
    const std::shared_ptr<EvdevControllerList>& Controllers() const { return m_controllers; }

private:
    const std::shared_ptr<EvdevControllerList> m_controllers;
    // Declared after the list: the thread stops before this object lets go of the list.
    std::unique_ptr<EvdevListTurns> m_turns;
};

// sysfs text (UTF-8) as DirectInput's wide characters; bytes that are not UTF-8 become U+FFFD.
std::wstring WideFromUtf8(const std::string& text);
