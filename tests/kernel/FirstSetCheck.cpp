/*
 * Takes one simulated pedal set from listing to replug and compares, step by step, what its
 * DirectInput object answers with what the kernel holds for its axes. The listing goes through
 * DirectInput8Create; the rest uses an EvdevDirectInput built over a CountingSystem. The steps
 * build on each other: one device object is kept throughout, and the calibration written before
 * the unplug is the one expected after the replug. A setup step that fails ends the run, while
 * other failed checks are counted and the run goes on.
 */
#include "FirstSetCheck.h"

#include "CountingSystem.h"
#include "GuestDevices.h"
#include "UhidDevice.h"
#include "device/dinput/PedalAxes.h"
#include "device/dinput/linux/EvdevDirectInput.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>

using namespace std::chrono_literals;

namespace {

// The mode is set for the whole device and stays until the next call, so later steps read in the
// mode set last.
void setMode(const GuestCheck& check, IDirectInputDevice8W& device, DWORD mode) {
    DIPROPDWORD property = PropertyOf<DIPROPDWORD>(0, DIPH_DEVICE);
    property.dwData = mode;
    check(SUCCEEDED(device.SetProperty(DIPROP_CALIBRATIONMODE, &property.diph)),
          std::string("calibration mode set to ") + (mode == 0 ? "cooked" : "raw"));
}

// Sends a report again every cycle until the device reads these values.
bool sendUntilRead(UhidDevice& uhid, IDirectInputDevice8W& device, std::uint16_t rx,
                   std::uint16_t ry, std::uint16_t rz, std::chrono::milliseconds timeout,
                   const std::function<bool(const DIJOYSTATE&)>& seen) {
    const auto end = Clock::now() + timeout;
    while (Clock::now() < end) {
        // Sending and reading are not synchronised: a cycle may read before the report has got
        // through, so a mismatch only means another round.
        uhid.Send(rx, ry, rz);
        const Cycle cycle = PollCycle(device);
        // A cycle without a state counts as "not yet", which lets the same loop bridge the time
        // after a replug until the device object reads again.
        if (cycle.state && seen(*cycle.state))
            return true;
        std::this_thread::sleep_for(kCycle);
    }
    return false;
}

} // namespace

// Listing, reading, calibration, unplug and replug of one set, as the device thread uses it.
void CheckFirstSet(const GuestCheck& check) {
    // The test's own reads go through `real` and the device object's through `counting`, so
    // looking at the kernel here does not change the scan count.
    const std::shared_ptr<EvdevSystem> real = LinuxEvdevSystem();
    auto counting = std::make_shared<CountingSystem>(real);

    UhidDevice pedals(
        {"Brenvik PX7 Pedals", "uhid-kernel-test/pedals", "PX7-KT-0001", 0x1DD2, 0x22D0});
    UhidDevice other({"Kernel Test Controller", "uhid-kernel-test/other", "", 0x1209, 0x0001});
    if (!check(pedals.Plug(5s), "a pedal set made through /dev/uhid") ||
        !check(other.Plug(5s), "another controller made through /dev/uhid"))
        return;
    // The enumeration below is made once and not repeated, so both nodes have to be there before
    // it.
    if (!check(WaitUntil([&] { return ScanGameControllers(*real).size() >= 2; }, 5s),
               "both have event nodes"))
        return;

    // Enumeration through the platform's DirectInput, as the program makes it.
    {
        void* created = nullptr;
        check(DirectInput8Create(GetModuleHandleW(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput8W,
                                 &created, nullptr) == DI_OK,
              "DirectInput8Create");
        ComPtr<IDirectInput8W> platform(static_cast<IDirectInput8W*>(created));
        Listed listed;
        check(SUCCEEDED(platform->EnumDevices(DI8DEVCLASS_GAMECTRL, Listed::Add, &listed,
                                              DIEDFL_ATTACHEDONLY)),
              "EnumDevices");
        bool pedalSetListed = false;
        bool otherListed = false;
        for (const DIDEVICEINSTANCEW& instance : listed.instances) {
            IDirectInputDevice8W* device = nullptr;
            if (FAILED(platform->CreateDevice(instance.guidInstance, &device, nullptr)))
                continue;
            // `owned` takes over the reference from CreateDevice, so the object is released at the
            // end of each round.
            ComPtr<IDirectInputDevice8W> owned(device);
            const DWORD vidPid = VidPidOf(*device);
            const std::string name = Narrow(instance.tszProductName);
            std::printf("# listed: \"%s\" %08X\n", name.c_str(), static_cast<unsigned>(vidPid));
            // Ids and name must match on the same instance; |= keeps an earlier match when a later
            // instance differs.
            pedalSetListed |= vidPid == kPedalSetVidPid && name == "Brenvik PX7 Pedals";
            otherListed |= vidPid == kOtherVidPid && name == "Kernel Test Controller";
        }
        // An instance whose CreateDevice failed above still counts here, and a third listed device
        // fails the check as a missing one does.
        check(listed.instances.size() == 2, "exactly the two game controllers are listed");
        check(pedalSetListed, "the pedal set is listed with its ids and name");
        check(otherListed, "the other controller is listed with its ids and name");
    }

    ComPtr<EvdevDirectInput> input(new EvdevDirectInput(counting));
    ComPtr<IDirectInputDevice8W> set = PedalSetOf(*input.Get());
    if (!check(static_cast<bool>(set), "the pedal set's device object"))
        return;
    IDirectInputDevice8W& device = *set.Get();
    check(device.SetDataFormat(&c_dfDIJoystick) == DI_OK, "SetDataFormat");
    check(device.SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND) == DI_OK,
          "SetCooperativeLevel");
    DIPROPGUIDANDPATH path = PropertyOf<DIPROPGUIDANDPATH>(0, DIPH_DEVICE);
    check(device.GetProperty(DIPROP_GUIDANDPATH, &path.diph) == DI_OK, "DIPROP_GUIDANDPATH");
    const std::string node = Narrow(path.wszPath);
    std::printf("# pedal set node: %s\n", node.c_str());

    // For an axis of 0..65535 the kernel derives its defaults from the range: fuzz 65535 >> 8 =
    // 255 and flat 65535 >> 4 = 4095.
    const auto defaults = KernelAxis(real, node, kAbsRy);
    check(LimitsAre(defaults, 0, 65535, 255, 4095),
          "the kernel's defaults on a new set: " + (defaults ? Describe(*defaults) : "unread"));

    // Reading: raw counts, then cooked through the kernel's default limits.
    setMode(check, device, DIPROPCALIBRATIONMODE_RAW);
    // Three different counts, so that axes taken for one another would show.
    check(sendUntilRead(pedals, device, 1000, 2000, 3000, 5s,
                        [](const DIJOYSTATE& state) {
                            return state.lRx == 1000 && state.lRy == 2000 && state.lRz == 3000;
                        }),
          "raw GetDeviceState reads the device's counts 1000, 2000, 3000");
    setMode(check, device, DIPROPCALIBRATIONMODE_COOKED);
    // No new report is sent: the axes still hold 1000, 2000 and 3000 from the raw step, so only
    // the mapping differs.
    const Cycle cooked = PollCycle(device);
    const DIPROPCAL fullRange{{}, 0, 32767, 65535};
    check(cooked.state && cooked.state->lRx == CookAxisValue(1000, fullRange) &&
              cooked.state->lRy == CookAxisValue(2000, fullRange) &&
              cooked.state->lRz == CookAxisValue(3000, fullRange),
          "cooked GetDeviceState maps the counts through the kernel's limits");

    // Calibration: the brake's limits become the kernel's, for every reader.
    DIPROPCAL brake = PropertyOf<DIPROPCAL>(kBrakeObject, DIPH_BYID);
    brake.lMin = 1000;
    // The centre lies away from the middle of 1000..60000, which is 30500, so a centre that was
    // recomputed from the limits would not pass for this one.
    brake.lCenter = 20000;
    brake.lMax = 60000;
    check(device.SetProperty(DIPROP_CALIBRATION, &brake.diph) == DI_OK,
          "SetProperty(DIPROP_CALIBRATION) on the brake");
    // KernelAxis opens the node anew, so the limits it sees are the kernel's and not a copy held
    // by the device object. The value 2000 is still the brake count from the first report and must
    // survive the write.
    const auto written = KernelAxis(real, node, kAbsRy);
    check(LimitsAre(written, 1000, 60000, 0, 0) && written->value == 2000,
          "EVIOCGABS shows the new limits, fuzz and flat 0, the value unchanged: " +
              (written ? Describe(*written) : "unread"));
    // The kernel's axis data has no field for a centre, so the 20000 must come from the source
    // itself.
    check(CalibrationIs(CalibrationOf(device, kBrakeObject), 1000, 20000, 60000),
          "GetProperty(DIPROP_CALIBRATION) returns minimum, centre and maximum");
    // 20000 maps to 32767 only through the new centre; over the full range 0..65535 it would stay
    // near 20000.
    check(sendUntilRead(pedals, device, 1000, 20000, 3000, 2s,
                        [](const DIJOYSTATE& state) { return state.lRy == 32767; }),
          "the brake at its centre reads 32767 cooked");
    setMode(check, device, DIPROPCALIBRATIONMODE_RAW);
    // A 50-count move: the kernel's fuzz drops it on the clutch, not on the calibrated brake.
    check(sendUntilRead(pedals, device, 1050, 20050, 3000, 2s,
                        [](const DIJOYSTATE& state) { return state.lRy == 20050; }),
          "a fine brake move reaches the program once fuzz is 0");
    // With fuzz 255 the kernel keeps the old value for a move of less than 127 counts. 1050 is 50
    // away from 1000, and sending it again does not help, as it is compared with the kept 1000
    // each time.
    const Cycle fine = PollCycle(device);
    check(fine.state && fine.state->lRx == 1000,
          "the same move on the uncalibrated clutch is filtered by the kernel");

    // Unplug: every cycle fails without spinning, and the set is looked for once a second.
    check(pedals.Unplug(), "the pedal set unplugged");
    check(FAILED(device.Poll()), "Poll fails on an unplugged set");
    // Taken after the first failed Poll, so that only scans within the measured stretch count.
    const int scansBefore = counting->scans;
    const auto unplugged = Clock::now();
    int cycles = 0;
    int acquires = 0;
    bool quiet = true;
    while (Clock::now() - unplugged < 2500ms) {
        const Cycle cycle = PollCycle(device);
        ++cycles;
        acquires += cycle.acquires;
        // Once false, this stays false: a single cycle with a state or another answer fails the
        // check.
        quiet = quiet && !cycle.state && cycle.acquired == DIERR_UNPLUGGED;
        std::this_thread::sleep_for(kCycle);
    }
    const int scans = counting->scans - scansBefore;
    std::printf("# unplugged: %d cycles, %d acquisitions, %d sysfs scans\n", cycles, acquires,
                scans);
    check(quiet, "while unplugged, Acquire answers DIERR_UNPLUGGED and no state is read");
    // Equal sums mean that Poll failed and one Acquire settled it; a repeated DIERR_INPUTLOST
    // would add up to ten per cycle.
    check(acquires == cycles, "one acquisition per cycle: no spin");
    // One scan a second fits into 2.5 seconds at most three times, for example at 0.1, 1.1 and 2.1
    // seconds. At least one shows that the set is still being looked for.
    check(scans >= 1 && scans <= 3, "sysfs is scanned at most once a second");

    // Replug: a new node with the kernel's defaults, then the calibration back and reads.
    check(pedals.Plug(5s), "the pedal set plugged in again");
    std::optional<std::string> newNode;
    // Looked up by ids, as the node name may differ from the one before the unplug.
    check(WaitUntil([&] { return (newNode = NodeOf(*real, 0x1DD2, 0x22D0)).has_value(); }, 5s),
          "it has an event node again");
    if (!newNode)
        return;
    // This read must come before the device object is polled again, since polling lets the source
    // write its limits over the defaults checked here.
    const auto replugged = KernelAxis(real, *newNode, kAbsRy);
    check(LimitsAre(replugged, 0, 65535, 255, 4095),
          "the kernel's defaults are back: " + (replugged ? Describe(*replugged) : "unread"));
    // The mode is still raw from before the unplug, so plain counts are expected. The 4 seconds
    // leave room for a search made once a second.
    check(sendUntilRead(pedals, device, 5000, 30000, 7000, 4s,
                        [](const DIJOYSTATE& state) {
                            return state.lRx == 5000 && state.lRy == 30000 && state.lRz == 7000;
                        }),
          "reading resumes by itself on the new node");
    const auto restored = KernelAxis(real, *newNode, kAbsRy);
    check(LimitsAre(restored, 1000, 60000, 0, 0),
          "the source wrote its calibration again: " + (restored ? Describe(*restored) : "unread"));
    // The clutch shows that only calibrated axes are written: restoring every axis would have
    // cleared its fuzz and flat.
    const auto clutch = KernelAxis(real, *newNode, kAbsRx);
    check(LimitsAre(clutch, 0, 65535, 255, 4095),
          "an axis it never calibrated keeps the kernel's defaults");
    check(CalibrationIs(CalibrationOf(device, kBrakeObject), 1000, 20000, 60000),
          "GetProperty returns the calibration with its centre");
}
