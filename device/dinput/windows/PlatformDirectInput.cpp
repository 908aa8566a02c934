#include "device/dinput/PlatformDirectInput.h"

#include "device/dinput/DirectInputBases.h"
#include "device/dinput/SimulatedDirectInput.h"

namespace {

// The system's DirectInput, with simulated pedal sets enumerated after its own controllers.
class DirectInputWithSimulatedSets : public DirectInputBase {
public:
    DirectInputWithSimulatedSets(IDirectInput8W* system, int simulatedSets)
        : m_system(system), m_simulated(new SimulatedDirectInput(simulatedSets)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (object == nullptr)
            return E_POINTER;
        if (riid == IID_IDirectInput8W || riid == IID_IUnknown) {
            AddRef();
            *object = static_cast<IDirectInput8W*>(this);
            return S_OK;
        }
        // The joystick configuration is the system's.
        return m_system->QueryInterface(riid, object);
    }

    HRESULT STDMETHODCALLTYPE CreateDevice(REFGUID instance, LPDIRECTINPUTDEVICE8W* device,
                                           LPUNKNOWN outer) override {
        if (SUCCEEDED(m_simulated->CreateDevice(instance, device, outer)))
            return DI_OK;
        return m_system->CreateDevice(instance, device, outer);
    }

    HRESULT STDMETHODCALLTYPE EnumDevices(DWORD devClass, LPDIENUMDEVICESCALLBACKW callback,
                                          LPVOID context, DWORD flags) override {
        Enumeration enumeration{callback, context, false};
        const HRESULT result =
            m_system->EnumDevices(devClass, &Enumeration::Forward, &enumeration, flags);
        if (!enumeration.stopped)
            m_simulated->EnumDevices(devClass, callback, context, flags);
        return result;
    }

private:
    struct Enumeration {
        LPDIENUMDEVICESCALLBACKW callback;
        LPVOID context;
        bool stopped;

        static BOOL CALLBACK Forward(LPCDIDEVICEINSTANCEW instance, LPVOID self) {
            auto* enumeration = static_cast<Enumeration*>(self);
            const BOOL next = enumeration->callback(instance, enumeration->context);
            enumeration->stopped = next == DIENUM_STOP;
            return next;
        }
    };

    ComPtr<IDirectInput8W> m_system;
    ComPtr<IDirectInput8W> m_simulated;
};

} // namespace

HRESULT CreatePlatformDirectInput(HINSTANCE instance, DWORD version, REFIID riid, LPVOID* out,
                                  LPUNKNOWN outer) {
    const int simulatedSets = SimulatedPedalSetCountFromEnvironment();
    if (simulatedSets == 0 || riid != IID_IDirectInput8W)
        return DirectInput8Create(instance, version, riid, out, outer);
    void* system = nullptr;
    const HRESULT result = DirectInput8Create(instance, version, riid, &system, outer);
    if (FAILED(result))
        return result;
    *out = static_cast<IDirectInput8W*>(
        new DirectInputWithSimulatedSets(static_cast<IDirectInput8W*>(system), simulatedSets));
    return result;
}
