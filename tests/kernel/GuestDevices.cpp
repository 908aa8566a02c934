/*
 * Gives the checks two views of the same set: the kernel's, through EvdevSystem and
 * ScanGameControllers, and the program's, through DirectInput objects. A lookup that finds nothing
 * answers with an empty optional, null, 0 or an empty string and fails no check itself, so the
 * caller decides what absence means. Apart from AfterUdev, the lookups look once at the state of
 * the moment; a caller that has to give the kernel time wraps them in WaitUntil.
 */
#include "GuestDevices.h"

#include "device/dinput/linux/EvdevDirectInput.h"

#include <thread>

using namespace std::chrono_literals;

// The condition is tested before the clock, so it runs at least once even with a timeout of zero,
// and once more after the last sleep. A slow condition is not interrupted and can overrun the
// timeout.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
               std::chrono::milliseconds period) {
    const auto end = Clock::now() + timeout;
    while (!condition()) {
        if (Clock::now() >= end)
            return false;
        std::this_thread::sleep_for(period);
    }
    return true;
}

// The kernel's view of one axis, read on a node of its own.
std::optional<AbsInfo> KernelAxis(const std::shared_ptr<EvdevSystem>& system,
                                  const std::string& node, unsigned axis) {
    const int fd = system->Open(node, false);
    if (fd < 0)
        return std::nullopt;
    // From here the descriptor belongs to `file`; neither return below closes it by hand.
    const EvdevFile file(system, fd);
    AbsInfo info{};
    if (system->GetAbs(file.Get(), axis, info) < 0)
        return std::nullopt;
    return info;
}

std::string Describe(const AbsInfo& info) {
    return "value " + std::to_string(info.value) + ", " + std::to_string(info.minimum) + ".." +
           std::to_string(info.maximum) + ", fuzz " + std::to_string(info.fuzz) + ", flat " +
           std::to_string(info.flat);
}

// An axis that was not read matches nothing, so a caller may use the optional after this in the
// same && chain. The value is not compared.
bool LimitsAre(const std::optional<AbsInfo>& info, std::int32_t minimum, std::int32_t maximum,
               std::int32_t fuzz, std::int32_t flat) {
    return info && info->minimum == minimum && info->maximum == maximum && info->fuzz == fuzz &&
           info->flat == flat;
}

// Answers the first match in scan order, which does not tell two sets of one model apart;
// NodeOnPort does.
std::optional<std::string> NodeOf(EvdevSystem& system, std::uint16_t vendor,
                                  std::uint16_t product) {
    for (const EvdevController& controller : ScanGameControllers(system))
        if (controller.vendor == vendor && controller.product == product)
            return controller.node;
    return std::nullopt;
}

DWORD VidPidOf(IDirectInputDevice8W& device) {
    DIPROPDWORD property = PropertyOf<DIPROPDWORD>(0, DIPH_DEVICE);
    // The vendor is in the low word and the product in the high one: 0x1DD2 and 0x22D0 give
    // 0x22D01DD2. A failed read gives 0.
    return SUCCEEDED(device.GetProperty(DIPROP_VIDPID, &property.diph)) ? property.dwData : 0;
}

// The pedal set's device object among the game controllers the source lists; null when none.
ComPtr<IDirectInputDevice8W> PedalSetOf(EvdevDirectInput& input) {
    Listed listed;
    input.EnumDevices(DI8DEVCLASS_GAMECTRL, Listed::Add, &listed, DIEDFL_ATTACHEDONLY);
    ComPtr<IDirectInputDevice8W> set;
    for (const DIDEVICEINSTANCEW& instance : listed.instances) {
        IDirectInputDevice8W* device = nullptr;
        if (SUCCEEDED(input.CreateDevice(instance.guidInstance, &device, nullptr))) {
            // A matching object's reference goes to `set`, any other is released by hand. With
            // several matching sets the last one listed is kept.
            if (VidPidOf(*device) == kPedalSetVidPid)
                set = ComPtr<IDirectInputDevice8W>(device);
            else
                device->Release();
        }
    }
    return set;
}

std::string Narrow(const WCHAR* wide) {
    std::string text;
    // Characters outside ASCII become '?', so only plain ASCII names and paths can be compared
    // exactly.
    for (; *wide != L'\0'; ++wide)
        text += *wide < 0x80 ? static_cast<char>(*wide) : '?';
    return text;
}

// Acquires only when Poll fails, so `acquires` stays 0 in a cycle that simply read.
Cycle PollCycle(IDirectInputDevice8W& device) {
    Cycle cycle;
    if (FAILED(device.Poll())) {
        do {
            cycle.acquired = device.Acquire();
            ++cycle.acquires;
        } while (cycle.acquired == DIERR_INPUTLOST && cycle.acquires < 10);
        // These three answers end the cycle without a read. Others, such as DIERR_UNPLUGGED, go on
        // to GetDeviceState, whose own result decides whether there is a state.
        if (cycle.acquired == DIERR_OTHERAPPHASPRIO || cycle.acquired == DIERR_INVALIDPARAM ||
            cycle.acquired == DIERR_NOTINITIALIZED)
            return cycle;
    }
    DIJOYSTATE state{};
    if (SUCCEEDED(device.GetDeviceState(sizeof(state), &state)))
        cycle.state = state;
    return cycle;
}

// udev names the record of a character device by its numbers: 13:64 gives /run/udev/data/c13:64.
std::string UdevRecordPath(const EvdevController& controller) {
    return "/run/udev/data/c" + std::to_string(controller.device.major) + ":" +
           std::to_string(controller.device.minor);
}

// The set with these ids once udev has finished with its node: its record exists.
std::optional<EvdevController> AfterUdev(EvdevSystem& system, std::uint16_t vendor,
                                         std::uint16_t product) {
    std::optional<EvdevController> found;
    const bool done = WaitUntil(
        [&] {
            // Scanned afresh in each round, as the node itself may appear only while this waits.
            for (const EvdevController& controller : ScanGameControllers(system))
                if (controller.vendor == vendor && controller.product == product &&
                    system.Exists(UdevRecordPath(controller))) {
                    found = controller;
                    return true;
                }
            return false;
        },
        10s);
    return done ? found : std::nullopt;
}

std::string LimitsOf(const std::optional<AbsInfo>& info) {
    return info ? Describe(*info) : "unread";
}

// Tells sets with equal ids apart by the physical path they were made with.
std::optional<std::string> NodeOnPort(EvdevSystem& system, const std::string& phys) {
    for (const EvdevController& controller : ScanGameControllers(system))
        if (controller.phys == phys)
            return controller.node;
    return std::nullopt;
}

std::string NodeOfObject(IDirectInputDevice8W& device) {
    DIPROPGUIDANDPATH path = PropertyOf<DIPROPGUIDANDPATH>(0, DIPH_DEVICE);
    // The empty string on failure matches no real node in ObjectOfNode.
    return SUCCEEDED(device.GetProperty(DIPROP_GUIDANDPATH, &path.diph)) ? Narrow(path.wszPath)
                                                                         : std::string();
}

// The device object, among the game controllers `platform` lists, of the set at `node`; null
// when none is.
ComPtr<IDirectInputDevice8W> ObjectOfNode(IDirectInput8W& platform, const std::string& node) {
    Listed listed;
    platform.EnumDevices(DI8DEVCLASS_GAMECTRL, Listed::Add, &listed, DIEDFL_ATTACHEDONLY);
    ComPtr<IDirectInputDevice8W> object;
    for (const DIDEVICEINSTANCEW& instance : listed.instances) {
        IDirectInputDevice8W* device = nullptr;
        if (FAILED(platform.CreateDevice(instance.guidInstance, &device, nullptr)))
            continue;
        // Releases the object at the end of the round unless it is moved into `object` below.
        ComPtr<IDirectInputDevice8W> owned(device);
        if (NodeOfObject(*device) == node)
            object = std::move(owned);
    }
    return object;
}

HRESULT Calibrate(IDirectInputDevice8W& device, DWORD object, LONG low, LONG center, LONG high) {
    // DIPH_BYID addresses the one axis named by `object`, so the calibration of the others is left
    // alone.
    DIPROPCAL calibration = PropertyOf<DIPROPCAL>(object, DIPH_BYID);
    calibration.lMin = low;
    calibration.lCenter = center;
    calibration.lMax = high;
    return device.SetProperty(DIPROP_CALIBRATION, &calibration.diph);
}

std::optional<DIPROPCAL> CalibrationOf(IDirectInputDevice8W& device, DWORD object) {
    DIPROPCAL calibration = PropertyOf<DIPROPCAL>(object, DIPH_BYID);
    if (FAILED(device.GetProperty(DIPROP_CALIBRATION, &calibration.diph)))
        return std::nullopt;
    return calibration;
}

// A calibration that could not be read counts as a mismatch.
bool CalibrationIs(const std::optional<DIPROPCAL>& calibration, LONG low, LONG center, LONG high) {
    return calibration && calibration->lMin == low && calibration->lCenter == center &&
           calibration->lMax == high;
}
