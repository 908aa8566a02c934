// DirectInput for a machine without pedals: it enumerates a number of simulated pedal sets, as
// many as BRENVIK_SIM_PEDALS asks for.
#pragma once

#include "device/dinput/DirectInput.h"
#include "device/dinput/DirectInputBases.h"
#include "device/dinput/SimulatedPedalSet.h"

#include <mutex>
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

    // The set made `index`-th (0 for the first), plugged in or not, or null.
    SimulatedPedalSet* Set(std::size_t index) const;
    // Plugs in a new set while the program runs, as a person plugs a set into a USB port: it is
    // enumerated from now on, and device watches are told (AnnounceDeviceChange). Null when
    // kMaxSimulatedPedalSets sets exist already.
    SimulatedPedalSet* PlugInNewSet();

private:
    // Sets are only ever added, and live as long as this object: enumeration walks a copy of
    // the list, so that its callbacks may create devices freely.
    std::vector<SimulatedPedalSet*> sets() const;

    mutable std::mutex m_lock;
    std::vector<ComPtr<SimulatedPedalSet>> m_sets;
    SteadyClockFunction m_clock;
};
