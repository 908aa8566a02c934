// DirectInput for a machine without pedals: it enumerates a number of simulated pedal sets, as
// many as BRENVIK_SIM_PEDALS asks for.
#pragma once

#include "device/dinput/DirectInput.h"
#include "device/dinput/DirectInputBases.h"
#include "device/dinput/SimulatedPedalSet.h"

#include <vector>

constexpr int kMaxSimulatedPedalSets = 8;

// The number of simulated sets the environment asks for: BRENVIK_SIM_PEDALS as a plain decimal
// count, capped at kMaxSimulatedPedalSets. Unset, empty, anything but digits or a negative
// number means none.
int SimulatedPedalSetCountFromEnvironment();

class SimulatedDirectInput : public DirectInputBase {
public:
    // `setCount` sets plugged in now; a negative count is none.
    explicit SimulatedDirectInput(
        int setCount, const SteadyClockFunction& clock = std::chrono::steady_clock::now);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    HRESULT STDMETHODCALLTYPE CreateDevice(REFGUID instance, LPDIRECTINPUTDEVICE8W* device,
                                           LPUNKNOWN outer) override;
    HRESULT STDMETHODCALLTYPE EnumDevices(DWORD devClass, LPDIENUMDEVICESCALLBACKW callback,
                                          LPVOID context, DWORD flags) override;

    // The set at enumeration position `index` (0 for the first), or null.
    SimulatedPedalSet* Set(std::size_t index) const {
        return index < m_sets.size() ? m_sets[index].Get() : nullptr;
    }

private:
    // Fixed from construction on, so enumeration callbacks may create devices freely.
    std::vector<ComPtr<SimulatedPedalSet>> m_sets;
};
