/*
 * Checks a simulated pedal device through the DirectInput interface that an application would
 * call, and the function that turns sensor counts into cooked axis values. The cooking is tested
 * first on its own, and the device tests then use it to work out what a reading has to be. Small
 * helpers fill in property headers and bring a device to the point where it reports: data format,
 * cooperative level, acquire, and only then a read. Motion depends on a clock that the tests move
 * by hand, so a reading can be compared with the sensor values of a known time. The last tests go
 * through the error codes for wrong order, sizes and addressing.
 */
#include "device/dinput/SimulatedPedalSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace {

using std::chrono::milliseconds;

constexpr LONG kLongMin = std::numeric_limits<LONG>::min();
constexpr LONG kLongMax = std::numeric_limits<LONG>::max();

// Leaves the property header zeroed. That is enough for CookAxisValue, but a call to GetProperty
// or SetProperty needs the header filled in first.
DIPROPCAL calibration(LONG min, LONG center, LONG max) {
    DIPROPCAL cal{};
    cal.lMin = min;
    cal.lCenter = center;
    cal.lMax = max;
    return cal;
}

// The clock a set reads its motion from, moved by hand.
struct ManualClock {
    std::chrono::steady_clock::time_point now{};
    // The function returned keeps a pointer to this clock, so the clock must outlive the set and
    // must not be moved or copied in its place. The tests declare it before the set, which
    // destroys it after the set.
    SteadyClockFunction Function() {
        return [this] { return now; };
    }
};

// The first size is that of the whole property structure, the second that of the header alone.
// DirectInput checks both, so the size must match the structure the header is part of.
DIPROPHEADER header(DWORD size, DWORD object, DWORD how) {
    return {size, sizeof(DIPROPHEADER), object, how};
}

// Addresses the axis by its object id, which works before a data format is set; addressing by
// offset would not.
DIPROPCAL axisCalibration(IDirectInputDevice8W& device, SimulatedPedal pedal) {
    DIPROPCAL property{};
    property.diph =
        header(sizeof(DIPROPCAL), kPedalAxisObjects[static_cast<std::size_t>(pedal)], DIPH_BYID);
    EXPECT_EQ(DI_OK, device.GetProperty(DIPROP_CALIBRATION, &property.diph));
    return property;
}

// Works on a copy, since the header has to be written into the structure that is passed. The
// caller gets the result code to check.
HRESULT setCalibration(IDirectInputDevice8W& device, SimulatedPedal pedal,
                       const DIPROPCAL& values) {
    DIPROPCAL property = values;
    property.diph =
        header(sizeof(DIPROPCAL), kPedalAxisObjects[static_cast<std::size_t>(pedal)], DIPH_BYID);
    return device.SetProperty(DIPROP_CALIBRATION, &property.diph);
}

// To reach the whole device, pass object 0 with DIPH_DEVICE; with DIPH_BYID the object is an axis
// id.
HRESULT setMode(IDirectInputDevice8W& device, DWORD object, DWORD how, DWORD mode) {
    DIPROPDWORD property{};
    property.diph = header(sizeof(DIPROPDWORD), object, how);
    property.dwData = mode;
    return device.SetProperty(DIPROP_CALIBRATIONMODE, &property.diph);
}

// The format has to come before Acquire, which refuses without one. No window is needed because
// the level is nonexclusive and background. A failed ASSERT leaves only this helper, so the
// calling test still runs on.
void acquire(IDirectInputDevice8W& device) {
    ASSERT_EQ(DI_OK, device.SetDataFormat(&c_dfDIJoystick));
    ASSERT_EQ(DI_OK, device.SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND));
    ASSERT_EQ(DI_OK, device.Acquire());
}

// Needs an acquired device. On failure the test is marked failed and the zeroed state is returned.
DIJOYSTATE readState(IDirectInputDevice8W& device) {
    DIJOYSTATE state{};
    EXPECT_EQ(DI_OK, device.GetDeviceState(sizeof(state), &state));
    return state;
}

// Clutch, brake and throttle report on Rx, Ry and Rz. The throttle leaves the switch to reach the
// final return, so the function returns a value on every path.
LONG axisOf(const DIJOYSTATE& state, SimulatedPedal pedal) {
    switch (pedal) {
    case SimulatedPedal::Clutch:
        return state.lRx;
    case SimulatedPedal::Brake:
        return state.lRy;
    case SimulatedPedal::Throttle:
        break;
    }
    return state.lRz;
}

constexpr SimulatedPedal kSimulatedPedals[] = {SimulatedPedal::Clutch, SimulatedPedal::Brake,
                                               SimulatedPedal::Throttle};

// The pedal's enum value is the index, so the travel table has to keep the enum's order.
const SensorTravel& travelOf(SimulatedPedal pedal) {
    return kSensorTravel[static_cast<std::size_t>(pedal)];
}

// ---- Cooking ------------------------------------------------------------------------------

TEST(CookAxisValue, IsTheIdentityOverTheDefaultRange) {
    const DIPROPCAL fullRange = calibration(0, kCookedAxisCenter, kCookedAxisMax);
    // Steps of 97 end at 65475, so the top of the range gets its own check after the loop.
    for (LONG sensor = 0; sensor <= kCookedAxisMax; sensor += 97)
        ASSERT_EQ(sensor, CookAxisValue(sensor, fullRange));
    EXPECT_EQ(kCookedAxisMax, CookAxisValue(kCookedAxisMax, fullRange));
}

TEST(CookAxisValue, MapsThePoints) {
    struct Case {
        const char* what;
        DIPROPCAL cal;
        LONG sensor;
        LONG cooked;
    };
    // Each side of the centre is scaled by itself and rounded. For 17150 between 1800 and 32500
    // that is 15350 / 30700 = 0.5 of 32767, so 16383.5 becomes 16384. For 3000 between 2000 and
    // 4000 it is 32767 + 0.5 * 32768 = 49151. A centre outside the limits is held to the nearer
    // one: with -50 below 0, the value 500 of 1000 gives 49151 again. The widest cases span more
    // than a LONG can hold, so the differences need a wider type.
    const Case cases[] = {
        {"below the range", calibration(0, kCookedAxisCenter, kCookedAxisMax), -1, 0},
        {"above the range", calibration(0, kCookedAxisCenter, kCookedAxisMax), 70000,
         kCookedAxisMax},
        {"lower half, rounded", calibration(1800, 32500, 63200), 17150, 16384},
        {"upper half", calibration(1000, 2000, 4000), 3000, 49151},
        {"zero-width lower: below", calibration(1000, 1000, 3000), 999, 0},
        {"zero-width lower: at min", calibration(1000, 1000, 3000), 1000, 0},
        {"zero-width lower: just above", calibration(1000, 1000, 3000), 1001, 32783},
        {"zero-width upper: just below", calibration(1000, 3000, 3000), 2999, 32751},
        {"zero-width upper: at max", calibration(1000, 3000, 3000), 3000, kCookedAxisMax},
        {"zero width: below", calibration(5, 5, 5), 4, 0},
        {"zero width: at", calibration(5, 5, 5), 5, kCookedAxisCenter},
        {"zero width: above", calibration(5, 5, 5), 6, kCookedAxisMax},
        {"centre below the range", calibration(0, -50, 1000), 500, 49151},
        {"reversed: at min", calibration(64000, 33000, 2000), 64000, 0},
        {"reversed: at centre", calibration(64000, 33000, 2000), 33000, kCookedAxisCenter},
        {"reversed: at max", calibration(64000, 33000, 2000), 2000, kCookedAxisMax},
        {"reversed: lower half", calibration(64000, 33000, 2000), 48500, 16384},
        {"reversed: beyond min", calibration(64000, 33000, 2000), 70000, 0},
        {"reversed: beyond max", calibration(64000, 33000, 2000), -5, kCookedAxisMax},
        {"widest: min", calibration(kLongMin, 0, kLongMax), kLongMin, 0},
        {"widest: quarter", calibration(kLongMin, 0, kLongMax), kLongMin / 2, 16384},
        {"widest: centre", calibration(kLongMin, 0, kLongMax), 0, kCookedAxisCenter},
        {"widest: max", calibration(kLongMin, 0, kLongMax), kLongMax, kCookedAxisMax},
        {"widest reversed", calibration(kLongMax, 0, kLongMin), kLongMin, kCookedAxisMax},
        {"widest upper segment", calibration(kLongMin, kLongMin, kLongMax), kLongMax - 1,
         kCookedAxisMax},
    };
    // A side without width has nothing to divide by. With Min and centre both 1000, the value 1000
    // gives 0, and 1001 is already on the upper side: 32767 + 32768 / 2000, rounded to 32783. When
    // all three meet, the value on the point gives the centre.
    for (const Case& c : cases)
        EXPECT_EQ(c.cooked, CookAxisValue(c.sensor, c.cal)) << c.what;
}

TEST(CookAxisValue, StaysInRangeAndFollowsTheCalibrationsDirection) {
    // Rising, reversed and collapsed ranges, some with the centre outside the limits or at the
    // ends of LONG, where a plain LONG subtraction would overflow.
    const DIPROPCAL calibrations[] = {
        calibration(1800, 32500, 63200),           calibration(63200, 32500, 1800),
        calibration(kLongMin, 0, kLongMax),        calibration(kLongMax, kLongMin, kLongMin),
        calibration(kLongMin, kLongMax, 100),      calibration(-7, 20000, 20000),
        calibration(kLongMax, kLongMax, kLongMax),
    };
    // Sensor values across all a LONG can hold, finer around the pedals' own travel.
    std::vector<LONG> sensors;
    // The counter is wider than LONG because the step after the last value passes kLongMax, which
    // would overflow a LONG. The steps also miss kLongMax itself, so it is added below.
    for (long long sensor = kLongMin; sensor <= kLongMax; sensor += 16777259)
        sensors.push_back(static_cast<LONG>(sensor));
    for (LONG sensor = -70000; sensor <= 70000; sensor += 13)
        sensors.push_back(sensor);
    sensors.push_back(kLongMax);
    // The coarse and fine values overlap, and the comparison with the previous result only makes
    // sense in rising order.
    std::sort(sensors.begin(), sensors.end());
    for (const DIPROPCAL& cal : calibrations) {
        const int direction = cal.lMin <= cal.lMax ? 1 : -1;
        // Starts at the end where the output begins: 0 for a rising calibration, the maximum for a
        // reversed one. Multiplying by the direction then lets one comparison serve both, and
        // equal neighbours are allowed.
        LONG previous = direction > 0 ? 0 : kCookedAxisMax;
        for (LONG sensor : sensors) {
            const LONG cooked = CookAxisValue(sensor, cal);
            ASSERT_GE(cooked, 0);
            ASSERT_LE(cooked, kCookedAxisMax);
            ASSERT_GE(direction * (cooked - previous), 0) << "at " << sensor;
            previous = cooked;
        }
    }
}

// ---- Identity and calibration of a set ----------------------------------------------------

TEST(SimulatedPedalSet, AnswersVidPidAndNamePerSet) {
    struct Case {
        int index;
        DWORD vidPid;
        const wchar_t* name;
    };
    // The low word is the vendor and the high word the product. The second set has another product
    // id, while the third shares the first one's, so those two differ by name only.
    const Case cases[] = {
        {0, 0x22D21DD2, L"Brenvik PX7 Pedals"},
        {1, 0x22D01DD2, L"Brenvik PX7 Pedals #2"},
        {2, 0x22D21DD2, L"Brenvik PX7 Pedals #3"},
    };
    for (const Case& c : cases) {
        ComPtr<SimulatedPedalSet> set(new SimulatedPedalSet(c.index));
        DIPROPDWORD property{};
        property.diph = header(sizeof(DIPROPDWORD), 0, DIPH_DEVICE);
        ASSERT_EQ(DI_OK, set->GetProperty(DIPROP_VIDPID, &property.diph));
        EXPECT_EQ(c.vidPid, property.dwData) << c.index;
        const DIDEVICEINSTANCEW instance = set->DeviceInstance();
        EXPECT_EQ(std::wstring(c.name), instance.tszProductName);
        EXPECT_EQ(std::wstring(c.name), instance.tszInstanceName);
        // The product GUID carries the same number in its first field as the VID/PID property, and
        // the two must agree.
        EXPECT_EQ(c.vidPid, instance.guidProduct.Data1);
    }
}

TEST(SimulatedPedalSet, FirstSetStartsCalibratedToItsSensorsLaterSetsToTheFullRange) {
    ComPtr<SimulatedPedalSet> first(new SimulatedPedalSet(0));
    ComPtr<SimulatedPedalSet> second(new SimulatedPedalSet(1));
    for (SimulatedPedal pedal : kSimulatedPedals) {
        const SensorTravel& travel = travelOf(pedal);
        const DIPROPCAL own = axisCalibration(*first.Get(), pedal);
        EXPECT_EQ(travel.rest, own.lMin);
        // The first set's centre is halfway between rest and full, rounded as integer division
        // does, so the test has to compute it the same way.
        EXPECT_EQ((travel.rest + travel.full) / 2, own.lCenter);
        EXPECT_EQ(travel.full, own.lMax);

        const DIPROPCAL full = axisCalibration(*second.Get(), pedal);
        EXPECT_EQ(0, full.lMin);
        EXPECT_EQ(kCookedAxisCenter, full.lCenter);
        EXPECT_EQ(kCookedAxisMax, full.lMax);

        for (SimulatedPedalSet* set : {first.Get(), second.Get()}) {
            DIPROPDWORD mode{};
            mode.diph = header(sizeof(DIPROPDWORD),
                               kPedalAxisObjects[static_cast<std::size_t>(pedal)], DIPH_BYID);
            // Starts from the opposite mode, so a call that returned DI_OK without writing
            // anything would not pass as cooked.
            mode.dwData = DIPROPCALIBRATIONMODE_RAW;
            ASSERT_EQ(DI_OK, set->GetProperty(DIPROP_CALIBRATIONMODE, &mode.diph));
            EXPECT_EQ(DIPROPCALIBRATIONMODE_COOKED, mode.dwData);
        }
    }
}

TEST(SimulatedPedalSet, ReportsCookedOrRawPerAxisAsSet) {
    ManualClock clock;
    ComPtr<SimulatedPedalSet> set(new SimulatedPedalSet(0, clock.Function()));
    acquire(*set.Get());
    // The clock started at zero, so the set must now report what SensorAt gives for 1234 ms and
    // set 0. It is not moved again, which lets the later reads use the same sensor values.
    clock.now += milliseconds(1234);
    const SensorValues sensors = SensorAt(milliseconds(1234), 0);

    const DIJOYSTATE cooked = readState(*set.Get());
    for (SimulatedPedal pedal : kSimulatedPedals) {
        const SensorTravel& travel = travelOf(pedal);
        const DIPROPCAL own =
            calibration(travel.rest, (travel.rest + travel.full) / 2, travel.full);
        // If cooking left the value as it was, the test could not tell a cooked reading from a raw
        // one.
        ASSERT_NE(sensors[pedal], CookAxisValue(sensors[pedal], own));
        EXPECT_EQ(CookAxisValue(sensors[pedal], own), axisOf(cooked, pedal));
    }
    // The axes no pedal uses stay at the centre, a hat that is not pressed reads 0xFFFFFFFF, and
    // no button is down.
    EXPECT_EQ(kCookedAxisCenter, cooked.lX);
    EXPECT_EQ(kCookedAxisCenter, cooked.lY);
    EXPECT_EQ(kCookedAxisCenter, cooked.lZ);
    for (DWORD pov : cooked.rgdwPOV)
        EXPECT_EQ(0xFFFFFFFFu, pov);
    EXPECT_TRUE(std::all_of(std::begin(cooked.rgbButtons), std::end(cooked.rgbButtons),
                            [](BYTE button) { return button == 0; }));

    // Brake raw, clutch recalibrated (reversed), throttle untouched.
    const DIPROPCAL reversed = calibration(60000, 30000, 1000);
    // Object 1 is the brake, so only lRy turns raw. The clutch stays cooked but under its new
    // calibration, and the throttle must not change at all.
    ASSERT_EQ(DI_OK,
              setMode(*set.Get(), kPedalAxisObjects[1], DIPH_BYID, DIPROPCALIBRATIONMODE_RAW));
    ASSERT_EQ(DI_OK, setCalibration(*set.Get(), SimulatedPedal::Clutch, reversed));
    const DIJOYSTATE mixed = readState(*set.Get());
    EXPECT_EQ(CookAxisValue(sensors.clutch, reversed), mixed.lRx);
    EXPECT_EQ(sensors.brake, mixed.lRy);
    EXPECT_EQ(cooked.lRz, mixed.lRz);

    // Addressed to the whole device, the mode switches every axis.
    ASSERT_EQ(DI_OK, setMode(*set.Get(), 0, DIPH_DEVICE, DIPROPCALIBRATIONMODE_RAW));
    const DIJOYSTATE raw = readState(*set.Get());
    // The clutch shows its plain sensor value although its calibration was replaced: raw mode
    // leaves the calibration out.
    EXPECT_EQ(sensors.clutch, raw.lRx);
    EXPECT_EQ(sensors.brake, raw.lRy);
    EXPECT_EQ(sensors.throttle, raw.lRz);
}

// ---- Motion -------------------------------------------------------------------------------

TEST(SimulatedPedalSet, PedalsRestAndPressOutOfStepWithinTheSensorRange) {
    constexpr milliseconds kStep(10);
    constexpr milliseconds kSpan(40000); // three cycles and more of every pedal
    constexpr milliseconds kAFewSeconds(2500);
    constexpr LONG kLargestStep = 2000; // per 10 ms: the ramps are smooth, never a jump

    for (int index : {0, 1}) {
        ManualClock clock;
        ComPtr<SimulatedPedalSet> set(new SimulatedPedalSet(index, clock.Function()));
        acquire(*set.Get());
        // Raw mode allows the samples to be compared with the sensor travel directly. The first
        // set's calibration would otherwise stretch them to the cooked range.
        ASSERT_EQ(DI_OK, setMode(*set.Get(), 0, DIPH_DEVICE, DIPROPCALIBRATIONMODE_RAW));

        std::vector<DIJOYSTATE> samples;
        for (milliseconds t(0); t < kSpan; t += kStep) {
            clock.now = std::chrono::steady_clock::time_point(t);
            samples.push_back(readState(*set.Get()));
        }

        // The sensors jitter, so a pedal counts as resting or fully down when it is within that
        // jitter of the end.
        const auto closeTo = [](LONG value, LONG target) {
            return std::abs(value - target) <= kSensorJitter;
        };
        for (SimulatedPedal pedal : kSimulatedPedals) {
            const SensorTravel& travel = travelOf(pedal);
            // Each run grows by one step per matching sample and falls back to zero at the first
            // that does not match. To reach 2500 ms a pedal has to stay in place for 250 samples
            // in a row.
            milliseconds atRestFor(0), atFullFor(0), longestRest(0), longestFull(0);
            // Begins with the first sample itself, so the first step is zero and not a jump from
            // some other value.
            LONG previous = axisOf(samples.front(), pedal);
            for (const DIJOYSTATE& sample : samples) {
                const LONG value = axisOf(sample, pedal);
                // Both limits are strict: a pedal never reports the very ends of the full range.
                ASSERT_GT(value, 0);
                ASSERT_LT(value, kCookedAxisMax);
                ASSERT_LE(std::abs(value - previous), kLargestStep);
                previous = value;

                atRestFor = closeTo(value, travel.rest) ? atRestFor + kStep : milliseconds(0);
                atFullFor = closeTo(value, travel.full) ? atFullFor + kStep : milliseconds(0);
                longestRest = std::max(longestRest, atRestFor);
                longestFull = std::max(longestFull, atFullFor);
            }
            EXPECT_GE(longestRest.count(), kAFewSeconds.count()) << index;
            EXPECT_GE(longestFull.count(), kAFewSeconds.count()) << index;
        }

        // Out of step: for every pair, a moment when one is fully down and the other released.
        for (SimulatedPedal down : kSimulatedPedals) {
            // Both orders of a pair are tried, so clutch down with brake up does not stand for
            // brake down with clutch up.
            for (SimulatedPedal up : kSimulatedPedals) {
                if (down == up)
                    continue;
                EXPECT_TRUE(std::any_of(samples.begin(), samples.end(), [&](const DIJOYSTATE& s) {
                    return closeTo(axisOf(s, down), travelOf(down).full) &&
                           closeTo(axisOf(s, up), travelOf(up).rest);
                })) << index;
            }
        }
    }
}

// ---- DirectInput rules --------------------------------------------------------------------

TEST(SimulatedPedalSet, ReportsOnlyWhileAcquiredWithTheJoystickFormat) {
    ComPtr<SimulatedPedalSet> set(new SimulatedPedalSet(0));
    DIJOYSTATE state{};
    EXPECT_EQ(DIERR_NOTACQUIRED, set->Poll());
    EXPECT_EQ(DIERR_NOTACQUIRED, set->GetDeviceState(sizeof(state), &state));
    // Without a data format Acquire is a wrong call, not a failed one. Unacquire on a device that
    // is not acquired has no effect and is not an error.
    EXPECT_EQ(DIERR_INVALIDPARAM, set->Acquire());
    EXPECT_EQ(DI_NOEFFECT, set->Unacquire());

    DIDATAFORMAT other = c_dfDIJoystick;
    // The size no longer matches DIJOYSTATE. A refused format must not count as set, so the
    // Acquire after it still fails.
    other.dwDataSize = 16;
    EXPECT_EQ(DIERR_INVALIDPARAM, set->SetDataFormat(nullptr));
    EXPECT_EQ(DIERR_INVALIDPARAM, set->SetDataFormat(&other));
    EXPECT_EQ(DIERR_INVALIDPARAM, set->Acquire());

    ASSERT_EQ(DI_OK, set->SetDataFormat(&c_dfDIJoystick));
    EXPECT_EQ(DI_OK, set->Acquire());
    // A second Acquire succeeds without effect and is not counted: the single Unacquire below is
    // enough to end reporting.
    EXPECT_EQ(S_FALSE, set->Acquire());
    // Poll may answer with a success code other than DI_OK, so only success is asked for.
    EXPECT_TRUE(SUCCEEDED(set->Poll()));
    EXPECT_EQ(DI_OK, set->GetDeviceState(sizeof(state), &state));
    EXPECT_EQ(DIERR_INVALIDPARAM, set->GetDeviceState(sizeof(state) - 4, &state));
    EXPECT_EQ(DIERR_INVALIDPARAM, set->GetDeviceState(sizeof(state), nullptr));

    EXPECT_EQ(DI_OK, set->Unacquire());
    EXPECT_EQ(DIERR_NOTACQUIRED, set->Poll());
    EXPECT_EQ(DIERR_NOTACQUIRED, set->GetDeviceState(sizeof(state), &state));
}

TEST(SimulatedPedalSet, AcceptsTheValidCooperativeLevels) {
    char windowObject = 0;
    // The address of a local gives a handle that is not null but belongs to no window. The DI_OK
    // cases therefore need the set to accept it without asking the window system.
    const HWND window = reinterpret_cast<HWND>(&windowObject);
    struct Case {
        HWND window;
        DWORD flags;
        HRESULT expected;
    };
    // A valid level has exactly one of exclusive and nonexclusive, exactly one of foreground and
    // background, and no other bit. Only nonexclusive with background does without a window.
    const Case cases[] = {
        {nullptr, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND, DI_OK},
        {window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND, DI_OK},
        {window, DISCL_EXCLUSIVE | DISCL_BACKGROUND, DI_OK},
        {window, DISCL_EXCLUSIVE | DISCL_FOREGROUND, DI_OK},
        {nullptr, DISCL_EXCLUSIVE | DISCL_BACKGROUND, DIERR_INVALIDPARAM},
        {nullptr, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND, DIERR_INVALIDPARAM},
        {window, DISCL_NONEXCLUSIVE, DIERR_INVALIDPARAM},
        {window, DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_BACKGROUND, DIERR_INVALIDPARAM},
        {window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | DISCL_BACKGROUND, DIERR_INVALIDPARAM},
        {window, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND | 0x100, DIERR_INVALIDPARAM},
    };
    // One set takes all the calls, so a refused or accepted level must not change the answer to
    // the next.
    ComPtr<SimulatedPedalSet> set(new SimulatedPedalSet(0));
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, set->SetCooperativeLevel(c.window, c.flags)) << c.flags;
}

TEST(SimulatedPedalSet, ChecksPropertyArguments) {
    // MAKEDIPROP makes a reference out of a small number, with no GUID behind it. A property is
    // known by its address, so the table keeps pointers, and their contents must never be read.
    const GUID& otherProperty = MAKEDIPROP(5);
    constexpr DWORD kDwordSize = sizeof(DIPROPDWORD);
    constexpr DWORD kCalSize = sizeof(DIPROPCAL);
    constexpr DWORD kHeaderSize = sizeof(DIPROPHEADER);
    struct Case {
        const char* what;
        const GUID* property;
        DIPROPHEADER header;
        bool formatSet;
        HRESULT get;
        HRESULT set;
    };
    // A calibration belongs to one axis, so the device as a whole has none. The mode can be set
    // for the device, but not read from it, since its axes may differ. An offset means something
    // only once a data format is set. VID/PID cannot be written, and that answer comes before any
    // complaint about its size or object.
    const Case cases[] = {
        {"calibration by id",
         &DIPROP_CALIBRATION,
         {kCalSize, kHeaderSize, 0x302, DIPH_BYID},
         false,
         DI_OK,
         DI_OK},
        {"calibration, unknown axis",
         &DIPROP_CALIBRATION,
         {kCalSize, kHeaderSize, 0x202, DIPH_BYID},
         false,
         DIERR_INVALIDPARAM,
         DIERR_INVALIDPARAM},
        {"calibration of the device",
         &DIPROP_CALIBRATION,
         {kCalSize, kHeaderSize, 0, DIPH_DEVICE},
         false,
         DIERR_INVALIDPARAM,
         DIERR_INVALIDPARAM},
        {"calibration, unknown how",
         &DIPROP_CALIBRATION,
         {kCalSize, kHeaderSize, 0x302, 7},
         false,
         DIERR_INVALIDPARAM,
         DIERR_INVALIDPARAM},
        {"calibration, short",
         &DIPROP_CALIBRATION,
         {kDwordSize, kHeaderSize, 0x302, DIPH_BYID},
         false,
         DIERR_INVALIDPARAM,
         DIERR_INVALIDPARAM},
        {"calibration, odd header",
         &DIPROP_CALIBRATION,
         {kCalSize, 12, 0x302, DIPH_BYID},
         false,
         DIERR_INVALIDPARAM,
         DIERR_INVALIDPARAM},
        {"calibration by offset, no format",
         &DIPROP_CALIBRATION,
         {kCalSize, kHeaderSize, offsetof(DIJOYSTATE, lRy), DIPH_BYOFFSET},
         false,
         DIERR_INVALIDPARAM,
         DIERR_INVALIDPARAM},
        {"calibration by offset",
         &DIPROP_CALIBRATION,
         {kCalSize, kHeaderSize, offsetof(DIJOYSTATE, lRy), DIPH_BYOFFSET},
         true,
         DI_OK,
         DI_OK},
        {"calibration by offset of X",
         &DIPROP_CALIBRATION,
         {kCalSize, kHeaderSize, offsetof(DIJOYSTATE, lX), DIPH_BYOFFSET},
         true,
         DIERR_INVALIDPARAM,
         DIERR_INVALIDPARAM},
        {"mode by id",
         &DIPROP_CALIBRATIONMODE,
         {kDwordSize, kHeaderSize, 0x502, DIPH_BYID},
         false,
         DI_OK,
         DI_OK},
        {"mode of the device",
         &DIPROP_CALIBRATIONMODE,
         {kDwordSize, kHeaderSize, 0, DIPH_DEVICE},
         false,
         DIERR_INVALIDPARAM,
         DI_OK},
        {"mode, long",
         &DIPROP_CALIBRATIONMODE,
         {kCalSize, kHeaderSize, 0x502, DIPH_BYID},
         false,
         DIERR_INVALIDPARAM,
         DIERR_INVALIDPARAM},
        {"VID/PID",
         &DIPROP_VIDPID,
         {kDwordSize, kHeaderSize, 0, DIPH_DEVICE},
         false,
         DI_OK,
         DIERR_UNSUPPORTED},
        {"VID/PID of an axis",
         &DIPROP_VIDPID,
         {kDwordSize, kHeaderSize, 0x302, DIPH_BYID},
         false,
         DIERR_INVALIDPARAM,
         DIERR_UNSUPPORTED},
        {"VID/PID, long",
         &DIPROP_VIDPID,
         {kCalSize, kHeaderSize, 0, DIPH_DEVICE},
         false,
         DIERR_INVALIDPARAM,
         DIERR_UNSUPPORTED},
        {"another property",
         &otherProperty,
         {kDwordSize, kHeaderSize, 0, DIPH_DEVICE},
         false,
         DIERR_UNSUPPORTED,
         DIERR_UNSUPPORTED},
    };
    for (const Case& c : cases) {
        // Every case gets a new set, so neither a format nor a property from an earlier case can
        // change its result.
        ComPtr<SimulatedPedalSet> set(new SimulatedPedalSet(1));
        if (c.formatSet) {
            ASSERT_EQ(DI_OK, set->SetDataFormat(&c_dfDIJoystick));
        }
        // Room for any property, whatever size the header claims.
        union {
            // Both structures begin with the header, so filling it through one serves for either.
            // The larger member gives enough room when a case claims the longer size.
            DIPROPCAL cal;
            DIPROPDWORD dword;
        } buffer{};
        buffer.cal.diph = c.header;
        EXPECT_EQ(c.get, set->GetProperty(*c.property, &buffer.cal.diph)) << c.what;
        // Read as a mode, the calibration's lMin is "raw".
        buffer.cal = calibration(DIPROPCALIBRATIONMODE_RAW, 20, 30);
        // The assignment above also zeroed the header, so it has to be put back before the call.
        buffer.cal.diph = c.header;
        EXPECT_EQ(c.set, set->SetProperty(*c.property, &buffer.cal.diph)) << c.what;
    }

    ComPtr<SimulatedPedalSet> set(new SimulatedPedalSet(1));
    EXPECT_EQ(DIERR_INVALIDPARAM, set->GetProperty(DIPROP_CALIBRATION, nullptr));
    EXPECT_EQ(DIERR_INVALIDPARAM, set->SetProperty(DIPROP_CALIBRATION, nullptr));
    // Raw is 1 and cooked 0, so 2 is the first value that is no mode. It is refused for one axis
    // and for the whole device alike.
    for (DWORD mode : {2u, 0xFFFFFFFFu}) {
        EXPECT_EQ(DIERR_INVALIDPARAM, setMode(*set.Get(), 0x402, DIPH_BYID, mode)) << mode;
        EXPECT_EQ(DIERR_INVALIDPARAM, setMode(*set.Get(), 0, DIPH_DEVICE, mode)) << mode;
    }
}

TEST(SimulatedPedalSet, KeepsACalibrationSetByOffsetOnTheRightAxis) {
    ComPtr<SimulatedPedalSet> set(new SimulatedPedalSet(1));
    ASSERT_EQ(DI_OK, set->SetDataFormat(&c_dfDIJoystick));
    DIPROPCAL property = calibration(100, 200, 300);
    // The offset of lRz must lead to the throttle, which the read by id below confirms. This works
    // only because the format was set first.
    property.diph = header(sizeof(DIPROPCAL), offsetof(DIJOYSTATE, lRz), DIPH_BYOFFSET);
    ASSERT_EQ(DI_OK, set->SetProperty(DIPROP_CALIBRATION, &property.diph));
    EXPECT_EQ(200, axisCalibration(*set.Get(), SimulatedPedal::Throttle).lCenter);
    // The second set starts with the full range, so the brake's centre shows that the neighbouring
    // axis was left alone.
    EXPECT_EQ(kCookedAxisCenter, axisCalibration(*set.Get(), SimulatedPedal::Brake).lCenter);
}

} // namespace
