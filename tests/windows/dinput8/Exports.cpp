// What dinput8.dll exports: DirectInput8Create, and the COM entry points a DLL of its kind has.
#include "StandInDirectInput.h"
#include "StandInScript.h"

#include <cstdio>

extern "C" {

__declspec(dllexport) HRESULT WINAPI
    DirectInput8Create(HINSTANCE, DWORD version, REFIID riid, LPVOID* out, LPUNKNOWN outer) {
    // The longest text, eight hex digits for the version, takes 38 characters and a terminator, so
    // 64 bytes hold it.
    char call[64];
    std::snprintf(call, sizeof(call), "DirectInput8Create version 0x%04lX,", version);
    // A null out pointer returns before the script is asked, so this call leaves no log entry.
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    HRESULT result =
        StandInScript::Get().Refusal("DirectInput8Create", StandInScript::kDirectInput);
    if (SUCCEEDED(result)) {
        // QueryInterface takes the caller's reference and Release gives back the creating one; if
        // the interface is refused, nothing keeps the object.
        auto* created = new StandInDirectInput;
        result = created->QueryInterface(riid, out);
        created->Release();
    }
    StandInScript::Get().Log(
        StandInScript::kDirectInput,
        std::string(call) +
            (riid == IID_IDirectInput8W ? " IID_IDirectInput8W" : " another interface") +
            (outer != nullptr ? " with an outer object" : ""),
        result);
    return result;
}

// S_FALSE tells COM to keep the DLL loaded.
__declspec(dllexport) HRESULT WINAPI DllCanUnloadNow() {
    return S_FALSE;
}

__declspec(dllexport) HRESULT WINAPI DllGetClassObject(REFCLSID, REFIID, LPVOID* out) {
    if (out != nullptr)
        *out = nullptr;
    return CLASS_E_CLASSNOTAVAILABLE;
}

} // extern "C"
