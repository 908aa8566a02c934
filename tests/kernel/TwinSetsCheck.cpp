/*
 * Checks that calibrations follow the right set when two sets differ in nothing but their port.
 * Each is calibrated through its own device object, then both are replugged in the opposite order
 * so that their node names swap. The device layer runs on a wrapped system whose clock the test
 * can stop, while the limits are read back from the kernel through the real one. The steps depend
 * on their order: the clock is stopped before the unplug and let go after the early write.
 */
#include "TwinSetsCheck.h"

#include "CountingSystem.h"
#include "GuestDevices.h"
#include "UhidDevice.h"
#include "device/dinput/linux/EvdevDirectInput.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>

using namespace std::chrono_literals;

// Two sets of one model with one serial number on two ports of a hub, each calibrated from its
// own device object; the hub pulled and put back with the sets in the swapped order, so that
// each takes the other's node name and number. Only the first set's object is polled, as when
// its page is shown: both sets get their own calibrations back, and the first set's object
// writes to the first set only.
void CheckTwinSets(const GuestCheck& check) {
    const std::shared_ptr<EvdevSystem> real = LinuxEvdevSystem();
    auto held = std::make_shared<CountingSystem>(real);
    // Name, serial number, vendor and product are the same for both, so the port is the one thing
    // that tells them apart.
    const std::string portA = "usb-kernel-test-hub/port1", portB = "usb-kernel-test-hub/port2";
    UhidDevice first({"Brenvik PX7 Pedals", portA, "PX7-KT-TWIN", 0x1DD2, 0x22D0});
    UhidDevice second({"Brenvik PX7 Pedals", portB, "PX7-KT-TWIN", 0x1DD2, 0x22D0});
    if (!check(first.Plug(5s) && second.Plug(5s),
               "twins: two sets with one serial number on two ports"))
        return;
    std::optional<std::string> nodeA, nodeB;
    if (!check(WaitUntil(
                   [&] {
                       nodeA = NodeOnPort(*real, portA);
                       nodeB = NodeOnPort(*real, portB);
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
        // Owns the device for this round: an object that belongs to neither set is released when
        // the round ends.
        ComPtr<IDirectInputDevice8W> owned(device);
        const std::string node = NodeOfObject(*device);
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
    // The first set's throttle is left out on purpose: a later check uses it to show that the
    // second set's 300 to 64000 did not land there.
    check(Calibrate(*objectA.Get(), kBrakeObject, 1000, 20000, 60000) == DI_OK &&
              Calibrate(*objectB.Get(), kBrakeObject, 5000, 25000, 50000) == DI_OK &&
              Calibrate(*objectB.Get(), kThrottleObject, 300, 32000, 64000) == DI_OK,
          "twins: each set's object writes its calibration");
    // The last two numbers are fuzz and flat. A written axis has both at 0, while the kernel's
    // defaults for 0 to 65535 are 255 and 4095 (65535 / 256 and 65535 / 16), so even the full
    // range shows whether it was written.
    check(LimitsAre(KernelAxis(real, *nodeA, kAbsRy), 1000, 60000, 0, 0) &&
              LimitsAre(KernelAxis(real, *nodeB, kAbsRy), 5000, 50000, 0, 0),
          "twins: each set holds its own brake limits");
    check(PollCycle(*objectA.Get()).state.has_value(), "twins: the first set is polled");

    // The hub pulled, and put back with the second set first, faster than the program looks
    // again: its clock is held until the first write after the replug.
    held->heldAt = Clock::now();
    check(first.Unplug() && second.Unplug(), "twins: both unplugged");
    // Both must be gone before either returns: the kernel hands out the lowest free event number,
    // and the swap needs both numbers free.
    check(WaitUntil([&] { return !NodeOnPort(*real, portA) && !NodeOnPort(*real, portB); }, 5s),
          "twins: both nodes are gone");
    check(second.Plug(5s) && first.Plug(5s), "twins: plugged in again, the second set first");
    std::optional<std::string> newA, newB;
    if (!check(WaitUntil(
                   [&] {
                       newA = NodeOnPort(*real, portA);
                       newB = NodeOnPort(*real, portB);
                       return newA && newB;
                   },
                   5s),
               "twins: both have event nodes again"))
        return;
    // What follows tests nothing unless the names really swapped, so this is checked on its own.
    check(*newB == *nodeA && *newA == *nodeB,
          "twins: their node names swapped: first set " + *newA + ", second set " + *newB);
    // The first set's object still knows the node name that is the second set's now.
    const HRESULT early = Calibrate(*objectA.Get(), kBrakeObject, 3000, 30000, 57000);
    // Still at the defaults if the write stayed away, since the second set came back as a new
    // device.
    const auto earlyB = KernelAxis(real, *newB, kAbsRy);
    // Two outcomes pass: the write is refused, or it is accepted and lands on the first set's new
    // node. In both the second set stays untouched.
    check(LimitsAre(earlyB, 0, 65535, 255, 4095) &&
              (early != DI_OK || LimitsAre(KernelAxis(real, *newA, kAbsRy), 3000, 57000, 0, 0)),
          "twins: a write from the first set's object before the program looked again does not "
          "reach the second set on its old node: second set " +
              LimitsOf(earlyB) + ", the write answered " + std::to_string(early));
    // From here the layer's clock runs again, so polling can find the sets on their new nodes.
    held->heldAt.reset();
    // What the first set should get back depends on the early write: 3000 to 57000 if it was
    // accepted, otherwise the 1000 to 60000 from before the unplug.
    const LONG firstMin = early == DI_OK ? 3000 : 1000, firstMax = early == DI_OK ? 57000 : 60000;

    const auto back = Clock::now();
    bool restored = false;
    while (!restored && Clock::now() - back < 4s) {
        // The second object is not polled, so its set's limits have to come back through the first
        // object's cycles.
        PollCycle(*objectA.Get());
        restored = LimitsAre(KernelAxis(real, *newA, kAbsRy), firstMin, firstMax, 0, 0) &&
                   LimitsAre(KernelAxis(real, *newB, kAbsRy), 5000, 50000, 0, 0) &&
                   LimitsAre(KernelAxis(real, *newB, kAbsRz), 300, 64000, 0, 0);
        if (!restored)
            std::this_thread::sleep_for(kCycle);
    }
    std::printf(
        "# twins: calibrations back after %lld ms\n",
        static_cast<long long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - back).count()));
    check(restored, "twins: each set holds its own calibration again, read by port: first " +
                        LimitsOf(KernelAxis(real, *newA, kAbsRy)) + "; second " +
                        LimitsOf(KernelAxis(real, *newB, kAbsRy)) + ", throttle " +
                        LimitsOf(KernelAxis(real, *newB, kAbsRz)));
    // With one serial number for both, a calibration restored by serial would put the second set's
    // throttle limits here.
    check(LimitsAre(KernelAxis(real, *newA, kAbsRz), 0, 65535, 255, 4095),
          "twins: the first set's throttle, never written, keeps the kernel's defaults");

    // Limits not used before, so 2000 to 58000 can come from this write alone and not from a
    // restored calibration.
    check(Calibrate(*objectA.Get(), kBrakeObject, 2000, 30000, 58000) == DI_OK,
          "twins: a new write from the first set's object");
    const auto brakeA = KernelAxis(real, *newA, kAbsRy);
    const auto brakeB = KernelAxis(real, *newB, kAbsRy);
    check(LimitsAre(brakeA, 2000, 58000, 0, 0) && LimitsAre(brakeB, 5000, 50000, 0, 0),
          "twins: it lands on the first set only: first " + LimitsOf(brakeA) + "; second " +
              LimitsOf(brakeB));
    // The kernel's limits have no centre, so 25000 must come from the calibration the layer kept
    // for this port.
    check(CalibrationIs(CalibrationOf(*objectB.Get(), kBrakeObject), 5000, 25000, 50000),
          "twins: the second set's object reads its own calibration with its centre");
}
