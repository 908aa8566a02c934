/*
 * Plugs in two uhid pedal sets of one model, moves both off the kept calibration, then has udevadm
 * send each a change event and compares where they end up. One set is written through its
 * DirectInput device object, the other straight through its event node, and the checks expect a
 * different outcome for each. The helpers read the limits from the node, so those checks do not
 * rest on what the device object remembers. Order matters: the kept limits are confirmed before
 * anything is written, and the report count is taken just before the trigger.
 */
#include "ChangeEventCheck.h"
#include "GuestDevices.h"

#include "UhidDevice.h"
#include "device/DeviceChanges.h"
#include "device/dinput/ComObject.h"
#include "device/dinput/DirectInput.h"
#include "device/dinput/linux/EvdevControllers.h"
#include "device/dinput/linux/EvdevSystem.h"
#include "keep/KeptCalibration.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct Axis {
    unsigned code;
    // Passed with DIPH_BYID: the low byte 2 marks an absolute axis and the rest is its instance,
    // so 0x302 is instance 3.
    DWORD object;
    // Low and high reach the node as minimum and maximum. An event node has no field for a center,
    // so only readsBack can check that one.
    LONG low, center, high; // what the program writes to one set
    LONG keptLow, keptHigh; // what the kernel test keeps for the model before this runs
};
// Clutch, brake, throttle.
constexpr std::array<Axis, 3> kAxes{{{0x03, 0x302, 2000, 21000, 50000, 500, 60000},
                                     {0x04, 0x402, 3000, 15000, 40000, 1000, 60000},
                                     {0x05, 0x502, 4000, 26000, 45000, 514, 65021}}};
// What another program sets on the set the program never writes to.
constexpr std::int32_t kOtherLow = 7000, kOtherHigh = 8000;

// Opens the node afresh for each reading and closes it before returning, so polling leaves no
// descriptor behind. A failed open or read gives nullopt.
std::optional<AbsInfo> axisOf(EvdevSystem& system, const std::string& node, unsigned axis) {
    const int fd = system.Open(node, false);
    if (fd < 0)
        return std::nullopt;
    AbsInfo info{};
    const int read = system.GetAbs(fd, axis, info);
    system.Close(fd);
    return read < 0 ? std::nullopt : std::optional<AbsInfo>(info);
}

// The clutch, for example, must read 2000..50000 when written is true and 500..60000 when it is
// false. An axis that cannot be read counts as a mismatch, so a caller that polls simply tries
// again. The other program's 7000..8000 matches neither case.
bool holds(EvdevSystem& system, const std::string& node, bool written) {
    for (const Axis& axis : kAxes) {
        const auto info = axisOf(system, node, axis.code);
        if (!info || info->minimum != (written ? axis.low : axis.keptLow) ||
            info->maximum != (written ? axis.high : axis.keptHigh))
            return false;
    }
    return true;
}

std::string limitsOf(EvdevSystem& system, const std::string& node) {
    std::string text;
    for (const Axis& axis : kAxes) {
        const auto info = axisOf(system, node, axis.code);
        text += (text.empty() ? "" : ", ") +
                (info ? std::to_string(info->minimum) + ".." + std::to_string(info->maximum)
                      : std::string("unread"));
    }
    return text;
}

// The set on `phys` once udev has finished with its node.
std::optional<EvdevController> readyOnPort(EvdevSystem& system, const std::string& phys) {
    std::optional<EvdevController> found;
    WaitUntil(
        [&] {
            // Scans again on every poll, since the node may not exist yet. The port tells the sets
            // apart, as both carry the same name and ids. The udev record is named after the
            // character device, such as c13:70 for major 13, minor 70.
            for (const EvdevController& controller : ScanGameControllers(system))
                if (controller.phys == phys &&
                    system.Exists("/run/udev/data/c" + std::to_string(controller.device.major) +
                                  ":" + std::to_string(controller.device.minor))) {
                    found = controller;
                    return true;
                }
            return false;
        },
        10s);
    return found;
}

struct Listed {
    std::vector<DIDEVICEINSTANCEW> instances;
    // Copies the instance, because the pointer is only good during the callback, and goes on so
    // that all sets are collected.
    static BOOL CALLBACK Add(LPCDIDEVICEINSTANCEW instance, LPVOID self) {
        static_cast<Listed*>(self)->instances.push_back(*instance);
        return DIENUM_CONTINUE;
    }
};

// The device object of the set at `node`, as the device thread makes it at enumeration.
ComPtr<IDirectInputDevice8W> objectOf(IDirectInput8W& input, const std::string& node) {
    Listed listed;
    input.EnumDevices(DI8DEVCLASS_GAMECTRL, Listed::Add, &listed, DIEDFL_ATTACHEDONLY);
    // An enumerated instance does not carry its node, so each device is created and asked for its
    // path until one matches. A device that fails either call is skipped, and no match gives an
    // empty pointer, which the caller must test.
    for (const DIDEVICEINSTANCEW& instance : listed.instances) {
        IDirectInputDevice8W* created = nullptr;
        if (FAILED(input.CreateDevice(instance.guidInstance, &created, nullptr)))
            continue;
        ComPtr<IDirectInputDevice8W> device(created);
        DIPROPGUIDANDPATH path{};
        path.diph = {sizeof(path), sizeof(DIPROPHEADER), 0, DIPH_DEVICE};
        if (FAILED(device->GetProperty(DIPROP_GUIDANDPATH, &path.diph)))
            continue;
        std::string found;
        for (const WCHAR* c = path.wszPath; *c != 0; ++c)
            found += static_cast<char>(*c);
        if (found == node)
            return device;
    }
    return {};
}

bool readsBack(IDirectInputDevice8W& device) {
    for (const Axis& axis : kAxes) {
        DIPROPCAL calibration{};
        calibration.diph = {sizeof(calibration), sizeof(DIPROPHEADER), axis.object, DIPH_BYID};
        if (FAILED(device.GetProperty(DIPROP_CALIBRATION, &calibration.diph)) ||
            calibration.lMin != axis.low || calibration.lCenter != axis.center ||
            calibration.lMax != axis.high)
            return false;
    }
    return true;
}

} // namespace

void CheckChangeEvent(const GuestCheck& check) {
    const std::string tag = "change event: ";
    const std::shared_ptr<EvdevSystem> real = LinuxEvdevSystem();
    std::mutex reportsLock;
    int reports = 0;
    DeviceChangeWatch watch([&] {
        // The watch may report from another thread, so the count is locked here and when read. The
        // lock and the count are declared before the watch and therefore outlive it.
        std::lock_guard<std::mutex> guard(reportsLock);
        ++reports;
    });
    const auto reported = [&] {
        std::lock_guard<std::mutex> guard(reportsLock);
        return reports;
    };
    check(watch.Source() == "udev", tag + "the device watch runs over udev (" +
                                        (watch.Source().empty() ? watch.Error() : watch.Source()) +
                                        ")");
    void* created = nullptr;
    if (!check(DirectInput8Create(GetModuleHandleW(nullptr), DIRECTINPUT_VERSION,
                                  IID_IDirectInput8W, &created, nullptr) == DI_OK,
               tag + "the program's DirectInput"))
        return;
    ComPtr<IDirectInput8W> input(static_cast<IDirectInput8W*>(created));

    const std::string writtenPort = "uhid-kernel-test/change-written";
    const std::string otherPort = "uhid-kernel-test/change-untouched";
    // Both sets share name, vendor and product, so the calibration kept for the model applies to
    // both; only port and serial differ.
    UhidDevice writtenSet({"Brenvik PX7 Pedals", writtenPort, "PX7-KT-0004", 0x1DD2, 0x22D0});
    UhidDevice otherSet({"Brenvik PX7 Pedals", otherPort, "PX7-KT-0005", 0x1DD2, 0x22D0});
    if (!check(writtenSet.Plug(5s) && otherSet.Plug(5s), tag + "two sets of the kept model"))
        return;
    const auto written = readyOnPort(*real, writtenPort);
    const auto other = readyOnPort(*real, otherPort);
    if (!check(written && other, tag + "udev has finished with both nodes"))
        return;
    check(holds(*real, written->node, false) && holds(*real, other->node, false),
          tag +
              "udev gave both the kept calibration at the plug: " + limitsOf(*real, written->node));

    // The page writes one set's calibration, as a "+" does.
    ComPtr<IDirectInputDevice8W> device = objectOf(*input.Get(), written->node);
    if (!check(static_cast<bool>(device), tag + "the written set's device object"))
        return;
    bool accepted = true;
    for (const Axis& axis : kAxes) {
        DIPROPCAL calibration{};
        calibration.diph = {sizeof(calibration), sizeof(DIPROPHEADER), axis.object, DIPH_BYID};
        calibration.lMin = axis.low;
        calibration.lCenter = axis.center;
        calibration.lMax = axis.high;
        // After the first refusal the && stops further writes, and accepted stays false.
        accepted =
            accepted && SUCCEEDED(device->SetProperty(DIPROP_CALIBRATION, &calibration.diph));
    }
    check(accepted && holds(*real, written->node, true),
          tag + "the program wrote the set's calibration: " + limitsOf(*real, written->node));
    // Another program sets the limits of the set the program never wrote to.
    const int fd = real->Open(other->node, true);
    bool set = fd >= 0;
    for (const Axis& axis : kAxes) {
        AbsInfo info{};
        // Reads the axis first because SetAbs takes the whole record: only the two limits change
        // and the other fields go back as they were. If the open failed, set is already false and
        // the descriptor is not used.
        set = set && real->GetAbs(fd, axis.code, info) == 0;
        info.minimum = kOtherLow;
        info.maximum = kOtherHigh;
        set = set && real->SetAbs(fd, axis.code, info) == 0;
    }
    if (fd >= 0)
        real->Close(fd);
    check(set, tag + "another program set the other set's limits: " + limitsOf(*real, other->node));

    // What the package's install and upgrade run.
    const int before = reported();
    // Started before the command, so the 3 s limit below also covers udevadm, the settling and the
    // wait for the other set.
    const auto triggered = Clock::now();
    // Dropping the 11 characters of "/dev/input/" turns /dev/input/event5 into event5, the name
    // under /sys/class/input. Naming the two nodes keeps the change away from other devices.
    const keep::RunResult trigger = keep::RunCommand(
        "/usr/bin/udevadm",
        {"trigger", "--action=change", "/sys/class/input/" + written->node.substr(11),
         "/sys/class/input/" + other->node.substr(11)},
        10s);
    check(trigger.status == 0,
          tag + keep::DescribeRun("udevadm", {"trigger", "--action=change"}, trigger));
    // The trigger does not wait for its events to be handled. Without this step the written set
    // could pass on limits udev had yet to replace. The outer 15 s leaves udevadm room to reach
    // its own 10 s timeout.
    const bool settled =
        keep::RunCommand("/usr/bin/udevadm", {"settle", "--timeout=10"}, 15s).status == 0;
    check(settled, tag + "udev has handled the change");
    check(WaitUntil([&] { return holds(*real, other->node, false); }, 3s),
          tag + "udev gave the set the program never wrote the kept calibration again: " +
              limitsOf(*real, other->node));
    const bool back = WaitUntil([&] { return holds(*real, written->node, true); }, 3s);
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - triggered).count();
    // The wait above has 3 s of its own, so the total is tested too: limits back after 1 s of
    // waiting still fail if 2.5 s had already gone by.
    check(back && Clock::now() - triggered <= 3s,
          tag + "the written set holds what the program wrote within 3 s (" + std::to_string(took) +
              " ms after the trigger): " + limitsOf(*real, written->node));
    check(readsBack(*device.Get()), tag + "its device object reads the calibration it wrote");
    // Gives a late report time to arrive before the count is compared.
    std::this_thread::sleep_for(1s);
    check(reported() == before, tag +
                                    "the watch did not take the change for a plug or an unplug (" +
                                    std::to_string(reported() - before) + " reports)");

    // Unplugged only after the comparison, so these removals cannot add to the count.
    writtenSet.Unplug();
    otherSet.Unplug();
}
