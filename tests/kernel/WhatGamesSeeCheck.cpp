/*
 * Compares what SDL reads from an emulated pedal set with what the games model computes for the
 * same node. The set is plugged in through the kernel's HID stack and found again by its port, and
 * its facts go to the model's checks; without udev the run ends there. With udev, calibrations are
 * written through DirectInput and raw positions are sent as input reports, and the model's result
 * is set against that of a freshly started SDL probe. A helper process opens the node before the
 * first calibration, so that the model has a program to report as holding old limits.
 */
#include "WhatGamesSeeCheck.h"

#include "GuestDevices.h"
#include "UdevSettle.h"
#include "UhidDevice.h"
#include "ui/GamesMath.h"
#include "ui/GamesSystem.h"
#include "ui/platform/GamesSystemLinux.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// A game's view of the pedal set through Debian's libSDL2 (the /sdl_probe program).
struct SdlView {
    int joysticks = -1; // -1: the probe did not run
    bool found = false;
    int axes = 0;
    int buttons = 0;
    int controller = 0;
    // In the order the probe prints them; the comparison pairs index 0, 1, 2 with clutch, brake
    // and throttle.
    std::vector<int> values;
};

// Starts a new probe process on each call, so SDL opens the set afresh and takes the limits in
// force at that moment. All output is collected first and parsed afterwards. If the pipe, the fork
// or the exec fails, nothing is parsed and the view keeps its defaults, with `joysticks` at -1.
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
    // The parent has to give up its write end: while any copy is open, the read loop below never
    // sees the end of the output.
    close(ends[1]);
    std::string output;
    char buffer[256];
    // Reads to the end before waiting for the child. Waiting first could hang, since a probe that
    // fills the pipe blocks until somebody reads.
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
            // The line alternates labels and numbers, and each label is read just to step over it.
            // After the fourth label come the axis values, as many as the line holds.
            words >> label >> view.axes >> label >> view.buttons >> label >> view.controller >>
                label;
            for (int value; words >> value;)
                view.values.push_back(value);
        } else {
            // Lines of other kinds are passed on to the test's output, so what the probe says
            // about a failure can be seen there.
            std::printf("# sdl_probe: %s\n", line.c_str());
        }
    }
    return view;
}

// A program that has the node open until it is told to go: a child of this one, so it shows
// in /proc under this program's name.
class NodeHolder {
public:
    // Returns right after the fork, without waiting for the child to open the node; the caller has
    // to allow time for that. When the pipe cannot be made, both members stay -1 and the
    // destructor has nothing to do.
    explicit NodeHolder(const std::string& node) {
        int ends[2];
        if (pipe(ends) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            // Without this the child would hold a write end of its own pipe, its read would never
            // end, and the destructor would wait forever.
            close(ends[1]);
            const int fd = open(node.c_str(), O_RDONLY);
            char byte = 0;
            // Holds the node until the parent closes its end.
            while (fd >= 0 && read(ends[0], &byte, 1) > 0) {
            }
            // Leaves without running the destructors or flushing the stdio buffers copied from the
            // parent, which would otherwise act a second time.
            _exit(0);
        }
        close(ends[0]);
        m_release = ends[1];
    }
    // The order matters: closing the write end ends the child's read and lets it exit, and only
    // then can the wait return.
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

} // namespace

// The Games tab's model against SDL itself. Without udev: SDL lists no joystick and the check
// says so. With udev: for a table of raw positions under two calibrations written by the device
// layer, what SDL reads after opening the set equals the model's value exactly, and a program
// that had the set open before a calibration is listed as reading the old limits.
void CheckWhatGamesSee(const GuestCheck& check, bool udev) {
    const std::string tag = udev ? "games, udev: " : "games, no udev: ";
    const std::shared_ptr<EvdevSystem> real = LinuxEvdevSystem();
    const std::string port = udev ? "usb-kernel-test/games-udev" : "usb-kernel-test/games";
    UhidDevice pedals({"Brenvik PX7 Pedals", port, "PX7-KT-GAMES", 0x1DD2, 0x22D0});
    if (!check(pedals.Plug(5s), tag + "a pedal set plugged in"))
        return;
    std::optional<EvdevController> set;
    // Rescans until the set with this port turns up. With udev its record must exist too, so a
    // node that udev has not recorded yet does not end the wait.
    const bool found = WaitUntil(
        [&] {
            for (const EvdevController& controller : ScanGameControllers(*real))
                if (controller.phys == port && (!udev || real->Exists(UdevRecordPath(controller))))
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

    // Taken before any calibration is written, hence no write time is given to the checks.
    const games::SystemFacts facts = games->ReadFacts(node);
    const auto checks = games::EvaluateChecks(facts, games::Kept::NotKept, std::nullopt);
    if (!udev) {
        const SdlView view = sdlView();
        // A count of 0 or more proves that the probe ran. A probe that failed to start also finds
        // no set, but leaves -1 here and fails the check.
        check(view.joysticks >= 0 && !view.found,
              tag + "SDL does not list the set (" + std::to_string(view.joysticks) + " joysticks)");
        // Relies on the udev check being the first in the list; `rfind` with position 0 tests that
        // the text starts with the phrase.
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
    // The result code is not looked at: `created` starts out null, and the test of the pointer
    // below decides whether to go on.
    DirectInput8Create(GetModuleHandleW(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput8W, &created,
                       nullptr);
    ComPtr<IDirectInput8W> platform(static_cast<IDirectInput8W*>(created));
    if (!check(static_cast<bool>(platform), tag + "DirectInput8Create"))
        return;
    ComPtr<IDirectInputDevice8W> object = ObjectOfNode(*platform.Get(), node);
    if (!check(static_cast<bool>(object), tag + "the set's device object"))
        return;
    object->SetDataFormat(&c_dfDIJoystick);
    object->SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND);

    // Opened before the first calibration is written (start times count in ticks of 10 ms).
    const NodeHolder holder(node);
    // The holder may not have opened the node when its constructor returns. The pause gives it
    // time, and at 10 ms a tick it puts about 5 ticks between the holder's start and the first
    // write.
    std::this_thread::sleep_for(50ms);

    // All three are written to the device, but the comparison below reads back `min` and `max`
    // alone.
    struct Limits {
        LONG min, center, max;
    };
    // Clutch, brake, throttle: Rx, Ry, Rz.
    const std::vector<std::vector<Limits>> calibrations = {
        {{1000, 20000, 60000}, {2570, 34052, 65535}, {0, 24050, 48100}},
        {{500, 30000, 40000}, {12345, 13000, 54321}, {1, 2, 65534}},
    };
    // Rows are picked around the limits. For the first calibration, row two is the three minimums,
    // row three the three maximums, and row five lies one step outside: 999 below 1000, 2569 below
    // 2570, 48101 above 48100. For the second, 40001 is one above the clutch's maximum and 12346
    // one above the brake's minimum.
    const std::vector<std::array<std::uint16_t, 3>> positions = {
        {0, 0, 0},          {1000, 2570, 0},   {60000, 65535, 48100}, {30500, 34052, 24050},
        {999, 2569, 48101}, {65535, 40000, 1}, {12345, 54321, 777},   {40001, 12346, 65534},
        {32767, 32768, 2},
    };
    // Same order as the limits and the positions, so one `axis` index serves all three tables.
    const DWORD objects[] = {kClutchObject, kBrakeObject, kThrottleObject};
    for (std::size_t round = 0; round < calibrations.size(); ++round) {
        const std::string which = tag + "calibration " + std::to_string(round + 1) + ": ";
        bool written = true;
        for (std::size_t axis = 0; axis < 3; ++axis) {
            const Limits& limits = calibrations[round][axis];
            // The call stands before `&& written`, so a failed axis does not keep the remaining
            // ones from being written.
            written = Calibrate(*object.Get(), objects[axis], limits.min, limits.center,
                                limits.max) == DI_OK &&
                      written;
        }
        // Taken after the last of the three writes, so the holder's opening lies before it.
        const auto writtenAt = games->SecondsSinceBoot();
        if (!check(written, which + "written by the device layer"))
            continue;
        if (round == 0) {
            const auto afterWrite =
                games::EvaluateChecks(games->ReadFacts(node), games::Kept::NotKept, writtenAt);
            // The line is compared whole, so a change to the model's wording must be made here as
            // well. The process name is this program's own, because the holder forks without
            // running another program.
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
            // True once the node reports the position on all three axes; an axis that cannot be
            // read counts as not there yet.
            const auto reached = [&] {
                const auto axes = games->ReadAxes(node);
                for (std::size_t axis = 0; axis < 3; ++axis)
                    if (!axes[axis] || axes[axis]->value != position[axis])
                        return false;
                return true;
            };
            // The report is sent again at each attempt, until the node shows it or 2 s are over.
            const bool sent = WaitUntil(
                [&] {
                    pedals.Send(position[0], position[1], position[2]);
                    return reached();
                },
                2s);
            // The pedals now stay still, so the model and the newly started probe look at the same
            // raw values and limits.
            const auto axes = games->ReadAxes(node);
            const SdlView view = sdlView();
            // These conditions guard the loop: it indexes three SDL values and dereferences three
            // axes, which `reached` has just seen present.
            bool same = sent && view.found && view.values.size() == 3;
            std::string said;
            for (std::size_t axis = 0; axis < 3 && same; ++axis) {
                const auto model = games::SdlAxisValue(axes[axis]->value, axes[axis]->minimum,
                                                       axes[axis]->maximum);
                const Limits& limits = calibrations[round][axis];
                // Equality is exact, with no tolerance. The limits are compared too, so an
                // agreement reached under limits other than those just written does not count as a
                // match.
                same = model && *model == view.values[axis] && axes[axis]->minimum == limits.min &&
                       axes[axis]->maximum == limits.max;
                // Written as raw->SDL/model for each axis. The loop stops after the first axis
                // that differs, so that axis comes last in the printed line.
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
