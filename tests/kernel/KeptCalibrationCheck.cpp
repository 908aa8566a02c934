#include "KeptCalibrationCheck.h"

#include "GuestDevices.h"
#include "UhidDevice.h"
#include "device/dinput/linux/EvdevDirectInput.h"
#include "keep/KeptCalibration.h"

#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

using namespace std::chrono_literals;

namespace {

const char* const kKeepingProgram = "/usr/libexec/brenvik-control-panel/brenvik-keep-calibration";

} // namespace

// With udev running: the static entry at the first plug, a calibration kept by the keeping
// program, applied by udev at the next plug, and its centre read back by the device source.
void CheckKeptCalibration(const GuestCheck& check) {
    const std::shared_ptr<EvdevSystem> real = LinuxEvdevSystem();
    UhidDevice pedals(
        {"Brenvik PX7 Pedals", "uhid-kernel-test/pedals", "PX7-KT-0002", 0x1DD2, 0x22D0});
    UhidDevice other({"Kernel Test Controller", "uhid-kernel-test/other", "", 0x1209, 0x0001});
    if (!check(pedals.Plug(5s), "udev: a pedal set plugged in") ||
        !check(other.Plug(5s), "udev: another controller plugged in"))
        return;
    const auto plugged = AfterUdev(*real, 0x1DD2, 0x22D0);
    const auto otherPlugged = AfterUdev(*real, 0x1209, 0x0001);
    if (!check(plugged && otherPlugged, "udev has finished with both nodes"))
        return;
    const std::optional<std::string> node = plugged->node;
    const std::optional<std::string> otherNode = otherPlugged->node;
    // Only the package's device rule runs here besides 60-evdev.rules: it marks the set as a
    // joystick for the seated user.
    const std::string record = real->ReadTextFile(UdevRecordPath(*plugged)).value_or("");
    check(record.find("E:ID_INPUT_JOYSTICK=1") != std::string::npos &&
              record.find("G:uaccess") != std::string::npos,
          "the device rule marks the set as a joystick for the seated user");

    for (const unsigned axis : {kAbsRx, kAbsRy, kAbsRz}) {
        const auto first = KernelAxis(real, *node, axis);
        check(LimitsAre(first, 0, 65535, 0, 0),
              "the static entry: no fuzz or flat at the first plug, axis " + std::to_string(axis) +
                  ": " + LimitsOf(first));
    }
    const auto untouched = KernelAxis(real, *otherNode, kAbsRy);
    check(LimitsAre(untouched, 0, 65535, 255, 4095),
          "another controller keeps the kernel's defaults: " + LimitsOf(untouched));

    // Clutch, brake, throttle, as the program passes them.
    const int status =
        keep::RunCommand(kKeepingProgram,
                         {"1dd2", "22d0", "500:30000:60000", "1000:20000:60000", "514:32767:65021"},
                         std::chrono::minutes(1))
            .status;
    check(status == keep::kExitKept,
          "the keeping program, run as root, stores the calibration: status " +
              std::to_string(status));
    check(
        static_cast<bool>(std::ifstream("/etc/udev/hwdb.d/71-brenvik-kept-calibration-22d0.hwdb")),
        "the kept calibration's file is in /etc/udev/hwdb.d");
    const auto applied = KernelAxis(real, *node, kAbsRy);
    check(LimitsAre(applied, 1000, 60000, 0, 0),
          "udev applied it to the plugged set at once: " + LimitsOf(applied));
    const auto refused =
        keep::RunCommand(kKeepingProgram, {"1dd2", "22d0", "0:1:2"}, std::chrono::minutes(1))
            .status;
    check(refused == keep::kExitRefused, "the keeping program refuses two axes missing");

    // Unplugged and plugged in again: udev sets the kept limits before anyone opens the node.
    check(pedals.Unplug(), "udev: the pedal set unplugged");
    check(WaitUntil([&] { return !NodeOf(*real, 0x1DD2, 0x22D0); }, 5s), "its node is gone");
    check(pedals.Plug(5s), "udev: the pedal set plugged in again");
    const auto replugged = AfterUdev(*real, 0x1DD2, 0x22D0);
    if (!check(replugged.has_value(), "udev has finished with the new node"))
        return;
    const std::optional<std::string> newNode = replugged->node;
    const struct {
        unsigned axis;
        std::int32_t min, max;
    } kept[] = {{kAbsRx, 500, 60000}, {kAbsRy, 1000, 60000}, {kAbsRz, 514, 65021}};
    for (const auto& axis : kept) {
        const auto info = KernelAxis(real, *newNode, axis.axis);
        check(LimitsAre(info, axis.min, axis.max, 0, 0),
              "after the replug the kept limits hold, axis " + std::to_string(axis.axis) + ": " +
                  LimitsOf(info));
    }

    // The device source, as the program starts: the centres come back with the limits.
    ComPtr<EvdevDirectInput> input(new EvdevDirectInput(real));
    ComPtr<IDirectInputDevice8W> set = PedalSetOf(*input.Get());
    if (!check(static_cast<bool>(set), "udev: the pedal set's device object"))
        return;
    check(CalibrationIs(CalibrationOf(*set.Get(), kClutchObject), 500, 30000, 60000) &&
              CalibrationIs(CalibrationOf(*set.Get(), kBrakeObject), 1000, 20000, 60000) &&
              CalibrationIs(CalibrationOf(*set.Get(), kThrottleObject), 514, 32767, 65021),
          "the source reads the kept calibrations with their stored centres");
}
