// What the kernel test guest's checks share: the ids and axes of the sets it makes, waiting, the
// kernel's view of an axis, and the device layer's objects found by ids, node or port.
#pragma once

#include "device/dinput/ComObject.h"
#include "device/dinput/DirectInput.h"
#include "device/dinput/linux/EvdevControllers.h"
#include "device/dinput/linux/EvdevSystem.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class EvdevDirectInput;

using Clock = std::chrono::steady_clock;

constexpr unsigned kAbsRx = 0x03, kAbsRy = 0x04, kAbsRz = 0x05;
constexpr DWORD kClutchObject = 0x302;
constexpr DWORD kBrakeObject = 0x402;
constexpr DWORD kThrottleObject = 0x502;
constexpr DWORD kPedalSetVidPid = 0x22D01DD2;
constexpr DWORD kOtherVidPid = 0x00011209;
// The device thread's poll interval.
constexpr std::chrono::milliseconds kCycle(30);

// Whether `condition` held within `timeout`, looked at every `period`.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
               std::chrono::milliseconds period = std::chrono::milliseconds(10));

// The kernel's view of one axis, read on a node of its own.
std::optional<AbsInfo> KernelAxis(const std::shared_ptr<EvdevSystem>& system,
                                  const std::string& node, unsigned axis);
std::string Describe(const AbsInfo& info);
// `Describe`, or "unread".
std::string LimitsOf(const std::optional<AbsInfo>& info);
bool LimitsAre(const std::optional<AbsInfo>& info, std::int32_t minimum, std::int32_t maximum,
               std::int32_t fuzz, std::int32_t flat);

// The node of the controller with these ids, or on this port.
std::optional<std::string> NodeOf(EvdevSystem& system, std::uint16_t vendor, std::uint16_t product);
std::optional<std::string> NodeOnPort(EvdevSystem& system, const std::string& phys);
// udev's record of a controller's node.
std::string UdevRecordPath(const EvdevController& controller);
// The set with these ids once udev has finished with its node: its record exists.
std::optional<EvdevController> AfterUdev(EvdevSystem& system, std::uint16_t vendor,
                                         std::uint16_t product);

struct Listed {
    std::vector<DIDEVICEINSTANCEW> instances;
    static BOOL CALLBACK Add(LPCDIDEVICEINSTANCEW instance, LPVOID self) {
        static_cast<Listed*>(self)->instances.push_back(*instance);
        return DIENUM_CONTINUE;
    }
};

template <class Property> Property PropertyOf(DWORD object, DWORD how) {
    Property property{};
    property.diph = {sizeof(Property), sizeof(DIPROPHEADER), object, how};
    return property;
}

std::string Narrow(const WCHAR* wide);
DWORD VidPidOf(IDirectInputDevice8W& device);
// The node a device object reads; empty when it does not say.
std::string NodeOfObject(IDirectInputDevice8W& device);
// The pedal set's device object among the game controllers the source lists; null when none.
ComPtr<IDirectInputDevice8W> PedalSetOf(EvdevDirectInput& input);
// The device object, among the game controllers `platform` lists, of the set at `node`; null
// when none is.
ComPtr<IDirectInputDevice8W> ObjectOfNode(IDirectInput8W& platform, const std::string& node);

HRESULT Calibrate(IDirectInputDevice8W& device, DWORD object, LONG low, LONG center, LONG high);
std::optional<DIPROPCAL> CalibrationOf(IDirectInputDevice8W& device, DWORD object);
bool CalibrationIs(const std::optional<DIPROPCAL>& calibration, LONG low, LONG center, LONG high);

// One cycle of the device thread's polling loop, without its sleep: the state when it read one.
struct Cycle {
    std::optional<DIJOYSTATE> state;
    HRESULT acquired = DI_OK;
    int acquires = 0;
};
Cycle PollCycle(IDirectInputDevice8W& device);
