// Two sets of one model pulled out and plugged back in the other order, so that each takes the
// other's node name: what the Games tab reads for the first set, where the device layer finds
// it (DIPROP_EVDEV_WHERE), is the first set's, and while the layer has not looked again, the
// node it knew (now the second set's) gives no reading and no checks at all.
#include "GamesNodeAfterSwap.h"
#include "GuestDevices.h"
#include "UhidDevice.h"
#include "device/dinput/ComObject.h"
#include "device/dinput/DirectInput.h"
#include "device/dinput/linux/EvdevControllers.h"
#include "device/dinput/linux/EvdevDirectInput.h"
#include "device/dinput/linux/EvdevSystem.h"
#include "ui/GamesSystem.h"
#include "ui/platform/GamesSystemLinux.h"

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::string kPortA = "usb-kernel-test-games-hub/port1";
const std::string kPortB = "usb-kernel-test-games-hub/port2";
constexpr std::uint16_t kCountA = 11111, kCountB = 22222;

std::optional<std::string> nodeOnPort(EvdevSystem& system, const std::string& phys) {
    for (const EvdevController& controller : ScanGameControllers(system))
        if (controller.phys == phys)
            return controller.node;
    return std::nullopt;
}

// Where the device layer finds the set of `device` now; nothing while it is out.
std::optional<SetNode> whereIs(IDirectInputDevice8W& device) {
    DIPROPEVDEVWHERE where{};
    where.diph = {sizeof(DIPROPEVDEVWHERE), sizeof(DIPROPHEADER), 0, DIPH_DEVICE};
    if (FAILED(device.GetProperty(DIPROP_EVDEV_WHERE, &where.diph)))
        return std::nullopt;
    return SetNode{where.szNode, where.szSysPath};
}

// The throttle as the Games tab reads it for `set`.
std::optional<std::int32_t> throttleOf(GamesSystem& games, const SetNode& set) {
    const auto axes = games.ReadSetAxes(set);
    if (!axes[2])
        return std::nullopt;
    return axes[2]->value;
}

std::string said(const std::optional<std::int32_t>& value) {
    return value ? std::to_string(*value) : std::string("nothing");
}

} // namespace

void RunGamesNodeAfterSwap(const std::function<bool(bool held, const std::string& what)>& check) {
    const std::string tag = "games after a swap: ";
    const std::shared_ptr<EvdevSystem> real = LinuxEvdevSystem();
    UhidDevice first({"Brenvik PX7 Pedals", kPortA, "PX7-KT-GAMES-A", 0x1DD2, 0x22D0});
    UhidDevice second({"Brenvik PX7 Pedals", kPortB, "PX7-KT-GAMES-B", 0x1DD2, 0x22D0});
    if (!check(first.Plug(5s) && second.Plug(5s), tag + "two sets plugged in"))
        return;
    std::optional<std::string> nodeA, nodeB;
    if (!check(WaitUntil(
                   [&] {
                       nodeA = nodeOnPort(*real, kPortA);
                       nodeB = nodeOnPort(*real, kPortB);
                       return nodeA && nodeB;
                   },
                   5s),
               tag + "both have event nodes"))
        return;

    ComPtr<EvdevDirectInput> input(new EvdevDirectInput(real));
    std::vector<DIDEVICEINSTANCEW> instances;
    input->EnumDevices(
        DI8DEVCLASS_GAMECTRL,
        [](LPCDIDEVICEINSTANCEW instance, LPVOID list) -> BOOL {
            static_cast<std::vector<DIDEVICEINSTANCEW>*>(list)->push_back(*instance);
            return DIENUM_CONTINUE;
        },
        &instances, DIEDFL_ATTACHEDONLY);
    ComPtr<IDirectInputDevice8W> objectA;
    for (const DIDEVICEINSTANCEW& instance : instances) {
        IDirectInputDevice8W* device = nullptr;
        if (FAILED(input->CreateDevice(instance.guidInstance, &device, nullptr)))
            continue;
        ComPtr<IDirectInputDevice8W> owned(device);
        const auto where = whereIs(*device);
        if (where && where->node == *nodeA)
            objectA = std::move(owned);
    }
    if (!check(static_cast<bool>(objectA), tag + "the first set's device object"))
        return;
    objectA->SetDataFormat(&c_dfDIJoystick);
    objectA->SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND);
    const auto games =
        CreateEvdevGamesSystem(real, static_cast<int>(getpid()), sysconf(_SC_CLK_TCK));
    const std::optional<SetNode> before = whereIs(*objectA.Get());
    if (!check(before && before->node == *nodeA && !before->sysPath.empty(),
               tag + "the layer tells where the first set is: " +
                   (before ? before->node + " at " + before->sysPath : std::string("nothing"))))
        return;
    // Each message is made once its wait has ended: it tells what was read.
    std::optional<std::int32_t> read;
    bool held = WaitUntil(
        [&] {
            first.Send(kCountA, kCountA, kCountA);
            second.Send(kCountB, kCountB, kCountB);
            read = throttleOf(*games, *before);
            return read == kCountA;
        },
        2s);
    check(held, tag + "the tab reads the first set's throttle: " + said(read));

    check(first.Unplug() && second.Unplug(), tag + "both unplugged");
    check(WaitUntil([&] { return !nodeOnPort(*real, kPortA) && !nodeOnPort(*real, kPortB); }, 5s),
          tag + "both nodes are gone");
    check(second.Plug(5s) && first.Plug(5s), tag + "plugged in again, the second set first");
    std::optional<std::string> newA, newB;
    if (!check(WaitUntil(
                   [&] {
                       newA = nodeOnPort(*real, kPortA);
                       newB = nodeOnPort(*real, kPortB);
                       return newA && newB;
                   },
                   5s),
               tag + "both have event nodes again"))
        return;
    check(*newB == *nodeA && *newA == *nodeB,
          tag + "their node names swapped: first set " + *newA + ", second set " + *newB);

    // The name the tab knew is the second set's now: read there, it gives nothing.
    second.Send(kCountB, kCountB, kCountB);
    first.Send(kCountA, kCountA, kCountA);
    std::this_thread::sleep_for(50ms);
    // The first read finds the descriptor it held gone; the next ones open the name afresh.
    std::optional<std::int32_t> stale;
    for (int attempt = 0; attempt < 3 && !stale; ++attempt)
        stale = throttleOf(*games, *before);
    check(!stale, tag + "the old node name, now the second set's, reads nothing: " + said(stale));
    check(!games->ReadSetFacts(*before, {}).has_value(),
          tag + "and gives no checks: they would be the second set's");

    // Polled, as the device thread polls the set whose page shows, the layer finds the first
    // set again; the tab then reads it there.
    std::optional<SetNode> after;
    held = WaitUntil(
        [&] {
            objectA->Poll();
            DIJOYSTATE state{};
            objectA->GetDeviceState(sizeof(state), &state);
            after = whereIs(*objectA.Get());
            return after && after->sysPath != before->sysPath;
        },
        6s);
    check(held, tag + "the layer finds the first set again: " +
                    (after ? after->node + " at " + after->sysPath : std::string("nothing")));
    if (!after)
        return;
    check(after->node == *newA, tag + "at its new node and input device");
    held = WaitUntil(
        [&] {
            first.Send(kCountA, kCountA, kCountA);
            second.Send(kCountB, kCountB, kCountB);
            read = throttleOf(*games, *after);
            return read == kCountA;
        },
        2s);
    check(held, tag + "the tab reads the first set's throttle there: " + said(read));
    const auto facts = games->ReadSetFacts(*after, {});
    check(facts.has_value() && facts->axes[2] && facts->axes[2]->value == kCountA,
          tag + "and its checks are the first set's");
}
