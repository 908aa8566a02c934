#include "device/dinput/SimulatedPedalSet.h"

#include "device/dinput/DeviceChangeListener.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

using std::chrono::milliseconds;

// One pedal's press cycle: rest, press, hold at full, release, then again. `offset` places the
// pedal inside its cycle when the set is plugged in.
struct PressCycle {
    milliseconds rest;
    milliseconds press;
    milliseconds hold;
    milliseconds release;
    milliseconds offset;

    milliseconds Period() const { return rest + press + hold + release; }
};

// Different periods and offsets per pedal keep the three out of step; every rest and hold is
// long enough for someone to follow a guided calibration by hand.
constexpr std::array<PressCycle, kSimulatedPedalCount> kPressCycles{{
    {milliseconds(6000), milliseconds(1500), milliseconds(3000), milliseconds(2000),
     milliseconds(6400)}, // clutch
    {milliseconds(5000), milliseconds(800), milliseconds(3500), milliseconds(1500),
     milliseconds(3100)}, // brake
    {milliseconds(4000), milliseconds(1200), milliseconds(3500), milliseconds(900),
     milliseconds(0)}, // throttle
}};
// A second set plugged in next to the first is further along in every cycle.
constexpr milliseconds kSetOffset(2300);
// The noise changes about as often as the set reports.
constexpr milliseconds kJitterTick(16);

std::int64_t floorMod(std::int64_t value, std::int64_t modulus) {
    const std::int64_t rest = value % modulus;
    return rest < 0 ? rest + modulus : rest;
}

std::int64_t floorDiv(std::int64_t value, std::int64_t divisor) {
    return (value - floorMod(value, divisor)) / divisor;
}

// How far the pedal is pressed, 0 to 1, at `position` into its cycle. The ramps ease in and out
// the way a foot moves a pedal.
double pressAt(const PressCycle& cycle, milliseconds position) {
    const auto smooth = [](milliseconds into, milliseconds length) {
        const double x = static_cast<double>(into.count()) / static_cast<double>(length.count());
        return x * x * (3.0 - 2.0 * x);
    };
    if (position < cycle.rest)
        return 0.0;
    position -= cycle.rest;
    if (position < cycle.press)
        return smooth(position, cycle.press);
    position -= cycle.press;
    if (position < cycle.hold)
        return 1.0;
    position -= cycle.hold;
    return 1.0 - smooth(position, cycle.release);
}

// Deterministic noise in -kSensorJitter..kSensorJitter for one reading.
LONG jitter(std::int64_t tick, int pedal, int setIndex) {
    std::uint64_t x = static_cast<std::uint64_t>(tick) * std::uint64_t{0x9E3779B97F4A7C15} +
                      static_cast<std::uint64_t>(pedal) * std::uint64_t{0xBF58476D1CE4E5B9} +
                      static_cast<std::uint64_t>(static_cast<std::int64_t>(setIndex)) *
                          std::uint64_t{0x94D049BB133111EB};
    x ^= x >> 31;
    x *= std::uint64_t{0xD6E8FEB86659FD93};
    x ^= x >> 32;
    constexpr std::uint64_t kSpan = 2 * kSensorJitter + 1;
    return static_cast<LONG>(x % kSpan) - kSensorJitter;
}

LONG sensorAt(SimulatedPedal pedal, milliseconds sinceStart, int setIndex) {
    const auto index = static_cast<std::size_t>(pedal);
    const PressCycle& cycle = kPressCycles[index];
    const SensorTravel& travel = kSensorTravel[index];
    const std::int64_t period = cycle.Period().count();
    // Reduced before adding the offsets so that no elapsed time can overflow.
    const std::int64_t position =
        floorMod(floorMod(sinceStart.count(), period) + cycle.offset.count() +
                     floorMod(static_cast<std::int64_t>(setIndex) * kSetOffset.count(), period),
                 period);
    const double press = pressAt(cycle, milliseconds(position));
    const double travelled = std::round(press * static_cast<double>(travel.full - travel.rest));
    const std::int64_t tick = floorDiv(sinceStart.count(), kJitterTick.count());
    return travel.rest + static_cast<LONG>(travelled) +
           jitter(tick, static_cast<int>(index), setIndex);
}

void copyName(const std::wstring& name, WCHAR (&target)[MAX_PATH]) {
    const std::size_t length = std::min(name.size(), static_cast<std::size_t>(MAX_PATH - 1));
    std::copy_n(name.begin(), length, target);
    target[length] = L'\0';
}

} // namespace

LONG SensorValues::operator[](SimulatedPedal pedal) const {
    switch (pedal) {
    case SimulatedPedal::Clutch:
        return clutch;
    case SimulatedPedal::Brake:
        return brake;
    case SimulatedPedal::Throttle:
        break;
    }
    return throttle;
}

SensorValues SensorAt(milliseconds sinceStart, int setIndex) {
    return {sensorAt(SimulatedPedal::Clutch, sinceStart, setIndex),
            sensorAt(SimulatedPedal::Brake, sinceStart, setIndex),
            sensorAt(SimulatedPedal::Throttle, sinceStart, setIndex)};
}

DWORD PedalSetVidPid(int setIndex) {
    // Sets alternate between the products.
    const auto products = static_cast<int>(pedal_set::kProducts.size());
    const int product = ((setIndex % products) + products) % products;
    return pedal_set::VidPid(pedal_set::kVendor,
                             pedal_set::kProducts[static_cast<std::size_t>(product)]);
}

std::wstring PedalSetProductName(int setIndex) {
    std::wstring name = L"Brenvik PX7 Pedals";
    if (setIndex > 0)
        name += L" #" + std::to_wstring(setIndex + 1);
    return name;
}

SimulatedPedalSet::SimulatedPedalSet(int setIndex, SteadyClockFunction clock)
    : m_setIndex(setIndex),
      m_clock(clock ? std::move(clock) : SteadyClockFunction(std::chrono::steady_clock::now)),
      m_pluggedIn(m_clock()) {
    for (std::size_t pedal = 0; pedal < m_calibrations.size(); ++pedal) {
        DIPROPCAL& calibration = m_calibrations[pedal];
        calibration.diph = {sizeof(DIPROPCAL), sizeof(DIPROPHEADER), kPedalAxisObjects[pedal],
                            DIPH_BYID};
        if (setIndex == 0) {
            // The first set leaves the factory calibrated to its own sensors.
            const SensorTravel& travel = kSensorTravel[pedal];
            calibration.lMin = travel.rest;
            calibration.lCenter = travel.rest + (travel.full - travel.rest) / 2;
            calibration.lMax = travel.full;
        } else {
            calibration.lMin = 0;
            calibration.lCenter = kCookedAxisCenter;
            calibration.lMax = kCookedAxisMax;
        }
    }
}

DIDEVICEINSTANCEW SimulatedPedalSet::DeviceInstance() const {
    DIDEVICEINSTANCEW instance{};
    instance.dwSize = sizeof(DIDEVICEINSTANCEW);
    // Stable per position, as a set plugged into the same port keeps its instance.
    instance.guidInstance = {0xB7E1A000u + static_cast<DWORD>(m_setIndex),
                             0x5E3C,
                             0x4D21,
                             {0x9A, 0x41, 0x62, 0x72, 0x6E, 0x76, 0x6B, 0x50}};
    // Products are named the usual DirectInput way: VID/PID in the first field, then "PIDVID".
    instance.guidProduct = {PedalSetVidPid(m_setIndex), 0, 0, {0, 0, 'P', 'I', 'D', 'V', 'I', 'D'}};
    const std::wstring name = PedalSetProductName(m_setIndex);
    copyName(name, instance.tszInstanceName);
    copyName(name, instance.tszProductName);
    return instance;
}

HRESULT SimulatedPedalSet::readCalibration(int axis, DIPROPCAL& calibration) {
    calibration = m_calibrations[static_cast<std::size_t>(axis)];
    return DI_OK;
}

HRESULT SimulatedPedalSet::writeCalibration(int axis, const DIPROPCAL& calibration) {
    DIPROPCAL& stored = m_calibrations[static_cast<std::size_t>(axis)];
    stored.lMin = calibration.lMin;
    stored.lCenter = calibration.lCenter;
    stored.lMax = calibration.lMax;
    return DI_OK;
}

void SimulatedPedalSet::SetPluggedIn(bool pluggedIn) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_unplugged = !pluggedIn;
        m_acquired = false;
    }
    // As the system tells of a real set that came or went.
    AnnounceDeviceChange();
}

bool SimulatedPedalSet::IsPluggedIn() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return !m_unplugged;
}

HRESULT SimulatedPedalSet::Acquire() {
    ++m_calls;
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_formatSet)
        return DIERR_INVALIDPARAM;
    if (m_unplugged)
        return static_cast<HRESULT>(DIERR_UNPLUGGED); // a plain number in the SDK
    if (m_acquired)
        return S_FALSE;
    m_acquired = true;
    return DI_OK;
}

HRESULT SimulatedPedalSet::Unacquire() {
    ++m_calls;
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_acquired)
        return DI_NOEFFECT;
    m_acquired = false;
    return DI_OK;
}

HRESULT SimulatedPedalSet::readSensors(Readings& readings) {
    if (!m_acquired)
        return DIERR_NOTACQUIRED;
    const auto sinceStart = std::chrono::duration_cast<milliseconds>(m_clock() - m_pluggedIn);
    const SensorValues sensors = SensorAt(sinceStart, m_setIndex);
    for (std::size_t pedal = 0; pedal < readings.size(); ++pedal)
        readings[pedal] = {sensors[static_cast<SimulatedPedal>(pedal)], m_calibrations[pedal]};
    return DI_OK;
}

HRESULT SimulatedPedalSet::Poll() {
    ++m_calls;
    std::lock_guard<std::mutex> guard(m_lock);
    // The set reports on its own, so an acquired set has nothing to poll.
    return m_acquired ? DI_NOEFFECT : DIERR_NOTACQUIRED;
}
