#include "device/dinput/SimulatedPedalSet.h"

#include "device/DeviceChanges.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

using std::chrono::milliseconds;

constexpr DWORD kVendorId = 0x1DD2;
// The two pedal products; sets alternate between them.
constexpr DWORD kProductIds[] = {0x22D2, 0x22D0};

// One pedal's press cycle: rest, press, hold at full, release, then again. `offset` places the
// pedal inside its cycle when the set is plugged in.
struct PressCycle {
    milliseconds rest;
    milliseconds press;
    milliseconds hold;
    milliseconds release;
    milliseconds offset;

    milliseconds period() const { return rest + press + hold + release; }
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
    constexpr std::uint64_t span = 2 * kSensorJitter + 1;
    return static_cast<LONG>(x % span) - kSensorJitter;
}

LONG sensorAt(SimulatedPedal pedal, milliseconds sinceStart, int setIndex) {
    const auto index = static_cast<std::size_t>(pedal);
    const PressCycle& cycle = kPressCycles[index];
    const SensorTravel& travel = kSensorTravel[index];
    const std::int64_t period = cycle.period().count();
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

// `offset` of `width` scaled onto 0..span, rounded to nearest; 0 <= offset < width.
std::int64_t scale(std::int64_t offset, std::int64_t width, std::int64_t span) {
    return (offset * span + width / 2) / width;
}

void copyName(const std::wstring& name, WCHAR (&target)[MAX_PATH]) {
    const std::size_t length = std::min(name.size(), static_cast<std::size_t>(MAX_PATH - 1));
    std::copy_n(name.begin(), length, target);
    target[length] = L'\0';
}

bool sameFormat(const DIDATAFORMAT& a, const DIDATAFORMAT& b) {
    return a.dwSize == b.dwSize && a.dwObjSize == b.dwObjSize && a.dwFlags == b.dwFlags &&
           a.dwDataSize == b.dwDataSize && a.dwNumObjs == b.dwNumObjs && a.rgodf == b.rgodf;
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

LONG CookAxisValue(LONG sensor, const DIPROPCAL& calibration) {
    std::int64_t value = sensor;
    std::int64_t low = calibration.lMin;
    std::int64_t center = calibration.lCenter;
    std::int64_t high = calibration.lMax;
    if (low > high) {
        // A reversed calibration: mirror everything so that lMin is still the low end.
        value = -value;
        low = -low;
        center = -center;
        high = -high;
    }
    center = std::clamp(center, low, high);

    if (low == high)
        return value < low ? 0 : value > high ? kCookedAxisMax : kCookedAxisCenter;
    if (value <= low)
        return 0;
    if (value >= high)
        return kCookedAxisMax;
    // low < value < high, so whichever segment holds the value has a width.
    if (value < center)
        return static_cast<LONG>(scale(value - low, center - low, kCookedAxisCenter));
    return kCookedAxisCenter + static_cast<LONG>(scale(value - center, high - center,
                                                       kCookedAxisMax - kCookedAxisCenter));
}

SensorValues SensorAt(milliseconds sinceStart, int setIndex) {
    return {sensorAt(SimulatedPedal::Clutch, sinceStart, setIndex),
            sensorAt(SimulatedPedal::Brake, sinceStart, setIndex),
            sensorAt(SimulatedPedal::Throttle, sinceStart, setIndex)};
}

DWORD PedalSetVidPid(int setIndex) {
    const DWORD productId = kProductIds[setIndex % 2 == 0 ? 0 : 1];
    return (productId << 16) | kVendorId;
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
    for (std::size_t pedal = 0; pedal < m_axes.size(); ++pedal) {
        DIPROPCAL& calibration = m_axes[pedal].calibration;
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
        m_axes[pedal].mode = DIPROPCALIBRATIONMODE_COOKED;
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

HRESULT SimulatedPedalSet::GetProperty(REFGUID property, LPDIPROPHEADER header) {
    ++m_calls;
    if (header == nullptr || header->dwHeaderSize != sizeof(DIPROPHEADER))
        return DIERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(m_lock);
    if (SameProperty(property, DIPROP_VIDPID)) {
        if (header->dwSize != sizeof(DIPROPDWORD) || header->dwHow != DIPH_DEVICE ||
            header->dwObj != 0)
            return DIERR_INVALIDPARAM;
        reinterpret_cast<DIPROPDWORD*>(header)->dwData = PedalSetVidPid(m_setIndex);
        return DI_OK;
    }
    if (SameProperty(property, DIPROP_CALIBRATION)) {
        const int axis = PedalAxisAddressed(*header, m_formatSet);
        if (header->dwSize != sizeof(DIPROPCAL) || axis < 0)
            return DIERR_INVALIDPARAM;
        const DIPROPCAL& stored = m_axes[static_cast<std::size_t>(axis)].calibration;
        auto* answer = reinterpret_cast<DIPROPCAL*>(header);
        answer->lMin = stored.lMin;
        answer->lCenter = stored.lCenter;
        answer->lMax = stored.lMax;
        return DI_OK;
    }
    if (SameProperty(property, DIPROP_CALIBRATIONMODE))
        return GetPedalAxisMode(header, m_formatSet, [this](int axis) {
            return m_axes[static_cast<std::size_t>(axis)].mode;
        });
    return DIERR_UNSUPPORTED;
}

HRESULT SimulatedPedalSet::SetProperty(REFGUID property, LPCDIPROPHEADER header) {
    ++m_calls;
    if (header == nullptr || header->dwHeaderSize != sizeof(DIPROPHEADER))
        return DIERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(m_lock);
    if (SameProperty(property, DIPROP_CALIBRATION)) {
        const int axis = PedalAxisAddressed(*header, m_formatSet);
        if (header->dwSize != sizeof(DIPROPCAL) || axis < 0)
            return DIERR_INVALIDPARAM;
        const auto* given = reinterpret_cast<const DIPROPCAL*>(header);
        DIPROPCAL& stored = m_axes[static_cast<std::size_t>(axis)].calibration;
        stored.lMin = given->lMin;
        stored.lCenter = given->lCenter;
        stored.lMax = given->lMax;
        return DI_OK;
    }
    // Addressed to the device, the mode applies to every axis.
    if (SameProperty(property, DIPROP_CALIBRATIONMODE))
        return SetPedalAxisMode(header, m_formatSet, [this](int axis) -> DWORD& {
            return m_axes[static_cast<std::size_t>(axis)].mode;
        });
    // The VID/PID is read-only; nothing else is settable on this set.
    return DIERR_UNSUPPORTED;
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

HRESULT SimulatedPedalSet::GetDeviceState(DWORD size, LPVOID data) {
    ++m_calls;
    if (data == nullptr || size != sizeof(DIJOYSTATE))
        return DIERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_acquired)
        return DIERR_NOTACQUIRED;

    const auto sinceStart = std::chrono::duration_cast<milliseconds>(m_clock() - m_pluggedIn);
    const SensorValues sensors = SensorAt(sinceStart, m_setIndex);
    const auto reading = [&](SimulatedPedal pedal) {
        const AxisSettings& axis = m_axes[static_cast<std::size_t>(pedal)];
        return axis.mode == DIPROPCALIBRATIONMODE_RAW
                   ? sensors[pedal]
                   : CookAxisValue(sensors[pedal], axis.calibration);
    };

    DIJOYSTATE state{};
    // The set has no X/Y/Z axes or hats: they read centred, as on any joystick without them.
    state.lX = kCookedAxisCenter;
    state.lY = kCookedAxisCenter;
    state.lZ = kCookedAxisCenter;
    for (DWORD& pov : state.rgdwPOV)
        pov = 0xFFFFFFFFu;
    state.lRx = reading(SimulatedPedal::Clutch);
    state.lRy = reading(SimulatedPedal::Brake);
    state.lRz = reading(SimulatedPedal::Throttle);
    std::memcpy(data, &state, sizeof(state));
    return DI_OK;
}

HRESULT SimulatedPedalSet::SetDataFormat(LPCDIDATAFORMAT format) {
    ++m_calls;
    if (format == nullptr || !sameFormat(*format, c_dfDIJoystick))
        return DIERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(m_lock);
    m_formatSet = true;
    return DI_OK;
}

HRESULT SimulatedPedalSet::SetCooperativeLevel(HWND window, DWORD flags) {
    ++m_calls;
    constexpr DWORD known =
        DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | DISCL_BACKGROUND;
    const bool exclusive = (flags & DISCL_EXCLUSIVE) != 0;
    const bool foreground = (flags & DISCL_FOREGROUND) != 0;
    if ((flags & ~known) != 0 || exclusive == ((flags & DISCL_NONEXCLUSIVE) != 0) ||
        foreground == ((flags & DISCL_BACKGROUND) != 0))
        return DIERR_INVALIDPARAM;
    // Exclusive and foreground access are tied to a window; shared background access is not.
    if (window == nullptr && (exclusive || foreground))
        return DIERR_INVALIDPARAM;
    return DI_OK;
}

HRESULT SimulatedPedalSet::Poll() {
    ++m_calls;
    std::lock_guard<std::mutex> guard(m_lock);
    // The set reports on its own, so an acquired set has nothing to poll.
    return m_acquired ? DI_NOEFFECT : DIERR_NOTACQUIRED;
}
