/*
 * Creates the system's DirectInput and, when the environment asks for simulated pedal sets, chains
 * a simulated one behind it, so that the caller still holds a single IDirectInput8W.
 */
#include "device/dinput/PlatformDirectInput.h"

#include "device/dinput/ChainedDirectInput.h"
#include "device/dinput/SimulatedDirectInput.h"

#include <utility>
#include <vector>

HRESULT CreatePlatformDirectInput(HINSTANCE instance, DWORD version, REFIID riid, LPVOID* out,
                                  LPUNKNOWN outer) {
    const int simulatedSets = SimulatedPedalSetCountFromEnvironment();
    // The chain offers IDirectInput8W alone, so a request for another interface goes to the system
    // unchanged.
    if (simulatedSets == 0 || riid != IID_IDirectInput8W)
        return DirectInput8Create(instance, version, riid, out, outer);
    void* system = nullptr;
    const HRESULT result = DirectInput8Create(instance, version, riid, &system, outer);
    // A failed creation returns before out is written.
    if (FAILED(result))
        return result;
    // The system's DirectInput, with simulated pedal sets enumerated after its own controllers;
    // the joystick configuration is the system's.
    std::vector<ComPtr<IDirectInput8W>> parts;
    parts.emplace_back(static_cast<IDirectInput8W*>(system));
    parts.emplace_back(new SimulatedDirectInput(simulatedSets));
    *out = static_cast<IDirectInput8W*>(new ChainedDirectInput(std::move(parts)));
    return result;
}
