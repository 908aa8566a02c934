#include "NoneSelectedCheck.h"

#include "GuestDevices.h"
#include "UhidDevice.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>

using namespace std::chrono_literals;

// A set calibrated from its object through the DirectInput the program makes, then unplugged and
// plugged in again while no object of the layer is called, as while no set is selected: the set
// holds its calibration again within a second or two of its new node, and its object, used
// again, reads it with its centre.
void CheckNoneSelected(const GuestCheck& check) {
    const std::shared_ptr<EvdevSystem> real = LinuxEvdevSystem();
    const std::string port = "usb-kernel-test/none-selected";
    UhidDevice pedals({"Brenvik PX7 Pedals", port, "PX7-KT-NONE", 0x1DD2, 0x22D0});
    if (!check(pedals.Plug(5s), "none selected: a pedal set plugged in"))
        return;
    std::optional<std::string> node;
    if (!check(WaitUntil([&] { return (node = NodeOnPort(*real, port)).has_value(); }, 5s),
               "none selected: it has an event node"))
        return;

    void* created = nullptr;
    check(DirectInput8Create(GetModuleHandleW(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput8W,
                             &created, nullptr) == DI_OK,
          "none selected: DirectInput8Create");
    ComPtr<IDirectInput8W> platform(static_cast<IDirectInput8W*>(created));
    if (!platform)
        return;
    ComPtr<IDirectInputDevice8W> object = ObjectOfNode(*platform.Get(), *node);
    if (!check(static_cast<bool>(object), "none selected: the set's device object"))
        return;
    object->SetDataFormat(&c_dfDIJoystick);
    object->SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND);
    check(Calibrate(*object.Get(), kBrakeObject, 1500, 30000, 61000) == DI_OK &&
              Calibrate(*object.Get(), kThrottleObject, 700, 33000, 64500) == DI_OK,
          "none selected: the set's object writes its calibration");
    check(LimitsAre(KernelAxis(real, *node, kAbsRy), 1500, 61000, 0, 0) &&
              LimitsAre(KernelAxis(real, *node, kAbsRz), 700, 64500, 0, 0),
          "none selected: the set holds it");

    // From here on no object of the layer is called until the set holds its calibration again.
    check(pedals.Unplug(), "none selected: the set unplugged");
    check(WaitUntil([&] { return !NodeOnPort(*real, port); }, 5s),
          "none selected: its node is gone");
    // Long enough for the layer's look, once a second, to see the set gone.
    std::this_thread::sleep_for(1500ms);
    check(pedals.Plug(5s), "none selected: the set plugged in again");
    std::optional<std::string> newNode;
    if (!check(WaitUntil([&] { return (newNode = NodeOnPort(*real, port)).has_value(); }, 5s),
               "none selected: it has an event node again"))
        return;
    const auto back = Clock::now();
    const bool restored = WaitUntil(
        [&] {
            return LimitsAre(KernelAxis(real, *newNode, kAbsRy), 1500, 61000, 0, 0) &&
                   LimitsAre(KernelAxis(real, *newNode, kAbsRz), 700, 64500, 0, 0);
        },
        2500ms);
    std::printf(
        "# none selected: calibration back %lld ms after the new node %s appeared\n",
        static_cast<long long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - back).count()),
        newNode->c_str());
    check(restored, "none selected: the set holds its calibration again within 2.5 s, with no "
                    "object called: brake " +
                        LimitsOf(KernelAxis(real, *newNode, kAbsRy)) + ", throttle " +
                        LimitsOf(KernelAxis(real, *newNode, kAbsRz)));
    check(LimitsAre(KernelAxis(real, *newNode, kAbsRx), 0, 65535, 255, 4095),
          "none selected: the clutch, never written, keeps the kernel's defaults");
    check(CalibrationIs(CalibrationOf(*object.Get(), kBrakeObject), 1500, 30000, 61000),
          "none selected: the set's object, used again, reads its calibration with its centre");
}
