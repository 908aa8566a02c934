/*
 * Serves a growing list of simulated pedal sets as a DirectInput. Enumeration and creation both
 * walk a snapshot from sets(), so m_lock is held only while the list is read or extended, not
 * while callbacks run. A set's position in the list is the index it was built with, from which its
 * instance id follows, and CreateDevice finds it again by that id.
 */
#include "device/dinput/SimulatedDirectInput.h"

#include "device/dinput/DeviceChangeListener.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

// The enumeration class that takes in every device.
constexpr DWORD kAllDevices = 0;

} // namespace

int SimulatedPedalSetCountFromEnvironment() {
    const char* value = std::getenv("BRENVIK_SIM_PEDALS");
    if (value == nullptr || *value == '\0')
        return 0;
    int count = 0;
    // The cap of 9 keeps the product far from overflow while the remaining characters are still
    // checked: "12" goes 1, 9 and returns 8, but "12x" returns 0.
    for (const char* digit = value; *digit != '\0'; ++digit) {
        if (*digit < '0' || *digit > '9')
            return 0;
        // Saturates, so that any long run of digits still reads as "many".
        count = std::min(count * 10 + (*digit - '0'), kMaxSimulatedPedalSets + 1);
    }
    return std::min(count, kMaxSimulatedPedalSets);
}

SimulatedDirectInput::SimulatedDirectInput(int setCount, const SteadyClockFunction& clock)
    : m_clock(clock) {
    m_sets.reserve(static_cast<std::size_t>(std::max(setCount, 0)));
    for (int index = 0; index < setCount; ++index) {
        ComPtr<SimulatedPedalSet> set(new SimulatedPedalSet(index, clock));
        m_sets.push_back(std::move(set));
    }
}

HRESULT SimulatedDirectInput::QueryInterface(REFIID riid, void** object) {
    return QueryOwnDirectInput(this, riid, object, true);
}

HRESULT SimulatedDirectInput::CreateDevice(REFGUID instance, LPDIRECTINPUTDEVICE8W* device,
                                           LPUNKNOWN outer) {
    if (device == nullptr)
        return DIERR_INVALIDPARAM;
    *device = nullptr;
    if (outer != nullptr)
        return E_NOINTERFACE;
    for (SimulatedPedalSet* set : sets()) {
        if (set->DeviceInstance().guidInstance == instance) {
            // The caller gets a reference of its own to the listed object, not a new device, so
            // callers that open the same set share its format, modes and acquisition. A set that
            // is unplugged can be created too.
            set->AddRef();
            *device = set;
            return DI_OK;
        }
    }
    return DIERR_DEVICENOTREG;
}

HRESULT SimulatedDirectInput::EnumDevices(DWORD devClass, LPDIENUMDEVICESCALLBACKW callback,
                                          LPVOID context, DWORD) {
    if (callback == nullptr)
        return DIERR_INVALIDPARAM;
    // Pedal sets are game controllers, and every simulated set counts as attached.
    if (devClass != DI8DEVCLASS_GAMECTRL && devClass != kAllDevices)
        return DI_OK;
    for (SimulatedPedalSet* set : sets()) {
        // DIEDFL_ATTACHEDONLY or not: a set that is out is not there to be listed.
        if (!set->IsPluggedIn())
            continue;
        const DIDEVICEINSTANCEW instance = set->DeviceInstance();
        if (callback(&instance, context) == DIENUM_STOP)
            break;
    }
    return DI_OK;
}

// The pointer is borrowed: no reference is added, so the caller must not release it.
SimulatedPedalSet* SimulatedDirectInput::Set(std::size_t index) const {
    std::lock_guard<std::mutex> guard(m_lock);
    return index < m_sets.size() ? m_sets[index].Get() : nullptr;
}

SimulatedPedalSet* SimulatedDirectInput::PlugInNewSet() {
    SimulatedPedalSet* added = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_sets.size() >= static_cast<std::size_t>(kMaxSimulatedPedalSets))
            return nullptr;
        // Size check, index and insertion share one lock, so two threads cannot make sets with the
        // same index.
        ComPtr<SimulatedPedalSet> set(
            new SimulatedPedalSet(static_cast<int>(m_sets.size()), m_clock));
        added = set.Get();
        m_sets.push_back(std::move(set));
    }
    // Announced after the lock is released, because listeners run on this thread and one that
    // enumerated at once would block on m_lock.
    AnnounceDeviceChange();
    return added;
}

std::vector<SimulatedPedalSet*> SimulatedDirectInput::sets() const {
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<SimulatedPedalSet*> all;
    for (const ComPtr<SimulatedPedalSet>& set : m_sets)
        all.push_back(set.Get());
    return all;
}
