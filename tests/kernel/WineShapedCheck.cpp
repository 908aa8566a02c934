/*
 * Follows a calibrated pedal set all the way to a game under Wine. An emulated set is calibrated
 * through DirectInput, the shaper makes a second, shaped device from it, and a Wine session opens
 * that device by name. Raw positions go in at the real set and are expected, shaped, at the probe.
 * Finally a second calibration is written while the game still holds the device and the pedals
 * rest, so the new values can only come from that write.
 */
#include "WineShapedCheck.h"

#include "GuestDevices.h"
#include "UdevSettle.h"
#include "UhidDevice.h"
#include "WineSession.h"
#include "device/PedalShaping.h"
#include "device/linux/ShapedSet.h"
#include "device/linux/UinputPedalShaper.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

const char* const kContainerMarker = "/run/host/container-manager";
const char* const kName = "Brenvik PX7 Pedals";

// Raw values of the real set, in the order in which its input report carries them.
struct Position {
    std::uint16_t clutch, brake, throttle;
};

// What DirectInput should hold on lX, lY, lZ: the shaped set's axes (0..65535) as SDL scales
// them onto -32768..32767 and Wine's DirectInput back onto its default range 0..65535.
std::vector<long> directInputValues(const Position& position,
                                    const pedal_set::SetCalibration& calibration) {
    // Uses the shaping code itself with the same default settings as the write below. The
    // comparison therefore tests the way from the shaper to the game, not the shaping formula.
    const auto shaped = pedal_shaping::Shape({position.clutch, position.brake, position.throttle},
                                             calibration, pedal_shaping::Settings{});
    return {shaped.axes[0], shaped.axes[1], shaped.axes[2]};
}

// An empty list, which is what a probe that does not answer leaves, is shown as "nothing".
std::string describe(const std::vector<long>& values) {
    std::string text;
    for (const long value : values)
        text += (text.empty() ? "" : " ") + std::to_string(value);
    return text.empty() ? "nothing" : text;
}

long long millisecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// The page's write: every axis's calibration through the DirectInput layer's object of the set,
// then the shaped set brought up to date with it.
bool writeAsThePage(IDirectInputDevice8W& object, UinputPedalShaper& shaper,
                    const pedal_shaping::Target& target,
                    const pedal_set::SetCalibration& calibration) {
    // In the order of the axes in `SetCalibration`, so that one index fits both.
    const DWORD objects[] = {kClutchObject, kBrakeObject, kThrottleObject};
    bool written = true;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        const pedal_set::AxisCalibration& limits = calibration[axis];
        // Calibrates first and combines afterwards, so all three axes are tried even when one
        // fails.
        written =
            Calibrate(object, objects[axis], limits.min, limits.center, limits.max) == DI_OK &&
            written;
    }
    // The shaper's result counts as success when it tests false. It is called before `written` is
    // looked at, so shaping is attempted even after a failed write.
    return !shaper.Shape(target, calibration, pedal_shaping::Settings{}) && written;
}

} // namespace

void CheckWineShapedSet(const GuestCheck& check, bool udev) {
    const std::string tag = udev ? "wine, udev: " : "wine, container: ";
    const std::string host = WineSession::kHostRoot;
    // Both are needed before anything is plugged in: without a prepared prefix or the probe, the
    // session below could not give a meaningful answer.
    if (!check(access((host + "/tmp/wine/prefix/system.reg").c_str(), R_OK) == 0 &&
                   access((host + WineSession::kProbe).c_str(), R_OK) == 0,
               tag + "the host's root is shared in, with the probe and a Wine prefix in memory"))
        return;
    if (!udev) {
        ::mkdir("/run/host", 0755);
        // In place before the devices appear and before Wine starts, so programs that look for it
        // find it from the beginning.
        std::ofstream(kContainerMarker) << "kernel-test\n";
    }
    const auto system = LinuxEvdevSystem();
    const std::string phys = udev ? "usb-kernel-test/wine-udev" : "usb-kernel-test/wine";
    UhidDevice pedals({kName, phys, "PX7-KT-WINE", 0x1DD2, 0x22D0});
    std::optional<std::string> node;
    // `Plug` comes first, and the lambda stores the node as it tests it; once this check has
    // passed, `node` can be dereferenced.
    if (!check(pedals.Plug(5s) &&
                   WaitUntil([&] { return (node = NodeOnPort(*system, phys)).has_value(); }, 5s),
               tag + "a pedal set plugged in"))
        return;
    if (udev)
        SettleUdev();

    // The two calibrations differ on each axis. The last check depends on their giving different
    // shaped values for the same resting pedals.
    const pedal_set::SetCalibration first{
        {{2000, 9000, 50000}, {1000, 20000, 60000}, {4000, 30000, 60000}}};
    const pedal_set::SetCalibration second{
        {{500, 30000, 40000}, {12345, 13000, 54321}, {1, 2, 65534}}};
    void* created = nullptr;
    DirectInput8Create(GetModuleHandleW(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput8W, &created,
                       nullptr);
    ComPtr<IDirectInput8W> platform(static_cast<IDirectInput8W*>(created));
    ComPtr<IDirectInputDevice8W> object =
        platform ? ObjectOfNode(*platform.Get(), *node) : ComPtr<IDirectInputDevice8W>();
    if (!check(static_cast<bool>(object), tag + "the set's device object"))
        return;
    object->SetDataFormat(&c_dfDIJoystick);
    object->SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND);

    UinputPedalShaper shaper;
    // The first field is the key under which the shaper is later asked for the shaped node and
    // told to stop; the node given here is the real set's.
    const pedal_shaping::Target target{"PX7-KT-WINE", *node, kName, 0x1DD2, 0x22D0};
    std::string shapedNode;
    if (!check(writeAsThePage(*object.Get(), shaper, target, first) &&
                   WaitUntil(
                       [&] {
                           // An empty name means there is no shaped node yet; a name alone is not
                           // enough either, since the file has to exist before Wine can open it.
                           shapedNode = shaper.ShapedNode(target.key);
                           return !shapedNode.empty() && system->Exists(shapedNode);
                       },
                       5s),
               tag + "the set calibrated and shaped, the shaped set has an event node"))
        return;
    // The shaped set is a new device with udev events of its own, so the queue is emptied once
    // more before Wine looks for controllers.
    if (udev)
        SettleUdev();

    const auto started = Clock::now();
    // The probe compares product names exactly, so the suffix must match the shaped set's name.
    // The 150 s are an upper bound: the constructor returns as soon as the probe has answered.
    WineSession game(std::string(kName) + " (shaped)", 150s);
    std::string listed;
    for (const std::string& name : game.controllers)
        listed += " \"" + name + "\"";
    std::printf("# %sDirectInput listed%s after %lld ms\n", tag.c_str(), listed.c_str(),
                millisecondsSince(started));
    // The button count tells the two devices apart: the real set reports none, the shaped one 2.
    if (!check(game.found && game.axes == 3 && game.buttons == 2,
               tag + "Wine's DirectInput lists the shaped set with 3 axes and 2 buttons (" +
                   std::to_string(game.axes) + " axes, " + std::to_string(game.buttons) +
                   " buttons)")) {
        std::printf("# wine's log:\n%s\n", WineSession::Log().c_str());
        return;
    }
    // Asserted for the container run only; with udev nothing is claimed about the real set.
    if (!udev)
        check(std::find(game.controllers.begin(), game.controllers.end(), kName) ==
                  game.controllers.end(),
              tag + "Wine's DirectInput leaves the real set out (SDL's guess: no buttons, not a "
                    "joystick)");

    // The shaped values at a few positions, each a change of the real set.
    const Position positions[] = {
        {30000, 45000, 10000}, {2000, 1000, 60000}, {65535, 65535, 0}, {12345, 54321, 33333}};
    // The second position has clutch and brake at the first calibration's minimums, 2000 and 1000,
    // and the throttle at its maximum of 60000. The third lies outside the limits: 65535 is above
    // 50000 and 60000, and 0 is below 4000.
    int matched = 0;
    for (const Position& position : positions) {
        pedals.Send(position.clutch, position.brake, position.throttle);
        const auto expected = directInputValues(position, first);
        // Gives back the last values read even when time runs out, so they are compared again
        // below.
        const auto seen = game.ReadUntil(expected, 2s);
        if (seen.size() >= 3 && std::equal(expected.begin(), expected.end(), seen.begin()))
            ++matched;
        else
            std::printf("# %sat %u %u %u: DirectInput %s, expected %s\n", tag.c_str(),
                        position.clutch, position.brake, position.throttle, describe(seen).c_str(),
                        describe(expected).c_str());
    }
    check(matched == static_cast<int>(std::size(positions)),
          tag + "Wine's DirectInput reads the shaped values at " + std::to_string(matched) +
              " of " + std::to_string(std::size(positions)) + " positions");

    // A calibration written while the game holds the set, the pedals still: it reaches the game.
    const Position& still = positions[std::size(positions) - 1];
    // Started before the write, so the time reported includes calibrating and reshaping; the limit
    // of one second applies to the reading that follows.
    const auto written = Clock::now();
    const bool wrote = writeAsThePage(*object.Get(), shaper, target, second);
    const auto expected = directInputValues(still, second);
    const auto seen = game.ReadUntil(expected, 1s);
    const long long took = millisecondsSince(written);
    // If both calibrations gave the same values here, the old ones would pass for new; the
    // inequality rules that out.
    check(wrote && expected != directInputValues(still, first) && seen.size() >= 3 &&
              std::equal(expected.begin(), expected.end(), seen.begin()),
          tag +
              "a calibration written while Wine holds the shaped set reaches its DirectInput "
              "within a second, without restarting Wine (" +
              describe(seen) + ", expected " + describe(expected) + ", " + std::to_string(took) +
              " ms)");

    // Wine still holds the shaped set at this point, because `game` is destroyed when the function
    // returns.
    shaper.Stop(target.key);
    pedals.Unplug();
    if (!udev)
        ::unlink(kContainerMarker);
}
