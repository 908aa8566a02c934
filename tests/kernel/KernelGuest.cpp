// The evdev device source on a real kernel: run as the payload of a small Linux guest (see
// scripts/kernel-test), it makes pedal sets through /dev/uhid, so that the kernel's own HID
// stack builds them with their real defaults, and drives them through the DirectInput layer as
// the device thread does. It prints one line per check and, only when every check held, the
// success line the host waits for.
#include "ChangeEventCheck.h"
#include "DeviceRuleCheck.h"
#include "GamesNodeAfterSwap.h"
#include "ShapedSetCheck.h"
#include "SilentUdevCheck.h"
#include "UdevSettle.h"
#include "UhidDevice.h"
#include "device/DeviceChanges.h"
#include "device/dinput/ComObject.h"
#include "device/dinput/DirectInput.h"
#include "device/dinput/PedalAxes.h"
#include "device/dinput/linux/EvdevControllers.h"
#include "device/dinput/linux/EvdevDirectInput.h"
#include "device/dinput/linux/EvdevSystem.h"
#include "keep/KeptCalibration.h"
#include "ui/GamesMath.h"
#include "ui/GamesSystem.h"
#include "ui/platform/GamesSystemLinux.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const char* const kSuccessLine = "KERNEL-GUEST-TEST: ALL CHECKS PASSED";
constexpr unsigned kAbsRx = 0x03, kAbsRy = 0x04, kAbsRz = 0x05;
constexpr DWORD kClutchObject = 0x302;
constexpr DWORD kBrakeObject = 0x402;
constexpr DWORD kThrottleObject = 0x502;
const char* const kKeepingProgram = "/usr/libexec/brenvik-control-panel/brenvik-keep-calibration";
constexpr DWORD kPedalSetVidPid = 0x22D01DD2;
constexpr DWORD kOtherVidPid = 0x00011209;
// The device thread's poll interval.
constexpr auto kCycle = 30ms;

int failures = 0;

bool check(bool held, const std::string& what) {
    std::printf("%s - %s\n", held ? "ok" : "FAIL", what.c_str());
    if (!held)
        ++failures;
    return held;
}

// The real system calls, counted where the test looks at how often they happen, and a clock
// the test may hold still.
class CountingSystem : public EvdevSystem {
public:
    explicit CountingSystem(std::shared_ptr<EvdevSystem> real) : m_real(std::move(real)) {}

    int scans = 0;
    int opens = 0;
    std::optional<Clock::time_point> heldAt;

    int Open(const std::string& path, bool readWrite) override {
        ++opens;
        return m_real->Open(path, readWrite);
    }
    void Close(int fd) override { m_real->Close(fd); }
    int GetAbs(int fd, unsigned axis, AbsInfo& info) override {
        return m_real->GetAbs(fd, axis, info);
    }
    int SetAbs(int fd, unsigned axis, const AbsInfo& info) override {
        return m_real->SetAbs(fd, axis, info);
    }
    std::optional<DeviceNumber> NodeDevice(int fd) override { return m_real->NodeDevice(fd); }
    bool MayAccess(const std::string& path, bool write) override {
        return m_real->MayAccess(path, write);
    }
    std::vector<std::string> ListDirectory(const std::string& path) override {
        if (path == "/sys/class/input")
            ++scans;
        return m_real->ListDirectory(path);
    }
    std::optional<std::string> ReadTextFile(const std::string& path) override {
        return m_real->ReadTextFile(path);
    }
    std::optional<std::string> ResolvePath(const std::string& path) override {
        return m_real->ResolvePath(path);
    }
    bool Exists(const std::string& path) override { return m_real->Exists(path); }
    Clock::time_point Now() override { return heldAt ? *heldAt : m_real->Now(); }

private:
    std::shared_ptr<EvdevSystem> m_real;
};

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto end = Clock::now() + timeout;
    while (!condition()) {
        if (Clock::now() >= end)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// The kernel's view of one axis, read on a node of its own.
std::optional<AbsInfo> kernelAxis(const std::shared_ptr<EvdevSystem>& system,
                                  const std::string& node, unsigned axis) {
    const int fd = system->Open(node, false);
    if (fd < 0)
        return std::nullopt;
    const EvdevFile file(system, fd);
    AbsInfo info{};
    if (system->GetAbs(file.Get(), axis, info) < 0)
        return std::nullopt;
    return info;
}

std::string describe(const AbsInfo& info) {
    return "value " + std::to_string(info.value) + ", " + std::to_string(info.minimum) + ".." +
           std::to_string(info.maximum) + ", fuzz " + std::to_string(info.fuzz) + ", flat " +
           std::to_string(info.flat);
}

bool limitsAre(const std::optional<AbsInfo>& info, std::int32_t minimum, std::int32_t maximum,
               std::int32_t fuzz, std::int32_t flat) {
    return info && info->minimum == minimum && info->maximum == maximum && info->fuzz == fuzz &&
           info->flat == flat;
}

std::optional<std::string> nodeOf(EvdevSystem& system, std::uint16_t vendor,
                                  std::uint16_t product) {
    for (const EvdevController& controller : ScanGameControllers(system))
        if (controller.vendor == vendor && controller.product == product)
            return controller.node;
    return std::nullopt;
}

struct Listed {
    std::vector<DIDEVICEINSTANCEW> instances;
    static BOOL CALLBACK Add(LPCDIDEVICEINSTANCEW instance, LPVOID self) {
        static_cast<Listed*>(self)->instances.push_back(*instance);
        return DIENUM_CONTINUE;
    }
};

template <class Property> Property propertyOf(DWORD object, DWORD how) {
    Property property{};
    property.diph = {sizeof(Property), sizeof(DIPROPHEADER), object, how};
    return property;
}

DWORD vidPidOf(IDirectInputDevice8W& device) {
    DIPROPDWORD property = propertyOf<DIPROPDWORD>(0, DIPH_DEVICE);
    return SUCCEEDED(device.GetProperty(DIPROP_VIDPID, &property.diph)) ? property.dwData : 0;
}

// The pedal set's device object among the game controllers the source lists; null when none.
ComPtr<IDirectInputDevice8W> pedalSetOf(EvdevDirectInput& input) {
    Listed listed;
    input.EnumDevices(DI8DEVCLASS_GAMECTRL, Listed::Add, &listed, DIEDFL_ATTACHEDONLY);
    ComPtr<IDirectInputDevice8W> set;
    for (const DIDEVICEINSTANCEW& instance : listed.instances) {
        IDirectInputDevice8W* device = nullptr;
        if (SUCCEEDED(input.CreateDevice(instance.guidInstance, &device, nullptr))) {
            if (vidPidOf(*device) == kPedalSetVidPid)
                set = ComPtr<IDirectInputDevice8W>(device);
            else
                device->Release();
        }
    }
    return set;
}

std::string narrow(const WCHAR* wide) {
    std::string text;
    for (; *wide != L'\0'; ++wide)
        text += *wide < 0x80 ? static_cast<char>(*wide) : '?';
    return text;
}

// One cycle of the device thread's polling loop, without its sleep: the state when it read one.
struct Cycle {
    std::optional<DIJOYSTATE> state;
    HRESULT acquired = DI_OK;
    int acquires = 0;
};
Cycle pollCycle(IDirectInputDevice8W& device) {
    Cycle cycle;
    if (FAILED(device.Poll())) {
        do {
            cycle.acquired = device.Acquire();
            ++cycle.acquires;
        } while (cycle.acquired == DIERR_INPUTLOST && cycle.acquires < 10);
        if (cycle.acquired == DIERR_OTHERAPPHASPRIO || cycle.acquired == DIERR_INVALIDPARAM ||
            cycle.acquired == DIERR_NOTINITIALIZED)
            return cycle;
    }
    DIJOYSTATE state{};
    if (SUCCEEDED(device.GetDeviceState(sizeof(state), &state)))
        cycle.state = state;
    return cycle;
}

// Sends a report again every cycle until the device reads these values.
bool sendUntilRead(UhidDevice& uhid, IDirectInputDevice8W& device, std::uint16_t rx,
                   std::uint16_t ry, std::uint16_t rz, std::chrono::milliseconds timeout,
                   const std::function<bool(const DIJOYSTATE&)>& seen) {
    const auto end = Clock::now() + timeout;
    while (Clock::now() < end) {
        uhid.Send(rx, ry, rz);
        const Cycle cycle = pollCycle(device);
        if (cycle.state && seen(*cycle.state))
            return true;
        std::this_thread::sleep_for(kCycle);
    }
    return false;
}

void setMode(IDirectInputDevice8W& device, DWORD mode) {
    DIPROPDWORD property = propertyOf<DIPROPDWORD>(0, DIPH_DEVICE);
    property.dwData = mode;
    check(SUCCEEDED(device.SetProperty(DIPROP_CALIBRATIONMODE, &property.diph)),
          std::string("calibration mode set to ") + (mode == 0 ? "cooked" : "raw"));
}

std::optional<DIPROPCAL> calibrationOf(IDirectInputDevice8W& device, DWORD object) {
    DIPROPCAL calibration = propertyOf<DIPROPCAL>(object, DIPH_BYID);
    if (FAILED(device.GetProperty(DIPROP_CALIBRATION, &calibration.diph)))
        return std::nullopt;
    return calibration;
}

bool calibrationIs(const std::optional<DIPROPCAL>& calibration, LONG low, LONG center, LONG high) {
    return calibration && calibration->lMin == low && calibration->lCenter == center &&
           calibration->lMax == high;
}

void run() {
    const std::shared_ptr<EvdevSystem> real = LinuxEvdevSystem();
    auto counting = std::make_shared<CountingSystem>(real);

    UhidDevice pedals(
        {"Brenvik PX7 Pedals", "uhid-kernel-test/pedals", "PX7-KT-0001", 0x1DD2, 0x22D0});
    UhidDevice other({"Kernel Test Controller", "uhid-kernel-test/other", "", 0x1209, 0x0001});
    if (!check(pedals.Plug(5s), "a pedal set made through /dev/uhid") ||
        !check(other.Plug(5s), "another controller made through /dev/uhid"))
        return;
    if (!check(waitUntil([&] { return ScanGameControllers(*real).size() >= 2; }, 5s),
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
            ComPtr<IDirectInputDevice8W> owned(device);
            const DWORD vidPid = vidPidOf(*device);
            const std::string name = narrow(instance.tszProductName);
            std::printf("# listed: \"%s\" %08X\n", name.c_str(), static_cast<unsigned>(vidPid));
            pedalSetListed |= vidPid == kPedalSetVidPid && name == "Brenvik PX7 Pedals";
            otherListed |= vidPid == kOtherVidPid && name == "Kernel Test Controller";
        }
        check(listed.instances.size() == 2, "exactly the two game controllers are listed");
        check(pedalSetListed, "the pedal set is listed with its ids and name");
        check(otherListed, "the other controller is listed with its ids and name");
    }

    ComPtr<EvdevDirectInput> input(new EvdevDirectInput(counting));
    ComPtr<IDirectInputDevice8W> set = pedalSetOf(*input.Get());
    if (!check(static_cast<bool>(set), "the pedal set's device object"))
        return;
    IDirectInputDevice8W& device = *set.Get();
    check(device.SetDataFormat(&c_dfDIJoystick) == DI_OK, "SetDataFormat");
    check(device.SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND) == DI_OK,
          "SetCooperativeLevel");
    DIPROPGUIDANDPATH path = propertyOf<DIPROPGUIDANDPATH>(0, DIPH_DEVICE);
    check(device.GetProperty(DIPROP_GUIDANDPATH, &path.diph) == DI_OK, "DIPROP_GUIDANDPATH");
    const std::string node = narrow(path.wszPath);
    std::printf("# pedal set node: %s\n", node.c_str());

    const auto defaults = kernelAxis(real, node, kAbsRy);
    check(limitsAre(defaults, 0, 65535, 255, 4095),
          "the kernel's defaults on a new set: " + (defaults ? describe(*defaults) : "unread"));

    // Reading: raw counts, then cooked through the kernel's default limits.
    setMode(device, DIPROPCALIBRATIONMODE_RAW);
    check(sendUntilRead(pedals, device, 1000, 2000, 3000, 5s,
                        [](const DIJOYSTATE& state) {
                            return state.lRx == 1000 && state.lRy == 2000 && state.lRz == 3000;
                        }),
          "raw GetDeviceState reads the device's counts 1000, 2000, 3000");
    setMode(device, DIPROPCALIBRATIONMODE_COOKED);
    const Cycle cooked = pollCycle(device);
    const DIPROPCAL fullRange{{}, 0, 32767, 65535};
    check(cooked.state && cooked.state->lRx == CookAxisValue(1000, fullRange) &&
              cooked.state->lRy == CookAxisValue(2000, fullRange) &&
              cooked.state->lRz == CookAxisValue(3000, fullRange),
          "cooked GetDeviceState maps the counts through the kernel's limits");

    // Calibration: the brake's limits become the kernel's, for every reader.
    DIPROPCAL brake = propertyOf<DIPROPCAL>(kBrakeObject, DIPH_BYID);
    brake.lMin = 1000;
    brake.lCenter = 20000;
    brake.lMax = 60000;
    check(device.SetProperty(DIPROP_CALIBRATION, &brake.diph) == DI_OK,
          "SetProperty(DIPROP_CALIBRATION) on the brake");
    const auto written = kernelAxis(real, node, kAbsRy);
    check(limitsAre(written, 1000, 60000, 0, 0) && written->value == 2000,
          "EVIOCGABS shows the new limits, fuzz and flat 0, the value unchanged: " +
              (written ? describe(*written) : "unread"));
    check(calibrationIs(calibrationOf(device, kBrakeObject), 1000, 20000, 60000),
          "GetProperty(DIPROP_CALIBRATION) returns minimum, centre and maximum");
    check(sendUntilRead(pedals, device, 1000, 20000, 3000, 2s,
                        [](const DIJOYSTATE& state) { return state.lRy == 32767; }),
          "the brake at its centre reads 32767 cooked");
    setMode(device, DIPROPCALIBRATIONMODE_RAW);
    // A 50-count move: the kernel's fuzz drops it on the clutch, not on the calibrated brake.
    check(sendUntilRead(pedals, device, 1050, 20050, 3000, 2s,
                        [](const DIJOYSTATE& state) { return state.lRy == 20050; }),
          "a fine brake move reaches the program once fuzz is 0");
    const Cycle fine = pollCycle(device);
    check(fine.state && fine.state->lRx == 1000,
          "the same move on the uncalibrated clutch is filtered by the kernel");

    // Unplug: every cycle fails without spinning, and the set is looked for once a second.
    check(pedals.Unplug(), "the pedal set unplugged");
    check(FAILED(device.Poll()), "Poll fails on an unplugged set");
    const int scansBefore = counting->scans;
    const auto unplugged = Clock::now();
    int cycles = 0;
    int acquires = 0;
    bool quiet = true;
    while (Clock::now() - unplugged < 2500ms) {
        const Cycle cycle = pollCycle(device);
        ++cycles;
        acquires += cycle.acquires;
        quiet = quiet && !cycle.state && cycle.acquired == DIERR_UNPLUGGED;
        std::this_thread::sleep_for(kCycle);
    }
    const int scans = counting->scans - scansBefore;
    std::printf("# unplugged: %d cycles, %d acquisitions, %d sysfs scans\n", cycles, acquires,
                scans);
    check(quiet, "while unplugged, Acquire answers DIERR_UNPLUGGED and no state is read");
    check(acquires == cycles, "one acquisition per cycle: no spin");
    check(scans >= 1 && scans <= 3, "sysfs is scanned at most once a second");

    // Replug: a new node with the kernel's defaults, then the calibration back and reads.
    check(pedals.Plug(5s), "the pedal set plugged in again");
    std::optional<std::string> newNode;
    check(waitUntil([&] { return (newNode = nodeOf(*real, 0x1DD2, 0x22D0)).has_value(); }, 5s),
          "it has an event node again");
    if (!newNode)
        return;
    const auto replugged = kernelAxis(real, *newNode, kAbsRy);
    check(limitsAre(replugged, 0, 65535, 255, 4095),
          "the kernel's defaults are back: " + (replugged ? describe(*replugged) : "unread"));
    check(sendUntilRead(pedals, device, 5000, 30000, 7000, 4s,
                        [](const DIJOYSTATE& state) {
                            return state.lRx == 5000 && state.lRy == 30000 && state.lRz == 7000;
                        }),
          "reading resumes by itself on the new node");
    const auto restored = kernelAxis(real, *newNode, kAbsRy);
    check(limitsAre(restored, 1000, 60000, 0, 0),
          "the source wrote its calibration again: " + (restored ? describe(*restored) : "unread"));
    const auto clutch = kernelAxis(real, *newNode, kAbsRx);
    check(limitsAre(clutch, 0, 65535, 255, 4095),
          "an axis it never calibrated keeps the kernel's defaults");
    check(calibrationIs(calibrationOf(device, kBrakeObject), 1000, 20000, 60000),
          "GetProperty returns the calibration with its centre");
}

std::string udevRecordPath(const EvdevController& controller) {
    return "/run/udev/data/c" + std::to_string(controller.device.major) + ":" +
           std::to_string(controller.device.minor);
}

// The set with these ids once udev has finished with its node: its record exists.
std::optional<EvdevController> afterUdev(EvdevSystem& system, std::uint16_t vendor,
                                         std::uint16_t product) {
    std::optional<EvdevController> found;
    const bool done = waitUntil(
        [&] {
            for (const EvdevController& controller : ScanGameControllers(system))
                if (controller.vendor == vendor && controller.product == product &&
                    system.Exists(udevRecordPath(controller))) {
                    found = controller;
                    return true;
                }
            return false;
        },
        10s);
    return done ? found : std::nullopt;
}

std::string limitsOf(const std::optional<AbsInfo>& info) {
    return info ? describe(*info) : "unread";
}

// With udev running: the static entry at the first plug, a calibration kept by the keeping
// program, applied by udev at the next plug, and its centre read back by the device source.
void runWithUdev() {
    const std::shared_ptr<EvdevSystem> real = LinuxEvdevSystem();
    UhidDevice pedals(
        {"Brenvik PX7 Pedals", "uhid-kernel-test/pedals", "PX7-KT-0002", 0x1DD2, 0x22D0});
    UhidDevice other({"Kernel Test Controller", "uhid-kernel-test/other", "", 0x1209, 0x0001});
    if (!check(pedals.Plug(5s), "udev: a pedal set plugged in") ||
        !check(other.Plug(5s), "udev: another controller plugged in"))
        return;
    const auto plugged = afterUdev(*real, 0x1DD2, 0x22D0);
    const auto otherPlugged = afterUdev(*real, 0x1209, 0x0001);
    if (!check(plugged && otherPlugged, "udev has finished with both nodes"))
        return;
    const std::optional<std::string> node = plugged->node;
    const std::optional<std::string> otherNode = otherPlugged->node;
    // Only the package's device rule runs here besides 60-evdev.rules: it marks the set as a
    // joystick for the seated user.
    const std::string record = real->ReadTextFile(udevRecordPath(*plugged)).value_or("");
    check(record.find("E:ID_INPUT_JOYSTICK=1") != std::string::npos &&
              record.find("G:uaccess") != std::string::npos,
          "the device rule marks the set as a joystick for the seated user");

    for (const unsigned axis : {kAbsRx, kAbsRy, kAbsRz}) {
        const auto first = kernelAxis(real, *node, axis);
        check(limitsAre(first, 0, 65535, 0, 0),
              "the static entry: no fuzz or flat at the first plug, axis " + std::to_string(axis) +
                  ": " + limitsOf(first));
    }
    const auto untouched = kernelAxis(real, *otherNode, kAbsRy);
    check(limitsAre(untouched, 0, 65535, 255, 4095),
          "another controller keeps the kernel's defaults: " + limitsOf(untouched));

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
    const auto applied = kernelAxis(real, *node, kAbsRy);
    check(limitsAre(applied, 1000, 60000, 0, 0),
          "udev applied it to the plugged set at once: " + limitsOf(applied));
    const auto refused =
        keep::RunCommand(kKeepingProgram, {"1dd2", "22d0", "0:1:2"}, std::chrono::minutes(1))
            .status;
    check(refused == keep::kExitRefused, "the keeping program refuses two axes missing");

    // Unplugged and plugged in again: udev sets the kept limits before anyone opens the node.
    check(pedals.Unplug(), "udev: the pedal set unplugged");
    check(waitUntil([&] { return !nodeOf(*real, 0x1DD2, 0x22D0); }, 5s), "its node is gone");
    check(pedals.Plug(5s), "udev: the pedal set plugged in again");
    const auto replugged = afterUdev(*real, 0x1DD2, 0x22D0);
    if (!check(replugged.has_value(), "udev has finished with the new node"))
        return;
    const std::optional<std::string> newNode = replugged->node;
    const struct {
        unsigned axis;
        std::int32_t min, max;
    } kept[] = {{kAbsRx, 500, 60000}, {kAbsRy, 1000, 60000}, {kAbsRz, 514, 65021}};
    for (const auto& axis : kept) {
        const auto info = kernelAxis(real, *newNode, axis.axis);
        check(limitsAre(info, axis.min, axis.max, 0, 0),
              "after the replug the kept limits hold, axis " + std::to_string(axis.axis) + ": " +
                  limitsOf(info));
    }

    // The device source, as the program starts: the centres come back with the limits.
    ComPtr<EvdevDirectInput> input(new EvdevDirectInput(real));
    ComPtr<IDirectInputDevice8W> set = pedalSetOf(*input.Get());
    if (!check(static_cast<bool>(set), "udev: the pedal set's device object"))
        return;
    check(calibrationIs(calibrationOf(*set.Get(), kClutchObject), 500, 30000, 60000) &&
              calibrationIs(calibrationOf(*set.Get(), kBrakeObject), 1000, 20000, 60000) &&
              calibrationIs(calibrationOf(*set.Get(), kThrottleObject), 514, 32767, 65021),
          "the source reads the kept calibrations with their stored centres");
}

// ---- Two sets of one model with one serial number ---------------------------------------------

std::optional<std::string> nodeOnPort(EvdevSystem& system, const std::string& phys) {
    for (const EvdevController& controller : ScanGameControllers(system))
        if (controller.phys == phys)
            return controller.node;
    return std::nullopt;
}

std::string nodeOfObject(IDirectInputDevice8W& device) {
    DIPROPGUIDANDPATH path = propertyOf<DIPROPGUIDANDPATH>(0, DIPH_DEVICE);
    return SUCCEEDED(device.GetProperty(DIPROP_GUIDANDPATH, &path.diph)) ? narrow(path.wszPath)
                                                                         : std::string();
}

// The device object, among the game controllers `platform` lists, of the set at `node`; null
// when none is.
ComPtr<IDirectInputDevice8W> objectOfNode(IDirectInput8W& platform, const std::string& node) {
    Listed listed;
    platform.EnumDevices(DI8DEVCLASS_GAMECTRL, Listed::Add, &listed, DIEDFL_ATTACHEDONLY);
    ComPtr<IDirectInputDevice8W> object;
    for (const DIDEVICEINSTANCEW& instance : listed.instances) {
        IDirectInputDevice8W* device = nullptr;
        if (FAILED(platform.CreateDevice(instance.guidInstance, &device, nullptr)))
            continue;
        ComPtr<IDirectInputDevice8W> owned(device);
        if (nodeOfObject(*device) == node)
            object = std::move(owned);
    }
    return object;
}

HRESULT calibrate(IDirectInputDevice8W& device, DWORD object, LONG low, LONG center, LONG high) {
    DIPROPCAL calibration = propertyOf<DIPROPCAL>(object, DIPH_BYID);
    calibration.lMin = low;
    calibration.lCenter = center;
    calibration.lMax = high;
    return device.SetProperty(DIPROP_CALIBRATION, &calibration.diph);
}

// Two sets of one model with one serial number on two ports of a hub, each calibrated from its
// own device object; the hub pulled and put back with the sets in the swapped order, so that
// each takes the other's node name and number. Only the first set's object is polled, as when
// its page is shown: both sets get their own calibrations back, and the first set's object
// writes to the first set only.
void runTwinSets() {
    const std::shared_ptr<EvdevSystem> real = LinuxEvdevSystem();
    auto held = std::make_shared<CountingSystem>(real);
    const std::string portA = "usb-kernel-test-hub/port1", portB = "usb-kernel-test-hub/port2";
    UhidDevice first({"Brenvik PX7 Pedals", portA, "PX7-KT-TWIN", 0x1DD2, 0x22D0});
    UhidDevice second({"Brenvik PX7 Pedals", portB, "PX7-KT-TWIN", 0x1DD2, 0x22D0});
    if (!check(first.Plug(5s) && second.Plug(5s),
               "twins: two sets with one serial number on two ports"))
        return;
    std::optional<std::string> nodeA, nodeB;
    if (!check(waitUntil(
                   [&] {
                       nodeA = nodeOnPort(*real, portA);
                       nodeB = nodeOnPort(*real, portB);
                       return nodeA && nodeB;
                   },
                   5s),
               "twins: both have event nodes"))
        return;
    std::printf("# twins: first set %s, second set %s\n", nodeA->c_str(), nodeB->c_str());

    ComPtr<EvdevDirectInput> input(new EvdevDirectInput(held));
    Listed listed;
    input->EnumDevices(DI8DEVCLASS_GAMECTRL, Listed::Add, &listed, DIEDFL_ATTACHEDONLY);
    ComPtr<IDirectInputDevice8W> objectA, objectB;
    for (const DIDEVICEINSTANCEW& instance : listed.instances) {
        IDirectInputDevice8W* device = nullptr;
        if (FAILED(input->CreateDevice(instance.guidInstance, &device, nullptr)))
            continue;
        ComPtr<IDirectInputDevice8W> owned(device);
        const std::string node = nodeOfObject(*device);
        if (node == *nodeA)
            objectA = std::move(owned);
        else if (node == *nodeB)
            objectB = std::move(owned);
    }
    if (!check(objectA && objectB, "twins: a device object for each set"))
        return;
    for (IDirectInputDevice8W* device : {objectA.Get(), objectB.Get()}) {
        device->SetDataFormat(&c_dfDIJoystick);
        device->SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND);
    }
    check(calibrate(*objectA.Get(), kBrakeObject, 1000, 20000, 60000) == DI_OK &&
              calibrate(*objectB.Get(), kBrakeObject, 5000, 25000, 50000) == DI_OK &&
              calibrate(*objectB.Get(), kThrottleObject, 300, 32000, 64000) == DI_OK,
          "twins: each set's object writes its calibration");
    check(limitsAre(kernelAxis(real, *nodeA, kAbsRy), 1000, 60000, 0, 0) &&
              limitsAre(kernelAxis(real, *nodeB, kAbsRy), 5000, 50000, 0, 0),
          "twins: each set holds its own brake limits");
    check(pollCycle(*objectA.Get()).state.has_value(), "twins: the first set is polled");

    // The hub pulled, and put back with the second set first, faster than the program looks
    // again: its clock is held until the first write after the replug.
    held->heldAt = Clock::now();
    check(first.Unplug() && second.Unplug(), "twins: both unplugged");
    check(waitUntil([&] { return !nodeOnPort(*real, portA) && !nodeOnPort(*real, portB); }, 5s),
          "twins: both nodes are gone");
    check(second.Plug(5s) && first.Plug(5s), "twins: plugged in again, the second set first");
    std::optional<std::string> newA, newB;
    if (!check(waitUntil(
                   [&] {
                       newA = nodeOnPort(*real, portA);
                       newB = nodeOnPort(*real, portB);
                       return newA && newB;
                   },
                   5s),
               "twins: both have event nodes again"))
        return;
    check(*newB == *nodeA && *newA == *nodeB,
          "twins: their node names swapped: first set " + *newA + ", second set " + *newB);
    // The first set's object still knows the node name that is the second set's now.
    const HRESULT early = calibrate(*objectA.Get(), kBrakeObject, 3000, 30000, 57000);
    const auto earlyB = kernelAxis(real, *newB, kAbsRy);
    check(limitsAre(earlyB, 0, 65535, 255, 4095) &&
              (early != DI_OK || limitsAre(kernelAxis(real, *newA, kAbsRy), 3000, 57000, 0, 0)),
          "twins: a write from the first set's object before the program looked again does not "
          "reach the second set on its old node: second set " +
              limitsOf(earlyB) + ", the write answered " + std::to_string(early));
    held->heldAt.reset();
    const LONG firstMin = early == DI_OK ? 3000 : 1000, firstMax = early == DI_OK ? 57000 : 60000;

    const auto back = Clock::now();
    bool restored = false;
    while (!restored && Clock::now() - back < 4s) {
        pollCycle(*objectA.Get());
        restored = limitsAre(kernelAxis(real, *newA, kAbsRy), firstMin, firstMax, 0, 0) &&
                   limitsAre(kernelAxis(real, *newB, kAbsRy), 5000, 50000, 0, 0) &&
                   limitsAre(kernelAxis(real, *newB, kAbsRz), 300, 64000, 0, 0);
        if (!restored)
            std::this_thread::sleep_for(kCycle);
    }
    std::printf(
        "# twins: calibrations back after %lld ms\n",
        static_cast<long long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - back).count()));
    check(restored, "twins: each set holds its own calibration again, read by port: first " +
                        limitsOf(kernelAxis(real, *newA, kAbsRy)) + "; second " +
                        limitsOf(kernelAxis(real, *newB, kAbsRy)) + ", throttle " +
                        limitsOf(kernelAxis(real, *newB, kAbsRz)));
    check(limitsAre(kernelAxis(real, *newA, kAbsRz), 0, 65535, 255, 4095),
          "twins: the first set's throttle, never written, keeps the kernel's defaults");

    check(calibrate(*objectA.Get(), kBrakeObject, 2000, 30000, 58000) == DI_OK,
          "twins: a new write from the first set's object");
    const auto brakeA = kernelAxis(real, *newA, kAbsRy);
    const auto brakeB = kernelAxis(real, *newB, kAbsRy);
    check(limitsAre(brakeA, 2000, 58000, 0, 0) && limitsAre(brakeB, 5000, 50000, 0, 0),
          "twins: it lands on the first set only: first " + limitsOf(brakeA) + "; second " +
              limitsOf(brakeB));
    check(calibrationIs(calibrationOf(*objectB.Get(), kBrakeObject), 5000, 25000, 50000),
          "twins: the second set's object reads its own calibration with its centre");
}

// ---- A set given its calibration back while no device object is used ---------------------------

// A set calibrated from its object through the DirectInput the program makes, then unplugged and
// plugged in again while no object of the layer is called, as while no set is selected: the set
// holds its calibration again within a second or two of its new node, and its object, used
// again, reads it with its centre.
void runNoneSelected() {
    const std::shared_ptr<EvdevSystem> real = LinuxEvdevSystem();
    const std::string port = "usb-kernel-test/none-selected";
    UhidDevice pedals({"Brenvik PX7 Pedals", port, "PX7-KT-NONE", 0x1DD2, 0x22D0});
    if (!check(pedals.Plug(5s), "none selected: a pedal set plugged in"))
        return;
    std::optional<std::string> node;
    if (!check(waitUntil([&] { return (node = nodeOnPort(*real, port)).has_value(); }, 5s),
               "none selected: it has an event node"))
        return;

    void* created = nullptr;
    check(DirectInput8Create(GetModuleHandleW(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput8W,
                             &created, nullptr) == DI_OK,
          "none selected: DirectInput8Create");
    ComPtr<IDirectInput8W> platform(static_cast<IDirectInput8W*>(created));
    if (!platform)
        return;
    ComPtr<IDirectInputDevice8W> object = objectOfNode(*platform.Get(), *node);
    if (!check(static_cast<bool>(object), "none selected: the set's device object"))
        return;
    object->SetDataFormat(&c_dfDIJoystick);
    object->SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND);
    check(calibrate(*object.Get(), kBrakeObject, 1500, 30000, 61000) == DI_OK &&
              calibrate(*object.Get(), kThrottleObject, 700, 33000, 64500) == DI_OK,
          "none selected: the set's object writes its calibration");
    check(limitsAre(kernelAxis(real, *node, kAbsRy), 1500, 61000, 0, 0) &&
              limitsAre(kernelAxis(real, *node, kAbsRz), 700, 64500, 0, 0),
          "none selected: the set holds it");

    // From here on no object of the layer is called until the set holds its calibration again.
    check(pedals.Unplug(), "none selected: the set unplugged");
    check(waitUntil([&] { return !nodeOnPort(*real, port); }, 5s),
          "none selected: its node is gone");
    // Long enough for the layer's look, once a second, to see the set gone.
    std::this_thread::sleep_for(1500ms);
    check(pedals.Plug(5s), "none selected: the set plugged in again");
    std::optional<std::string> newNode;
    if (!check(waitUntil([&] { return (newNode = nodeOnPort(*real, port)).has_value(); }, 5s),
               "none selected: it has an event node again"))
        return;
    const auto back = Clock::now();
    const bool restored = waitUntil(
        [&] {
            return limitsAre(kernelAxis(real, *newNode, kAbsRy), 1500, 61000, 0, 0) &&
                   limitsAre(kernelAxis(real, *newNode, kAbsRz), 700, 64500, 0, 0);
        },
        2500ms);
    std::printf(
        "# none selected: calibration back %lld ms after the new node %s appeared\n",
        static_cast<long long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - back).count()),
        newNode->c_str());
    check(restored, "none selected: the set holds its calibration again within 2.5 s, with no "
                    "object called: brake " +
                        limitsOf(kernelAxis(real, *newNode, kAbsRy)) + ", throttle " +
                        limitsOf(kernelAxis(real, *newNode, kAbsRz)));
    check(limitsAre(kernelAxis(real, *newNode, kAbsRx), 0, 65535, 255, 4095),
          "none selected: the clutch, never written, keeps the kernel's defaults");
    check(calibrationIs(calibrationOf(*object.Get(), kBrakeObject), 1500, 30000, 61000),
          "none selected: the set's object, used again, reads its calibration with its centre");
}

// ---- what games see ----------------------------------------------------------------------

// A game's view of the pedal set through Debian's libSDL2 (the /sdl_probe program).
struct SdlView {
    int joysticks = -1; // -1: the probe did not run
    bool found = false;
    int axes = 0;
    int buttons = 0;
    int controller = 0;
    std::vector<int> values;
};

SdlView sdlView() {
    SdlView view;
    int ends[2];
    if (pipe(ends) != 0)
        return view;
    const pid_t child = fork();
    if (child == 0) {
        dup2(ends[1], STDOUT_FILENO);
        close(ends[0]);
        close(ends[1]);
        execl("/sdl_probe", "sdl_probe", "1dd2", "22d0", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ends[1]);
    std::string output;
    char buffer[256];
    for (ssize_t got; (got = read(ends[0], buffer, sizeof(buffer))) > 0;)
        output.append(buffer, static_cast<std::size_t>(got));
    close(ends[0]);
    int status = 0;
    if (child > 0)
        waitpid(child, &status, 0);
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "joysticks") {
            words >> view.joysticks;
        } else if (word == "found") {
            view.found = true;
            std::string label;
            words >> label >> view.axes >> label >> view.buttons >> label >> view.controller >>
                label;
            for (int value; words >> value;)
                view.values.push_back(value);
        } else {
            std::printf("# sdl_probe: %s\n", line.c_str());
        }
    }
    return view;
}

// A program that has the node open until it is told to go: a child of this one, so it shows
// in /proc under this program's name.
class NodeHolder {
public:
    explicit NodeHolder(const std::string& node) {
        int ends[2];
        if (pipe(ends) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            close(ends[1]);
            const int fd = open(node.c_str(), O_RDONLY);
            char byte = 0;
            // Holds the node until the parent closes its end.
            while (fd >= 0 && read(ends[0], &byte, 1) > 0) {
            }
            _exit(0);
        }
        close(ends[0]);
        m_release = ends[1];
    }
    ~NodeHolder() {
        if (m_release >= 0)
            close(m_release);
        if (m_pid > 0)
            waitpid(m_pid, nullptr, 0);
    }
    NodeHolder(const NodeHolder&) = delete;
    NodeHolder& operator=(const NodeHolder&) = delete;
    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    int m_release = -1;
};

// The Games tab's model against SDL itself. Without udev: SDL lists no joystick and the check
// says so. With udev: for a table of raw positions under two calibrations written by the device
// layer, what SDL reads after opening the set equals the model's value exactly, and a program
// that had the set open before a calibration is listed as reading the old limits.
void runWhatGamesSee(bool udev) {
    const std::string tag = udev ? "games, udev: " : "games, no udev: ";
    const std::shared_ptr<EvdevSystem> real = LinuxEvdevSystem();
    const std::string port = udev ? "usb-kernel-test/games-udev" : "usb-kernel-test/games";
    UhidDevice pedals({"Brenvik PX7 Pedals", port, "PX7-KT-GAMES", 0x1DD2, 0x22D0});
    if (!check(pedals.Plug(5s), tag + "a pedal set plugged in"))
        return;
    std::optional<EvdevController> set;
    const bool found = waitUntil(
        [&] {
            for (const EvdevController& controller : ScanGameControllers(*real))
                if (controller.phys == port && (!udev || real->Exists(udevRecordPath(controller))))
                    set = controller;
            return set.has_value();
        },
        10s);
    if (!check(found,
               tag + "the set has an event node" + (udev ? " that udev has finished with" : "")))
        return;
    // The record may exist before udev has finished with the node (or still be the record of the
    // set that had the node before): the checks read it once udev's queue is empty.
    if (udev)
        check(SettleUdev(), tag + "udevadm settle");
    const std::string node = set->node;
    const auto games =
        CreateEvdevGamesSystem(real, static_cast<int>(getpid()), sysconf(_SC_CLK_TCK));

    const games::SystemFacts facts = games->ReadFacts(node);
    const auto checks = games::EvaluateChecks(facts, games::Kept::NotKept, std::nullopt);
    if (!udev) {
        const SdlView view = sdlView();
        check(view.joysticks >= 0 && !view.found,
              tag + "SDL does not list the set (" + std::to_string(view.joysticks) + " joysticks)");
        check(!facts.udevRunning && checks[0].mark == games::Mark::Problem &&
                  checks[0].text.rfind("udev does not run", 0) == 0,
              tag + "the check says so: " + checks[0].text);
        return;
    }
    check(checks[0].mark == games::Mark::Good, tag + "the check: " + checks[0].text);
    const SdlView listed = sdlView();
    check(listed.found && listed.axes == 3 && listed.buttons == 0 && listed.controller == 0,
          tag + "SDL lists one joystick with 3 axes, no buttons, no game controller (" +
              std::to_string(listed.axes) + " axes, " + std::to_string(listed.buttons) +
              " buttons)");

    void* created = nullptr;
    DirectInput8Create(GetModuleHandleW(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput8W, &created,
                       nullptr);
    ComPtr<IDirectInput8W> platform(static_cast<IDirectInput8W*>(created));
    if (!check(static_cast<bool>(platform), tag + "DirectInput8Create"))
        return;
    ComPtr<IDirectInputDevice8W> object = objectOfNode(*platform.Get(), node);
    if (!check(static_cast<bool>(object), tag + "the set's device object"))
        return;
    object->SetDataFormat(&c_dfDIJoystick);
    object->SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND);

    // Opened before the first calibration is written (start times count in ticks of 10 ms).
    const NodeHolder holder(node);
    std::this_thread::sleep_for(50ms);

    struct Limits {
        LONG min, center, max;
    };
    // Clutch, brake, throttle: Rx, Ry, Rz.
    const std::vector<std::vector<Limits>> calibrations = {
        {{1000, 20000, 60000}, {2570, 34052, 65535}, {0, 24050, 48100}},
        {{500, 30000, 40000}, {12345, 13000, 54321}, {1, 2, 65534}},
    };
    const std::vector<std::array<std::uint16_t, 3>> positions = {
        {0, 0, 0},          {1000, 2570, 0},   {60000, 65535, 48100}, {30500, 34052, 24050},
        {999, 2569, 48101}, {65535, 40000, 1}, {12345, 54321, 777},   {40001, 12346, 65534},
        {32767, 32768, 2},
    };
    const DWORD objects[] = {kClutchObject, kBrakeObject, kThrottleObject};
    for (std::size_t round = 0; round < calibrations.size(); ++round) {
        const std::string which = tag + "calibration " + std::to_string(round + 1) + ": ";
        bool written = true;
        for (std::size_t axis = 0; axis < 3; ++axis) {
            const Limits& limits = calibrations[round][axis];
            written = calibrate(*object.Get(), objects[axis], limits.min, limits.center,
                                limits.max) == DI_OK &&
                      written;
        }
        const auto writtenAt = games->SecondsSinceBoot();
        if (!check(written, which + "written by the device layer"))
            continue;
        if (round == 0) {
            const auto afterWrite =
                games::EvaluateChecks(games->ReadFacts(node), games::Kept::NotKept, writtenAt);
            const std::string expected =
                "kernel_guest (process " + std::to_string(holder.Pid()) +
                ") read the old limits when it opened the pedal set; it uses the new "
                "calibration once it opens the set again.";
            bool listedHolder = false;
            for (const games::Check& line : afterWrite)
                listedHolder = listedHolder || line.text == expected;
            std::string what = tag;
            what += "the open-programs check lists the program that had the set open: ";
            what += expected;
            check(listedHolder, what);
        }
        int matched = 0;
        for (const auto& position : positions) {
            const auto reached = [&] {
                const auto axes = games->ReadAxes(node);
                for (std::size_t axis = 0; axis < 3; ++axis)
                    if (!axes[axis] || axes[axis]->value != position[axis])
                        return false;
                return true;
            };
            const bool sent = waitUntil(
                [&] {
                    pedals.Send(position[0], position[1], position[2]);
                    return reached();
                },
                2s);
            const auto axes = games->ReadAxes(node);
            const SdlView view = sdlView();
            bool same = sent && view.found && view.values.size() == 3;
            std::string said;
            for (std::size_t axis = 0; axis < 3 && same; ++axis) {
                const auto model = games::SdlAxisValue(axes[axis]->value, axes[axis]->minimum,
                                                       axes[axis]->maximum);
                const Limits& limits = calibrations[round][axis];
                same = model && *model == view.values[axis] && axes[axis]->minimum == limits.min &&
                       axes[axis]->maximum == limits.max;
                said += " " + std::to_string(position[axis]) + "->" +
                        std::to_string(view.values[axis]) + "/" +
                        (model ? std::to_string(*model) : std::string("none"));
            }
            if (same)
                ++matched;
            else
                std::printf("# %sposition%s: SDL/model differ (sent %d, found %d)\n", which.c_str(),
                            said.c_str(), sent ? 1 : 0, view.found ? 1 : 0);
        }
        check(matched == static_cast<int>(positions.size()),
              which + "SDL reads what the model computes at " + std::to_string(matched) + " of " +
                  std::to_string(positions.size()) + " positions, reopened each time");
    }
}

// A pedal set plugged in, pulled out and plugged back while the device layer runs, as the
// program sees it: the device watch (udev's monitor with udev, inotify on /dev/input without)
// reports each within a second of the node being ready (udev finished with it, where udev runs)
// or gone, and enumeration then lists the set, or leaves it out, under one instance throughout.
void runComingAndGoing(bool withUdev) {
    const std::string part = withUdev ? "udev: " : "";
    const std::shared_ptr<EvdevSystem> real = LinuxEvdevSystem();
    constexpr std::uint16_t kVendor = 0x1DD2;
    constexpr std::uint16_t kProduct = 0x22D2;

    std::mutex reportsLock;
    std::vector<Clock::time_point> reports;
    DeviceChangeWatch watch([&] {
        std::lock_guard<std::mutex> guard(reportsLock);
        reports.push_back(Clock::now());
    });
    check(watch.Source() == (withUdev ? "udev" : "inotify"),
          part + "the device watch runs over " + (withUdev ? "udev" : "inotify") + " (" +
              (watch.Source().empty() ? watch.Error() : watch.Source()) + ")");
    void* created = nullptr;
    check(DirectInput8Create(GetModuleHandleW(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput8W,
                             &created, nullptr) == DI_OK,
          part + "the device layer runs before the set is plugged in");
    ComPtr<IDirectInput8W> input(static_cast<IDirectInput8W*>(created));
    auto listedSet = [&]() -> std::optional<GUID> {
        Listed listed;
        input->EnumDevices(DI8DEVCLASS_GAMECTRL, Listed::Add, &listed, DIEDFL_ATTACHEDONLY);
        for (const DIDEVICEINSTANCEW& instance : listed.instances)
            if (instance.guidProduct.Data1 == (kVendor | (static_cast<DWORD>(kProduct) << 16)))
                return instance.guidInstance;
        return std::nullopt;
    };
    check(!listedSet(), part + "no such set is listed before it is plugged in");

    // The node of the set as it is now, once it is ready for the program.
    auto readyNode = [&]() -> std::optional<std::string> {
        for (const EvdevController& controller : ScanGameControllers(*real))
            if (controller.vendor == kVendor && controller.product == kProduct &&
                real->Exists(controller.node) &&
                (!withUdev || real->Exists(udevRecordPath(controller))))
                return controller.node;
        return std::nullopt;
    };

    UhidDevice pedals({"Brenvik PX7 Pedals", "uhid-kernel-test/comes-and-goes", "PX7-KT-0003",
                       kVendor, kProduct});
    std::optional<GUID> firstInstance;
    // The device object the device thread makes for the set when it is first listed (its page
    // holds it): the set keeps its instance while it is out.
    ComPtr<IDirectInputDevice8W> page;
    std::string lastNode;
    // One plug or unplug, done on a thread of its own while this one watches the node and the
    // reports.
    auto step = [&](const std::string& what, bool plug) {
        std::size_t reportsBefore = 0;
        {
            std::lock_guard<std::mutex> guard(reportsLock);
            reportsBefore = reports.size();
        }
        bool acted = false;
        std::thread actor([&] { acted = plug ? pedals.Plug(5s) : pedals.Unplug(); });
        std::optional<Clock::time_point> readyAt;
        std::optional<Clock::time_point> reportedAt;
        const auto end = Clock::now() + 10s;
        while (Clock::now() < end && !(readyAt && reportedAt && Clock::now() > *readyAt + 1s)) {
            if (!readyAt) {
                const std::optional<std::string> node = readyNode();
                if (plug ? node.has_value() : !real->Exists(lastNode)) {
                    readyAt = Clock::now();
                    if (node)
                        lastNode = *node;
                }
            }
            {
                std::lock_guard<std::mutex> guard(reportsLock);
                if (!reportedAt && reports.size() > reportsBefore)
                    reportedAt = reports[reportsBefore];
            }
            std::this_thread::sleep_for(2ms);
        }
        actor.join();
        if (!check(acted && readyAt.has_value(),
                   part + what + ": done, and the node " + (plug ? "is ready" : "is gone")))
            return;
        const long long late =
            reportedAt
                ? std::chrono::duration_cast<std::chrono::milliseconds>(*reportedAt - *readyAt)
                      .count()
                : -1;
        check(reportedAt && *reportedAt <= *readyAt + 1s,
              part + what + ": reported within a second of that (" +
                  (reportedAt ? std::to_string(late) + " ms" : std::string("never")) + ")");
        // What the device thread does on word of a change: enumerate again, for a second.
        std::optional<GUID> listed;
        const bool seen = waitUntil(
            [&] {
                listed = listedSet();
                return listed.has_value() == plug;
            },
            1s);
        check(seen, part + what + ": enumeration " + (plug ? "lists" : "leaves out") + " the set");
        if (plug && listed) {
            if (!firstInstance) {
                firstInstance = listed;
                IDirectInputDevice8W* made = nullptr;
                check(SUCCEEDED(input->CreateDevice(*listed, &made, nullptr)),
                      part + what + ": the set's device object");
                page = ComPtr<IDirectInputDevice8W>(made);
            } else
                check(*listed == *firstInstance,
                      part + what + ": the same set, under the instance it had");
        }
    };
    step("a set plugged in while the layer runs", true);
    step("the set pulled out", false);
    step("the set plugged back", true);
    pedals.Unplug();
}

} // namespace

// Without arguments the first part, without udev; "udev" the second, which the guest's init runs
// once udev is up. The success line comes at the end of the second.
int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const bool withUdev = argc > 1 && std::string(argv[1]) == "udev";
    const auto start = Clock::now();
    if (withUdev) {
        runWithUdev();
        CheckChangeEvent(check);
        CheckSilentUdev(check);
        runComingAndGoing(true);
        CheckDeviceRule(check);
        runWhatGamesSee(true);
        CheckShapedSet(check, true);
    } else {
        run();
        runTwinSets();
        RunGamesNodeAfterSwap(check);
        runNoneSelected();
        runComingAndGoing(false);
        runWhatGamesSee(false);
        CheckShapedSet(check, false);
    }
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    std::printf("# %s: %d failed checks, %lld ms\n", withUdev ? "with udev" : "without udev",
                failures, static_cast<long long>(took.count()));
    if (failures != 0)
        return 1;
    if (withUdev)
        std::printf("%s\n", kSuccessLine);
    return 0;
}
