// This platform's DirectInput put together from its sources of devices: the kernel's game
// controllers and the simulated pedal sets, chained. It sits above them; the API's declarations
// and basics below them (DirectInputApi.h, DirectInputApi.cpp).
#include "device/dinput/ChainedDirectInput.h"
#include "device/dinput/SimulatedDirectInput.h"
#include "device/dinput/linux/DirectInputApi.h"
#include "device/dinput/linux/EvdevDirectInput.h"

#include <utility>
#include <vector>

HRESULT WINAPI DirectInput8Create(HINSTANCE, DWORD version, REFIID riid, LPVOID* out,
                                  LPUNKNOWN outer) {
    if (out == nullptr)
        return DIERR_INVALIDPARAM;
    *out = nullptr;
    // Neither aggregation nor any DirectInput but version 8's.
    if (outer != nullptr)
        return E_NOINTERFACE;
    if (version != 0x0800)
        return DIERR_INVALIDPARAM;
    if (riid != IID_IDirectInput8W)
        return E_NOINTERFACE;
    // The kernel's controllers first; the count of simulated sets after them is this layer's
    // driver configuration. The sets written to get their calibration back after a replug even
    // while no device object is used.
    std::vector<ComPtr<IDirectInput8W>> parts;
    parts.emplace_back(
        new EvdevDirectInput(LinuxEvdevSystem(), EvdevDirectInput::Turns::AlsoFromThread));
    parts.emplace_back(new SimulatedDirectInput(SimulatedPedalSetCountFromEnvironment()));
    auto* directInput = new ChainedDirectInput(std::move(parts));
    *out = static_cast<IDirectInput8W*>(directInput);
    return DI_OK;
}
