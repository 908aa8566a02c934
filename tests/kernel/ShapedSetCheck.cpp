/*
 * Plugs in a virtual pedal set, has it shaped, and compares what different readers see with what
 * pedal_shaping works out. Reports go in through uhid, pass the shaper, and come back through an
 * SDL program in a child process; readers of the real set's own node are checked beside it. The
 * steps build on each other: the set must be plugged in and shaped before the games' view is read,
 * and one held probe stays open through every new calibration, the unplug and the replug. A step
 * that the later ones need returns early when its check fails.
 */
#include "ShapedSetCheck.h"
#include "GuestDevices.h"
#include "ProbeChannel.h"

#include "UdevSettle.h"
#include "UhidDevice.h"
#include "device/PedalShaping.h"
#include "device/dinput/ComObject.h"
#include "device/dinput/DirectInput.h"
#include "device/dinput/linux/EvdevControllers.h"
#include "device/dinput/linux/EvdevDirectInput.h"
#include "device/dinput/linux/EvdevSystem.h"
#include "device/linux/ShapedSet.h"
#include "device/linux/UinputPedalShaper.h"
#include "ui/GamesMath.h"
#include "ui/SdlListing.h"
#include "ui/platform/GamesSystemLinux.h"

#include <fcntl.h>
#include <linux/input.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The plugged set and the shaping target both carry this identity. The shaped set is looked up
// under the same vendor but with ShapedSet::kShapedProduct, so a probe asking for one product
// cannot take the other set for it.
constexpr std::uint16_t kVendor = 0x1DD2;
constexpr std::uint16_t kProduct = 0x22D0;
// SDL's Linux joystick code looks for this file and, when it is there, leaves udev aside and
// guesses from a device's capabilities.
const char* const kContainerMarker = "/run/host/container-manager";

// Looked at every 5 ms: the replug's figure is read from these waits.
bool WaitClosely(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    return WaitUntil(condition, timeout, 5ms);
}

// Four digits with leading zeros: 0x1DD2 gives "1dd2". With the terminator that is five of the
// eight bytes.
std::string hex(std::uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04x", value);
    return text;
}

// What SDL makes of a count of an axis that runs 0..65535 (its Linux driver's scaling onto
// -32768..32767, with no dead zones).
int sdlValueOf(std::int32_t count) {
    // 0 gives -32768, 32768 gives 0 and 65535 gives 32767, so each count has a value of its own
    // and comparing for equality loses nothing.
    return count - 32768;
}

// For the failure lines: {-32768, 0} gives "-32768 0", and an empty list, as from a probe that did
// not answer, gives an empty text.
std::string describe(const std::vector<int>& values) {
    std::string text;
    for (const int value : values)
        text += (text.empty() ? "" : " ") + std::to_string(value);
    return text;
}

// The /sdl_probe program holding a controller open: a game reading the shaped set.
class HeldProbe {
public:
    // Starts the program with its input and output on two pipes and reads its opening lines before
    // returning, so `found`, `axes` and `buttons` are settled once the object exists. When the
    // pipes cannot be made, `found` stays false and no process is started.
    HeldProbe(std::uint16_t vendor, std::uint16_t product) {
        int toProbe[2];
        int fromProbe[2];
        if (pipe(toProbe) != 0 || pipe(fromProbe) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            // The program keeps the copies on standard input and output. Its own copy of
            // toProbe[1], left open, would keep its input from ever ending, even after the parent
            // closes the channel.
            dup2(toProbe[0], STDIN_FILENO);
            dup2(fromProbe[1], STDOUT_FILENO);
            for (const int fd : {toProbe[0], toProbe[1], fromProbe[0], fromProbe[1]})
                close(fd);
            const std::string v = hex(vendor), p = hex(product);
            execl("/sdl_probe", "sdl_probe", v.c_str(), p.c_str(), "hold",
                  static_cast<char*>(nullptr));
            // Reached when execl fails. _exit leaves alone the stdio buffers copied from the
            // parent, which exit would print a second time.
            _exit(127);
        }
        // The parent gives up the child's ends: with fromProbe[1] still open here, a probe that
        // has ended would never show as end of file.
        close(toProbe[0]);
        close(fromProbe[1]);
        m_probe.Open(toProbe[1], fromProbe[0]);
        // "joysticks <n>", then "found ..." when the controller is listed.
        for (std::optional<std::string> line; (line = m_probe.ReadLine(20s));) {
            std::istringstream words(*line);
            std::string word;
            words >> word;
            if (word == "joysticks") {
                words >> joysticks;
            } else if (word == "found") {
                // Each number follows a label word, which is read into `label` and dropped. The
                // loop stops at this line because what the program writes next answers Read().
                found = true;
                std::string label;
                words >> label >> axes >> label >> buttons;
                break;
            } else {
                // Lines of another kind are passed on to the test's output and skipped, so a
                // message from SDL does not end the search for the controller.
                std::printf("# sdl_probe: %s\n", line->c_str());
            }
        }
    }
    // The pid from fork stays the program's own across execl, so it can be looked up among the
    // programs that hold a node; -1 when none was started.
    pid_t Pid() const { return m_pid; }
    ~HeldProbe() {
        // The channel is closed before the wait: a program still blocked on its input would not
        // end, and waitpid would not return.
        m_probe.Close();
        if (m_pid > 0)
            waitpid(m_pid, nullptr, 0);
    }
    // The object owns a child process and its pipes; a copy would close and wait for them a second
    // time.
    HeldProbe(const HeldProbe&) = delete;
    HeldProbe& operator=(const HeldProbe&) = delete;

    // Every axis as SDL holds it now; empty when the probe does not answer.
    std::vector<int> Read() {
        // Nothing is asked of a program that did not find its controller. The empty result then
        // differs from any expected list that has axes in it.
        std::vector<int> values;
        if (found)
            for (const long value : m_probe.Ask("read", 5s))
                values.push_back(static_cast<int>(value));
        return values;
    }
    // Reads until SDL holds `expected` (at most `timeout`); the last values read.
    std::vector<int> ReadUntil(const std::vector<int>& expected,
                               std::chrono::milliseconds timeout) {
        // The condition stores each reading as it compares, so a timeout hands back the last
        // values seen and the caller can print them.
        std::vector<int> values;
        WaitClosely([&] { return (values = Read()) == expected; }, timeout);
        return values;
    }

    // -1 means that no count came, which the check of the real set needs: "not found" says
    // something once the program has shown that it ran and counted joysticks.
    int joysticks = -1;
    bool found = false;
    int axes = 0;
    int buttons = 0;

private:
    pid_t m_pid = -1;
    ProbeChannel m_probe;
};

// A reader of the real set's node of its own: whether events reach it, and what EVIOCGABS (the
// device layer's way of reading the set) answers.
class RealReader {
public:
    // O_NONBLOCK lets the draining loop in EventCame end when the queue is empty, where a blocking
    // read would wait for the next event.
    explicit RealReader(const std::string& node)
        : m_fd(::open(node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {}
    ~RealReader() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    RealReader(const RealReader&) = delete;
    RealReader& operator=(const RealReader&) = delete;

    // To be checked before silence is taken as a result: poll ignores a negative descriptor, so
    // EventCame on a node that did not open also answers false.
    bool IsOpen() const { return m_fd >= 0; }
    // Whether an event came within `timeout`; drains what came.
    bool EventCame(std::chrono::milliseconds timeout) {
        // With a timeout of 0 ms this empties the queue without waiting, which the checks use to
        // drop older events before they send new ones.
        pollfd wait{m_fd, POLLIN, 0};
        if (::poll(&wait, 1, static_cast<int>(timeout.count())) <= 0)
            return false;
        input_event events[64];
        bool any = false;
        while (::read(m_fd, events, sizeof events) > 0)
            any = true;
        return any;
    }
    // EVIOCGABS asks for the axis's current value in the kernel and takes nothing from the event
    // queue, so it can be read whether or not events arrive. A failed call gives nothing, which
    // equals no number, and a wait on it goes on.
    std::optional<int> Value(unsigned code) const {
        input_absinfo info{};
        if (::ioctl(m_fd, EVIOCGABS(code), &info) < 0)
            return std::nullopt;
        return info.value;
    }

private:
    int m_fd;
};

// Looks the set up by its physical path, which stays the same over a replug while the node name
// may change. Nothing is returned as long as no listed controller has that path.
std::optional<std::string> pedalNode(EvdevSystem& system, const std::string& phys) {
    for (const EvdevController& controller : ScanGameControllers(system))
        if (controller.phys == phys)
            return controller.node;
    return std::nullopt;
}

// What SDL should hold for the shaped set's values.
std::vector<int> sdlValues(const pedal_shaping::Values& values) {
    // One entry for each axis in use, in order. The lists are compared whole, so a controller with
    // a different number of axes does not match either.
    std::vector<int> expected;
    for (std::size_t out = 0; out < values.Count(); ++out)
        expected.push_back(sdlValueOf(values.axes[out]));
    return expected;
}

struct Instances {
    std::vector<DIDEVICEINSTANCEW> list;
    // `self` is the pointer given to EnumDevices. The instance is copied because the devices are
    // created after the enumeration has ended.
    static BOOL CALLBACK Add(LPCDIDEVICEINSTANCEW instance, LPVOID self) {
        static_cast<Instances*>(self)->list.push_back(*instance);
        return DIENUM_CONTINUE;
    }
};

std::string narrowPath(const WCHAR* wide) {
    std::string text;
    // A node path such as /dev/input/event5 passes unchanged; a character outside ASCII becomes
    // '?', so it cannot turn into a plain letter that happens to match.
    for (; *wide != L'\0'; ++wide)
        text += *wide < 0x80 ? static_cast<char>(*wide) : '?';
    return text;
}

// The set at `node` as the program reads it: the DirectInput layer's device object, raw, one
// poll cycle; nothing when the layer does not list it or reads no state.
std::optional<DIJOYSTATE> layerReading(const std::string& node) {
    // A new DirectInput object for each call, so a reading owes nothing to a device object or
    // state from the call before.
    ComPtr<EvdevDirectInput> input(new EvdevDirectInput(LinuxEvdevSystem()));
    Instances listed;
    input->EnumDevices(DI8DEVCLASS_GAMECTRL, Instances::Add, &listed, DIEDFL_ATTACHEDONLY);
    for (const DIDEVICEINSTANCEW& instance : listed.list) {
        IDirectInputDevice8W* created = nullptr;
        if (FAILED(input->CreateDevice(instance.guidInstance, &created, nullptr)))
            continue;
        // Takes over the reference at once, so that each `continue` below, and the return,
        // releases the device.
        ComPtr<IDirectInputDevice8W> device(created);
        // The path property ties an instance to its event node; the header must carry the sizes of
        // both structures, as DirectInput asks.
        DIPROPGUIDANDPATH path{};
        path.diph = {sizeof(path), sizeof(DIPROPHEADER), 0, DIPH_DEVICE};
        if (FAILED(device->GetProperty(DIPROP_GUIDANDPATH, &path.diph)) ||
            narrowPath(path.wszPath) != node)
            continue;
        // The data format and cooperative level come before Acquire: DirectInput needs a format to
        // acquire and takes no new one while acquired. There is no window, hence background
        // access.
        device->SetDataFormat(&c_dfDIJoystick);
        device->SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND);
        // Raw mode gives the set's own counts, so a report of 4444 can be compared with 4444
        // whatever calibration the axis holds.
        DIPROPDWORD mode{};
        mode.diph = {sizeof(mode), sizeof(DIPROPHEADER), 0, DIPH_DEVICE};
        mode.dwData = DIPROPCALIBRATIONMODE_RAW;
        device->SetProperty(DIPROP_CALIBRATIONMODE, &mode.diph);
        device->Acquire();
        device->Poll();
        DIJOYSTATE state{};
        if (SUCCEEDED(device->GetDeviceState(sizeof(state), &state)))
            return state;
    }
    return std::nullopt;
}

// One report's counts, in the order in which Send takes them.
struct Position {
    std::uint16_t clutch, brake, throttle;
};

} // namespace

// Runs once for each way SDL can list devices; `tag` tells the two runs' lines apart. `check`
// hands its outcome back, which is what the early returns use.
void CheckShapedSet(const GuestCheck& check, bool udev) {
    const std::string tag = udev ? "shaped, udev: " : "shaped, container: ";
    if (!udev) {
        ::mkdir("/run", 0755);
        ::mkdir("/run/host", 0755);
        // The temporary stream closes at the end of this statement, so the file is there before
        // the first probe starts SDL.
        std::ofstream(kContainerMarker) << "kernel-test\n";
    }
    const auto system = LinuxEvdevSystem();
    const std::string phys = udev ? "usb-kernel-test/shaped-udev" : "usb-kernel-test/shaped";
    UhidDevice pedals({"Brenvik PX7 Pedals", phys, "PX7-KT-SHAPED", kVendor, kProduct});
    std::optional<std::string> node;
    if (!check(pedals.Plug(5s) &&
                   WaitClosely([&] { return (node = pedalNode(*system, phys)).has_value(); }, 5s),
               tag + "a pedal set plugged in"))
        return;
    // Lets udev finish with the new node before anything here opens it.
    if (udev)
        SettleUdev();

    UinputPedalShaper shaper;
    const auto unavailable = shaper.Unavailable();
    if (!check(!unavailable, tag + "/dev/uinput opens" + (unavailable ? ": " + *unavailable : "")))
        return;

    // Before shaping, a reader of the real set gets its events.
    RealReader reader(*node);
    // Sent after the reader has opened the node, since evdev queues events for those who hold it
    // open. This also shows that the reader works, without which the silence under the grab would
    // prove nothing.
    pedals.Send(100, 200, 300);
    check(reader.IsOpen() && reader.EventCame(1s),
          tag + "before shaping the real set's events reach a reader");

    // The serial number is the key under which ShapedNode and Stop find this set again. It stays
    // the same when the node changes.
    const pedal_shaping::Target target{"PX7-KT-SHAPED", *node, "Brenvik PX7 Pedals", kVendor,
                                       kProduct};
    const pedal_set::SetCalibration full{{{0, 32767, 65535}, {0, 32767, 65535}, {0, 32767, 65535}}};
    // Each triple is one pedal's two ends with the centre between them; the third runs downwards,
    // from 60000 to 4000. Rows two and three of `positions` lie exactly on the first ends and the
    // centres: 2000, 1000, 60000 and 9000, 20000, 30000.
    const pedal_set::SetCalibration narrow{
        {{2000, 9000, 50000}, {1000, 20000, 60000}, {60000, 30000, 4000}}};
    pedal_shaping::Settings linear;
    pedal_shaping::Settings curved;
    // Each pedal gets a different curve, so two axes exchanged on the way to SDL would show in the
    // values.
    curved.curves[pedal_set::kThrottleAxis] =
        response_curve::Of(response_curve::Preset::Progressive);
    curved.curves[pedal_set::kBrakeAxis] = response_curve::Of(response_curve::Preset::SCurve, true);
    curved.curves[pedal_set::kClutchAxis] = response_curve::Of(response_curve::Preset::Regressive);

    // Shape answers with the reason when it refuses and with nothing when it runs.
    const auto refused = shaper.Shape(target, full, linear);
    if (!check(!refused, tag + "the shaped set runs" + (refused ? ": " + *refused : "")))
        return;
    std::string shapedNode;
    const bool numbered = WaitClosely(
        [&] {
            // The name and the node are waited for together, since a name alone does not mean that
            // the node can be opened yet.
            shapedNode = shaper.ShapedNode(target.key);
            return !shapedNode.empty() && system->Exists(shapedNode);
        },
        5s);
    check(numbered, tag + "the shaped set has an event node (" + shapedNode + ")");
    if (udev) {
        SettleUdev();
        struct stat status {};
        const bool stated = ::stat(shapedNode.c_str(), &status) == 0;
        // udev keeps its record of a character device under its numbers: a node with major 13 and
        // minor 70 has /run/udev/data/c13:70. When stat fails, `stated` keeps the path from being
        // read.
        const std::string path = "/run/udev/data/c" + std::to_string(major(status.st_rdev)) + ":" +
                                 std::to_string(minor(status.st_rdev));
        // udev may take the node's event after settling started: its record, once written.
        std::optional<std::string> record;
        const bool marked =
            stated && WaitClosely(
                          [&] {
                              record = system->ReadTextFile(path);
                              return record &&
                                     record->find("E:ID_INPUT_JOYSTICK=1") != std::string::npos;
                          },
                          5s);
        if (!marked)
            std::printf("# %s: %s\n", path.c_str(), record ? record->c_str() : "no record");
        check(marked, tag + "udev's input_id marks the shaped set a joystick");
    }

    // A game's view: listed as a joystick with three axes and a button, at rest.
    {
        // In a block of its own, so that this probe has ended before the checks that follow.
        HeldProbe listing(kVendor, ShapedSet::kShapedProduct);
        check(listing.found && listing.axes == 3 && listing.buttons == 2,
              tag + "SDL lists the shaped set with 3 axes and 2 buttons (" +
                  std::to_string(listing.joysticks) + " joysticks; " +
                  std::to_string(listing.axes) + " axes, " + std::to_string(listing.buttons) +
                  " buttons)");
    }
    if (!udev) {
        HeldProbe real(kVendor, kProduct);
        // A count of at least one shows that the program ran and SDL listed something; `found`
        // alone would also be false if the probe had not started.
        check(real.joysticks >= 1 && !real.found,
              tag + "SDL's guess leaves the real set out (no buttons: not a joystick)");
    }

    // The grab: no events reach another reader of the real set, while the kernel's state, which
    // the device layer reads, follows the set.
    reader.EventCame(0ms);
    // The drain just before takes what was queued before the grab, which would otherwise pass for
    // new events. The counts differ from the earlier 100, 200, 300 because the kernel reports no
    // event for an unchanged axis.
    pedals.Send(1111, 2222, 3333);
    const bool quiet = !reader.EventCame(300ms);
    check(quiet, tag + "under the grab no events reach another reader of the real set");
    check(WaitClosely(
              [&] {
                  return reader.Value(pedal_set::kAxes[0].kernelCode) == 1111 &&
                         reader.Value(pedal_set::kAxes[2].kernelCode) == 3333;
              },
              1s),
          tag + "under the grab EVIOCGABS still reads the real set's values");
    std::optional<DIJOYSTATE> layerRead;
    const bool layerFollows = WaitClosely(
        [&] {
            // Sent on each look with the same counts, so an early and a late look have the same
            // values to find.
            pedals.Send(4444, 5555, 6666);
            layerRead = layerReading(*node);
            return layerRead && layerRead->lRx == 4444 && layerRead->lRy == 5555 &&
                   layerRead->lRz == 6666;
        },
        2s);
    check(layerFollows,
          tag + "under the grab the DirectInput layer reads the set's moves (" +
              (layerRead ? std::to_string(layerRead->lRx) + " " + std::to_string(layerRead->lRy) +
                               " " + std::to_string(layerRead->lRz)
                         : std::string("no state")) +
              ")");

    // SDL's values equal the shaped values for a table of positions under two calibrations and
    // two sets of curves, all read by one game holding the shaped set open: each new
    // calibration and curve reaches it without reopening.
    const Position positions[] = {{0, 0, 0},
                                  {2000, 1000, 60000},
                                  {9000, 20000, 30000},
                                  {30000, 45000, 10000},
                                  {65535, 65535, 65535},
                                  {12345, 54321, 33333}};
    HeldProbe game(kVendor, ShapedSet::kShapedProduct);
    if (!check(game.found, tag + "a game holds the shaped set open"))
        return;

    // The Games tab's reader on the kernel's own answers: SDL's guess from the capabilities the
    // kernel reports leaves the real set out and lists the shaped one, as SDL itself does in a
    // container; the game is named as holding the shaped set, not the real one.
    {
        // Works on this process's id and the system's clock ticks per second.
        const auto games =
            CreateEvdevGamesSystem(system, static_cast<int>(getpid()), sysconf(_SC_CLK_TCK));
        const games::SystemFacts realFacts = games->ReadFacts(*node, shapedNode);
        const auto& shapedFacts = realFacts.shaped;
        // Capabilities that could not be read make this false, so a missing answer does not pass
        // for a set left out.
        const bool realLeftOut =
            realFacts.capabilities && !games::GuessListsAsController(*realFacts.capabilities);
        const bool shapedListed = shapedFacts && shapedFacts->capabilities &&
                                  games::GuessListsAsController(*shapedFacts->capabilities);
        check(realLeftOut && shapedListed,
              tag + "the Games tab's guess from the kernel's capabilities leaves the real set out "
                    "and lists the shaped set");
        const auto holds = [&](const std::vector<games::OpenProgram>& programs) {
            return std::any_of(programs.begin(), programs.end(),
                               [&](const games::OpenProgram& p) { return p.pid == game.Pid(); });
        };
        // Both halves are needed: a list that named the game for every node would satisfy the
        // first alone.
        check(shapedFacts && holds(shapedFacts->programs) && !holds(realFacts.programs),
              tag + "the Games tab names the game as holding the shaped set, not the real set");
    }
    // Two calibrations, two settings and six positions make 24 cases.
    int matched = 0;
    int cases = 0;
    for (const auto* calibration : {&full, &narrow})
        for (const auto* settings : {&linear, &curved}) {
            shaper.Shape(target, *calibration, *settings);
            for (const Position& position : positions) {
                ++cases;
                pedals.Send(position.clutch, position.brake, position.throttle);
                // The expected values come from pedal_shaping::Shape itself, so the table tests
                // the way through the kernel and SDL against that function, not the curves'
                // arithmetic.
                const auto expected = sdlValues(pedal_shaping::Shape(
                    {position.clutch, position.brake, position.throttle}, *calibration, *settings));
                // Waits for the values, since a report takes time to pass through the shaper and
                // SDL; a case fails after a second without a match.
                const auto seen = game.ReadUntil(expected, 1s);
                if (seen == expected)
                    ++matched;
                else
                    std::printf("# at %u %u %u: SDL %s, expected %s\n", position.clutch,
                                position.brake, position.throttle, describe(seen).c_str(),
                                describe(expected).c_str());
            }
        }
    check(matched == cases,
          tag + "SDL reads the shaped values at " + std::to_string(matched) + " of " +
              std::to_string(cases) +
              " positions under 2 calibrations and 2 curve sets, without reopening");

    // Unplugged, the shaped set stays, at rest; replugged and given its new node, it follows
    // again within a second.
    check(pedals.Unplug(), tag + "the real set unplugged");
    // Worked out from `curved` because the loops above end on it. Another order of settings there
    // needs the same change here.
    const auto rest = sdlValues(pedal_shaping::AtRest(curved));
    check(game.ReadUntil(rest, 2s) == rest,
          tag + "the shaped set stays, at rest, while the real set is out");
    if (!check(pedals.Plug(5s) &&
                   WaitClosely([&] { return (node = pedalNode(*system, phys)).has_value(); }, 5s),
               tag + "the real set plugged in again"))
        return;
    // Taken once the new node is known, so the figure covers the shaper's taking of the node and
    // the first matching read, not the plugging in.
    const auto replugged = Clock::now();
    pedal_shaping::Target again = target;
    // The key is kept and the node is new: that is how the shaper is told that the same set has
    // come back elsewhere.
    again.node = *node;
    const auto refusedAgain = shaper.Shape(again, narrow, curved);
    check(!refusedAgain,
          tag + "the shaped set takes the new node" + (refusedAgain ? ": " + *refusedAgain : ""));
    const auto expected = sdlValues(pedal_shaping::Shape({30000, 45000, 10000}, narrow, curved));
    std::vector<int> seen;
    const bool followed = WaitClosely(
        [&] {
            // Sent anew on each look, so the result does not hang on a single report arriving
            // after the shaper has begun to read the new node.
            pedals.Send(30000, 45000, 10000);
            return (seen = game.Read()) == expected;
        },
        1s);
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - replugged);
    check(followed, tag + "after the replug the shaped set follows within a second (" +
                        std::to_string(took.count()) + " ms)");

    // The combined axis is a fourth: another virtual set, centred at rest.
    pedal_shaping::Settings combined = curved;
    // The curves stay as they were, so the added axis is the one change in the settings.
    combined.combined = true;
    const auto refusedCombined = shaper.Shape(again, narrow, combined);
    check(!refusedCombined, tag + "the shaped set with the combined axis runs" +
                                (refusedCombined ? ": " + *refusedCombined : ""));
    const bool renumbered = WaitClosely(
        [&] {
            shapedNode = shaper.ShapedNode(target.key);
            return !shapedNode.empty() && system->Exists(shapedNode);
        },
        5s);
    if (udev)
        SettleUdev();
    // A second program, because a uinput device's axes are settled when it is created: `game`
    // opened the set with three and cannot be shown a fourth.
    HeldProbe withCombined(kVendor, ShapedSet::kShapedProduct);
    check(renumbered && withCombined.found && withCombined.axes == 4 && withCombined.buttons == 2,
          tag + "SDL lists the shaped set with the combined axis: 4 axes, 2 buttons (" +
              std::to_string(withCombined.axes) + " axes)");
    int combinedMatched = 0;
    for (const Position& position : positions) {
        pedals.Send(position.clutch, position.brake, position.throttle);
        const auto wanted = sdlValues(pedal_shaping::Shape(
            {position.clutch, position.brake, position.throttle}, narrow, combined));
        // All four axes are compared, so the three pedals must still be right beside the combined
        // one.
        const auto read = withCombined.ReadUntil(wanted, 1s);
        if (read == wanted)
            ++combinedMatched;
        else
            std::printf("# combined at %u %u %u: SDL %s, expected %s\n", position.clutch,
                        position.brake, position.throttle, describe(read).c_str(),
                        describe(wanted).c_str());
    }
    check(combinedMatched == static_cast<int>(std::size(positions)),
          tag + "SDL reads the combined axis's values at " + std::to_string(combinedMatched) +
              " of " + std::to_string(std::size(positions)) + " positions");

    // Stopped, the grab ends: the real set's events reach readers again.
    shaper.Stop(target.key);
    // The node is opened anew, since `reader` holds the node from before the replug. Opening after
    // Stop also means that what it receives was sent without the grab.
    RealReader after(*node);
    after.EventCame(0ms);
    // Different from the last row of `positions`, 12345, 54321, 33333: the same counts again would
    // raise no events, and the check would fail without a grab.
    pedals.Send(500, 600, 700);
    check(after.EventCame(1s), tag + "stopped, the real set's events reach readers again");
    check(WaitClosely([&] { return !system->Exists(shapedNode); }, 1s),
          tag + "stopped, the shaped set's node is gone");
    pedals.Unplug();
    // Taken away so that SDL programs started later in this guest do not believe they run in a
    // container.
    if (!udev)
        ::unlink(kContainerMarker);
}
