// A pedal set that exists only in software: three sensor axes moving on their own, behind the
// same DirectInput device interface a real set answers through. It lets the panel run, and a
// person rehearse a calibration, on a machine with no pedals attached.
#pragma once

#include "device/dinput/DirectInput.h"
#include "device/dinput/PedalAxes.h"
#include "device/dinput/PedalSetDevice.h"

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

// The sensor readings of set `setIndex` (0 for the first) `sinceStart` after it was plugged in.
// Each pedal rests for a few seconds, is pressed over a second or two, is held fully down for a
// few seconds and released again, on its own period so that the pedals move out of step.
SensorValues SensorAt(std::chrono::milliseconds sinceStart, int setIndex);

// VID in the low 16 bits, PID in the high 16. Sets alternate between the two pedal products.
DWORD PedalSetVidPid(int setIndex);
std::wstring PedalSetProductName(int setIndex);

using SteadyClockFunction = std::function<std::chrono::steady_clock::time_point()>;

class SimulatedPedalSet : public PedalSetDevice {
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

    HRESULT STDMETHODCALLTYPE Acquire() override;
    HRESULT STDMETHODCALLTYPE Unacquire() override;
    HRESULT STDMETHODCALLTYPE Poll() override;

private:
    void noteCall() override { ++m_calls; }
    DWORD vidPid() const override { return PedalSetVidPid(m_setIndex); }
    HRESULT readCalibration(int axis, DIPROPCAL& calibration) override;
    HRESULT writeCalibration(int axis, const DIPROPCAL& calibration) override;
    HRESULT readSensors(Readings& readings) override;

    const int m_setIndex;
    const SteadyClockFunction m_clock;
    const std::chrono::steady_clock::time_point m_pluggedIn;

    // Guarded by m_lock.
    std::array<DIPROPCAL, kSimulatedPedalCount> m_calibrations{};
    bool m_acquired = false;
    bool m_unplugged = false;
    std::atomic<long> m_calls{0};
};
