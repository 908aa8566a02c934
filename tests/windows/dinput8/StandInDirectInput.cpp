#include "StandInDirectInput.h"

#include "StandInDevice.h"
#include "StandInJoyConfig.h"
#include "StandInScript.h"

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

constexpr int kDirectInput = StandInScript::kDirectInput;
// The first part of every instance GUID the stand-in hands out; the last part numbers them.
constexpr unsigned long kInstanceMark = 0x5374616Eul;

std::string guidText(REFGUID guid) {
    char text[40];
    std::snprintf(text, sizeof(text), "{%08lX-%04X-%04X-...}", guid.Data1, guid.Data2, guid.Data3);
    return text;
}

// The script's refusal of `call` on DirectInput, else `answer`; logged with `arguments`.
HRESULT answer(const std::string& call, const std::string& arguments, HRESULT answer) {
    const HRESULT refused = StandInScript::Get().Refusal(call, kDirectInput);
    const HRESULT result = FAILED(refused) ? refused : answer;
    StandInScript::Get().Log(kDirectInput, arguments.empty() ? call : call + " " + arguments,
                             result);
    return result;
}

std::string classText(DWORD deviceClass) {
    switch (deviceClass) {
    case DI8DEVCLASS_ALL:
        return "DI8DEVCLASS_ALL";
    case DI8DEVCLASS_DEVICE:
        return "DI8DEVCLASS_DEVICE";
    case DI8DEVCLASS_POINTER:
        return "DI8DEVCLASS_POINTER";
    case DI8DEVCLASS_KEYBOARD:
        return "DI8DEVCLASS_KEYBOARD";
    case DI8DEVCLASS_GAMECTRL:
        return "DI8DEVCLASS_GAMECTRL";
    default:
        return "class " + std::to_string(deviceClass);
    }
}

std::string flagsText(DWORD flags) {
    if (flags == DIEDFL_ALLDEVICES)
        return "DIEDFL_ALLDEVICES";
    if (flags == DIEDFL_ATTACHEDONLY)
        return "DIEDFL_ATTACHEDONLY";
    char text[24];
    std::snprintf(text, sizeof(text), "flags 0x%lX", flags);
    return text;
}

} // namespace

GUID StandInDirectInput::InstanceOf(int index) {
    GUID guid{kInstanceMark, 0x4272, 0x656E, {0x76, 0x69, 0x6B, 0, 0, 0, 0, 0}};
    guid.Data4[7] = static_cast<unsigned char>(index);
    return guid;
}

int StandInDirectInput::ControllerOf(REFGUID instance) {
    const int index = instance.Data4[7];
    if (instance != InstanceOf(index) ||
        static_cast<std::size_t>(index) >= StandInScript::Get().ControllerCount())
        return -1;
    return index;
}

HRESULT StandInDirectInput::QueryInterface(REFIID riid, void** object) {
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    if (riid == IID_IDirectInput8W || riid == IID_IUnknown) {
        AddRef();
        *object = static_cast<IDirectInput8W*>(this);
        return S_OK;
    }
    if (riid == IID_IDirectInputJoyConfig8) {
        const HRESULT result = answer("QueryInterface(IID_IDirectInputJoyConfig8)", "", S_OK);
        if (SUCCEEDED(result))
            *object = static_cast<IDirectInputJoyConfig8*>(new StandInJoyConfig);
        return result;
    }
    return E_NOINTERFACE;
}

HRESULT StandInDirectInput::EnumDevices(DWORD deviceClass, LPDIENUMDEVICESCALLBACKW callback,
                                        LPVOID context, DWORD flags) {
    const HRESULT result = answer("EnumDevices", classText(deviceClass) + ", " + flagsText(flags),
                                  callback != nullptr ? DI_OK : DIERR_INVALIDPARAM);
    if (FAILED(result) || (deviceClass != DI8DEVCLASS_GAMECTRL && deviceClass != DI8DEVCLASS_ALL))
        return result;
    StandInScript& script = StandInScript::Get();
    for (std::size_t index = 0; index < script.ControllerCount(); ++index) {
        const StandInScript::Controller controller = script.ControllerAt(static_cast<int>(index));
        DIDEVICEINSTANCEW instance{};
        instance.dwSize = sizeof(instance);
        instance.guidInstance = InstanceOf(static_cast<int>(index));
        // DirectInput's product GUID carries the VID/PID in its first part.
        instance.guidProduct = {
            controller.vidPid, 0x0000, 0x0000, {0x00, 0x00, 0x50, 0x49, 0x44, 0x56, 0x49, 0x44}};
        instance.dwDevType = DI8DEVTYPE_GAMEPAD | (DI8DEVTYPEGAMEPAD_STANDARD << 8);
        std::wcsncpy(instance.tszProductName, controller.name.c_str(), MAX_PATH - 1);
        std::wcsncpy(instance.tszInstanceName, controller.name.c_str(), MAX_PATH - 1);
        if (callback(&instance, context) == DIENUM_STOP)
            break;
    }
    return result;
}

HRESULT StandInDirectInput::CreateDevice(REFGUID instance, LPDIRECTINPUTDEVICE8W* device,
                                         LPUNKNOWN outer) {
    const int controller = ControllerOf(instance);
    const std::string call = "CreateDevice";
    if (device == nullptr || outer != nullptr)
        return answer(call, guidText(instance), E_POINTER);
    *device = nullptr;
    const HRESULT refused = StandInScript::Get().Refusal(call, controller);
    const HRESULT result = controller < 0 ? DIERR_DEVICENOTREG : refused;
    StandInScript::Get().Log(controller, call + " " + guidText(instance), result);
    if (SUCCEEDED(result))
        *device = new StandInDevice(controller);
    return result;
}
