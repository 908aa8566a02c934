// A pedal set that exists only in software: three sensor axes moving on their own, behind the
// same DirectInput device interface a real set answers through. It lets the panel run, and a
// person rehearse a calibration, on a machine with no pedals attached.
#pragma once

#include "device/AxisRange.h"
#include "device/dinput/DirectInput.h"
#include "device/dinput/DirectInputBases.h"
#include "device/dinput/PedalAxes.h"

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>

// The pedals, in axis order: Rx, Ry, Rz.
enum class SimulatedPedal { Clutch = 0, Brake = 1, Throttle = 2 };
constexpr int kSimulatedPedalCount = 3;

// Raw sensor counts of the three pedals.
struct SensorValues {
    LONG clutch;
    LONG brake;
    LONG throttle;

    LONG operator[](SimulatedPedal pedal) const;
};

// Where a pedal's sensor sits released and fully pressed. The sensors never reach the ends of
// their 16-bit range: a real linkage leaves an offset at both ends.
struct SensorTravel {
    LONG rest;
    LONG full;
};
constexpr std::array<SensorTravel, kSimulatedPedalCount> kSensorTravel{{
    {2600, 61900}, // clutch: hall sensor on the pedal pivot
    {950, 64400},  // brake: load cell, near zero with no force on it
    {1800, 63200}, // throttle: hall sensor on the pedal pivot
}};
// The little noise every reading carries, at most this many counts either way.
constexpr LONG kSensorJitter = 3;

// The cooked axis range.
constexpr LONG kCookedAxisMax = axis_range::kMax;
constexpr LONG kCookedAxisCenter = axis_range::kCenter;

// Maps a sensor value onto the cooked axis range: lMin..lCenter onto 0..32767 and
// lCenter..lMax onto 32767..65535, clamped outside lMin..lMax.
// - A calibration with lMin above lMax reverses the axis; lMin still reads 0, lMax 65535.
// - A centre outside lMin..lMax is taken as the nearer end of that range.
// - A zero-width segment is a step at its edge: exactly at lMin the axis reads 0 and exactly at
//   lMax 65535, and just inside the range the other segment takes over. When lMin == lMax the
//   axis reads 0 below, 65535 above and 32767 exactly at that value.
LONG CookAxisValue(LONG sensor, const DIPROPCAL& calibration);

// The sensor readings of set `setIndex` (0 for the first) `sinceStart` after it was plugged in.
// Each pedal rests for a few seconds, is pressed over a second or two, is held fully down for a
// few seconds and released again, on its own period so that the pedals move out of step.
SensorValues SensorAt(std::chrono::milliseconds sinceStart, int setIndex);

// VID in the low 16 bits, PID in the high 16. Sets alternate between the two pedal products.
DWORD PedalSetVidPid(int setIndex);
std::wstring PedalSetProductName(int setIndex);

using SteadyClockFunction = std::function<std::chrono::steady_clock::time_point()>;

class SimulatedPedalSet : public DirectInputDeviceBase {
public:
    explicit SimulatedPedalSet(int setIndex,
                               SteadyClockFunction clock = std::chrono::steady_clock::now);

    int SetIndex() const { return m_setIndex; }

    // Pulls the set's plug or puts it back, and says so as the system would for a real set
    // (AnnounceDeviceChange). While it is out, enumeration leaves it out, acquiring fails as for
    // an unplugged device and nothing can be read; once back, it must be acquired again, as
    // after a replug.
    void SetPluggedIn(bool pluggedIn);
    bool IsPluggedIn() const;
    // Calls the device interface has answered so far.
    long CallCount() const { return m_calls.load(); }
    // What DirectInput enumeration reports for this set.
    DIDEVICEINSTANCEW DeviceInstance() const;

    HRESULT STDMETHODCALLTYPE GetProperty(REFGUID property, LPDIPROPHEADER header) override;
    HRESULT STDMETHODCALLTYPE SetProperty(REFGUID property, LPCDIPROPHEADER header) override;
    HRESULT STDMETHODCALLTYPE Acquire() override;
    HRESULT STDMETHODCALLTYPE Unacquire() override;
    HRESULT STDMETHODCALLTYPE GetDeviceState(DWORD size, LPVOID data) override;
    HRESULT STDMETHODCALLTYPE SetDataFormat(LPCDIDATAFORMAT format) override;
    HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND window, DWORD flags) override;
    HRESULT STDMETHODCALLTYPE Poll() override;

private:
    struct AxisSettings {
        DIPROPCAL calibration;
        DWORD mode;
    };

    const int m_setIndex;
    const SteadyClockFunction m_clock;
    const std::chrono::steady_clock::time_point m_pluggedIn;

    mutable std::mutex m_lock;
    std::array<AxisSettings, kSimulatedPedalCount> m_axes{};
    bool m_formatSet = false;
    bool m_acquired = false;
    bool m_unplugged = false;
    std::atomic<long> m_calls{0};
};
