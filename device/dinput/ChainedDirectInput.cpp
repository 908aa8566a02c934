/*
 * Presents several DirectInput objects as one by asking them in the order they were given.
 * Enumeration runs through all parts until the callback stops it, while device creation and
 * interface queries end at the first part that answers. The chain holds a reference to each part
 * for its whole life.
 */
#include "device/dinput/ChainedDirectInput.h"

#include <utility>

namespace {

// Passes each controller on and notes whether the caller asked to stop.
struct Forward {
    LPDIENUMDEVICESCALLBACKW callback;
    LPVOID context;
    bool stopped;

    static BOOL CALLBACK Each(LPCDIDEVICEINSTANCEW instance, LPVOID self) {
        auto* forward = static_cast<Forward*>(self);
        if (forward->callback(instance, forward->context) == DIENUM_STOP) {
            // DIENUM_STOP ends only the current part's enumeration; the flag keeps EnumDevices
            // from going on to the next part.
            forward->stopped = true;
            return DIENUM_STOP;
        }
        return DIENUM_CONTINUE;
    }
};

} // namespace

ChainedDirectInput::ChainedDirectInput(std::vector<ComPtr<IDirectInput8W>> parts)
    : m_parts(std::move(parts)) {}

HRESULT ChainedDirectInput::QueryInterface(REFIID riid, void** object) {
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    bool self = riid == IID_IDirectInput8W;
#ifdef _WIN32
    self = self || riid == IID_IUnknown; // the object's identity is the chain's
#endif
    if (self) {
        AddRef();
        *object = static_cast<IDirectInput8W*>(this);
        return S_OK;
    }
    // What a part hands out is the part's own object, not the chain.
    for (const ComPtr<IDirectInput8W>& part : m_parts)
        if (SUCCEEDED(part->QueryInterface(riid, object)))
            return S_OK;
    // Without a part's own, the quiet one of our DirectInput objects.
    return QueryOwnDirectInput(this, riid, object, true);
}

HRESULT ChainedDirectInput::CreateDevice(REFGUID instance, LPDIRECTINPUTDEVICE8W* device,
                                         LPUNKNOWN outer) {
    if (device == nullptr)
        return DIERR_INVALIDPARAM;
    *device = nullptr;
    for (const ComPtr<IDirectInput8W>& part : m_parts) {
        const HRESULT result = part->CreateDevice(instance, device, outer);
        // Only DIERR_DEVICENOTREG means that the part does not know the instance. Another failure,
        // such as E_ACCESSDENIED, comes from the part that does, and goes to the caller unchanged.
        if (result != DIERR_DEVICENOTREG)
            return result;
    }
    return DIERR_DEVICENOTREG;
}

HRESULT ChainedDirectInput::EnumDevices(DWORD devClass, LPDIENUMDEVICESCALLBACKW callback,
                                        LPVOID context, DWORD flags) {
    if (callback == nullptr)
        return DIERR_INVALIDPARAM;
    Forward forward{callback, context, false};
    HRESULT firstFailure = DI_OK;
    for (const ComPtr<IDirectInput8W>& part : m_parts) {
        const HRESULT result = part->EnumDevices(devClass, Forward::Each, &forward, flags);
        // One part failing does not hide the others' controllers.
        if (FAILED(result) && SUCCEEDED(firstFailure))
            firstFailure = result;
        if (forward.stopped)
            break;
    }
    // If the first of two parts fails and the second lists two controllers, the callback has run
    // twice and the result is still the first part's failure.
    return firstFailure;
}
