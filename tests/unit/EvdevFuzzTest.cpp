// The evdev device source over the fake kernel, driven at random the way a desk full of pedal
// sets goes: two or three sets of one model (one serial number, each its own, or none; on ports
// of their own or with no usable path), unplugged and plugged in again one by one or a hub at a
// time in any order, node names passing from set to set, write access lost and regained, the
// kernel refusing writes, udev slow or never done, udev handling a change of a set (its rules
// setting the model's kept calibration again), a remapper's virtual pads that cannot be told
// apart coming and going and enumerated as the device thread does, while each set's device
// object writes calibrations and the device thread polls the chosen one. After every step:
//   - a write that reported success is on the set whose object wrote it, and nothing reported
//     success that the kernel refused;
//   - every plugged set holds, per axis, the kernel's defaults, the kept calibration udev gives
//     it, or the last calibration its own object wrote: never another set's, never an older one;
//   - a set the program wrote to and can tell from the others holds its own last calibration
//     within a rescan interval of being back and writable (udev done, or waited for 5 s from the
//     plug), and at once after udev's change of it, and its object's writes reach it again by
//     then: no set becomes unfindable;
//   - the controller list keeps no more entries than the controllers plugged in and the sets
//     that have device objects.
//
// Reproducible: BRENVIK_FUZZ_SEED picks the seed (a fixed one by default), BRENVIK_FUZZ_STEPS
// how many steps are taken from it, BRENVIK_FUZZ_SEEDS how many seeds in a row (each its own
// BRENVIK_FUZZ_STEPS): a long run is BRENVIK_FUZZ_STEPS=1000000 BRENVIK_FUZZ_SEEDS=20. A
// failure prints the seed of its run and the shortest list of steps found that still fails.
#include "EvdevFuzzSteps.h"
#include "FakeEvdevSystem.h"
#include "device/dinput/DeviceNodeChanges.h"
#include "device/dinput/linux/DeviceLayerLog.h"
#include "device/dinput/linux/EvdevControllers.h"
#include "device/dinput/linux/EvdevDevice.h"
#include "device/dinput/linux/EvdevDirectInput.h"
#include "support/ShrinkFailingList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace evdev_fuzz;

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::uint64_t kDefaultSeed = 20261216;
#ifdef BRENVIK_SANITIZED_BUILD
constexpr long kDefaultSteps = 10000;
#else
constexpr long kDefaultSteps = 100000;
#endif
constexpr long kStepsPerRun = 2000;
// Seeds of a long run lie this far apart, so that their runs never share a seed.
constexpr std::uint64_t kSeedSpacing = 1000003;
constexpr auto kShrinkBudget = 20s;
// The device thread's poll interval: the only way time passes here, so the layer gets its turn
// at least this often.
constexpr auto kCycle = 30ms;
// How late a set written to may be given its calibration back: the list's look comes within a
// rescan interval and a cycle of the set being back, the write within a cycle of the set being
// ready; a refused give-back is tried again a rescan interval later.
constexpr auto kGiveBackDeadline = EvdevControllerList::kRescanInterval + 4 * kCycle;

constexpr std::array<unsigned, 3> kAxisCodes{0x03, 0x04, 0x05};
constexpr std::array<DWORD, 3> kAxisObjects{0x302, 0x402, 0x502};
constexpr DWORD kPedalSetVidPid = 0x22D01DD2;
// A remapper's virtual pads: no serial number, no physical path, so no two can be told apart.
constexpr std::size_t kPads = 3;

long EnvironmentNumber(const char* name, long fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::strtol(text, nullptr, 10) : fallback;
}

struct Limits {
    std::int32_t minimum, maximum;
    bool operator==(const Limits& other) const {
        return minimum == other.minimum && maximum == other.maximum;
    }
};

// The calibration kept for the model, which udev's rules set at every plug and change.
constexpr std::array<Limits, 3> kKept{{{500, 60000}, {1000, 60000}, {514, 65021}}};

FakeController VirtualPad() {
    FakeController pad;
    pad.vendor = 0x045E;
    pad.product = 0x028E;
    pad.name = "Remapper Virtual Pad";
    pad.abs = {0x00, 0x01, 0x03, 0x04};
    pad.keys = {0x130};
    return pad;
}

// One physical pedal set on the desk.
struct PhysicalSet {
    FakeController controller;
    std::optional<std::string> event; // its node while plugged in
    Clock::time_point pluggedAt{};
    std::optional<Clock::time_point> udevDoneAt;
    bool writable = true;
    int refusal = 0; // -errno the kernel answers its writes with
    Clock::time_point writableSince{};
    std::array<std::optional<Limits>, 3> last; // the last calibration its object wrote
};

struct Outcome {
    long failedAt = -1;
    std::string why;
};

class FuzzRun {
public:
    explicit FuzzRun(const Scenario& scenario) : m_scenario(scenario) {
        SetDeviceLayerLog([](const std::string&) {});
        m_system->SetUdevRunning(scenario.udev);
        for (int index = 0; index < scenario.sets; ++index) {
            PhysicalSet set;
            if (scenario.serials == Scenario::Serials::Same)
                set.controller.serial = "PX7-0001";
            else if (scenario.serials == Scenario::Serials::Own)
                set.controller.serial = "PX7-000" + std::to_string(index + 1);
            if (scenario.ports)
                set.controller.phys = "usb-0000:00:14.0-2." + std::to_string(index + 1) + "/input0";
            m_sets.push_back(set);
        }
        // Every set is plugged in when the program starts.
        for (std::size_t index = 0; index < m_sets.size(); ++index) {
            plug(index);
            if (scenario.udev)
                udevDone(index);
        }
        m_input = ComPtr<EvdevDirectInput>(new EvdevDirectInput(m_system));
        m_input->EnumDevices(DI8DEVCLASS_GAMECTRL, &FuzzRun::Listed, this, DIEDFL_ATTACHEDONLY);
    }
    ~FuzzRun() { SetDeviceLayerLog({}); }

    Outcome Run(long count) {
        if (m_objects.size() != m_sets.size())
            return {0, "enumeration found " + std::to_string(m_objects.size()) + " sets"};
        for (const Object& object : m_objects)
            m_seen.push_back(object.instance);
        for (long index = 0; index < count; ++index) {
            const std::string why = take(m_scenario.steps[static_cast<std::size_t>(index)]);
            if (!why.empty())
                return {index, why};
            const std::string broken = check();
            if (!broken.empty())
                return {index, broken};
        }
        return {};
    }

private:
    struct Object {
        ComPtr<IDirectInputDevice8W> device;
        GUID instance;
        std::size_t set; // the physical set it was made for
        std::array<DWORD, 3> modes{};
    };

    static BOOL CALLBACK Listed(LPCDIDEVICEINSTANCEW instance, LPVOID self) {
        auto* run = static_cast<FuzzRun*>(self);
        IDirectInputDevice8W* created = nullptr;
        if (FAILED(run->m_input->CreateDevice(instance->guidInstance, &created, nullptr)))
            return DIENUM_CONTINUE;
        ComPtr<IDirectInputDevice8W> device(created);
        DIPROPGUIDANDPATH path{};
        path.diph = {sizeof(path), sizeof(DIPROPHEADER), 0, DIPH_DEVICE};
        if (FAILED(device->GetProperty(DIPROP_GUIDANDPATH, &path.diph)))
            return DIENUM_CONTINUE;
        std::string node;
        for (const WCHAR* c = path.wszPath; *c != 0; ++c)
            node += static_cast<char>(*c);
        for (std::size_t index = 0; index < run->m_sets.size(); ++index)
            if (run->m_sets[index].event && "/dev/input/" + *run->m_sets[index].event == node) {
                device->SetDataFormat(&c_dfDIJoystick);
                device->SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND);
                run->m_objects.push_back({std::move(device), instance->guidInstance, index, {}});
                break;
            }
        return DIENUM_CONTINUE;
    }

    Clock::time_point now() { return m_system->Now(); }

    std::vector<std::size_t> setsWhere(bool plugged) const {
        std::vector<std::size_t> found;
        for (std::size_t index = 0; index < m_sets.size(); ++index)
            if (m_sets[index].event.has_value() == plugged)
                found.push_back(index);
        return found;
    }

    void plug(std::size_t index) {
        PhysicalSet& set = m_sets[index];
        set.event = m_system->Plug(set.controller);
        set.pluggedAt = now();
        set.udevDoneAt.reset();
        FakeEvdevSystem::Node& node = m_system->NodeOf(*set.event);
        node.writable = set.writable;
        node.setAbsError = set.refusal;
    }

    void unplug(std::size_t index) {
        PhysicalSet& set = m_sets[index];
        if (!set.event)
            return;
        m_system->Unplug(*set.event);
        set.event.reset();
    }

    // What udev's rules set on a set's node: the kept calibration, where there is one.
    void applyRules(const PhysicalSet& set) {
        if (!m_scenario.kept)
            return;
        FakeEvdevSystem::Node& node = m_system->NodeOf(*set.event);
        for (std::size_t axis = 0; axis < 3; ++axis) {
            AbsInfo& held = node.axes.at(kAxisCodes[axis]);
            held.minimum = kKept[axis].minimum;
            held.maximum = kKept[axis].maximum;
            held.fuzz = 0;
            held.flat = 0;
        }
    }

    void udevDone(std::size_t index) {
        PhysicalSet& set = m_sets[index];
        if (!set.event || set.udevDoneAt)
            return;
        applyRules(set);
        m_system->UdevDone(*set.event);
        set.udevDoneAt = now();
    }

    // One cycle of the device thread's loop on the chosen set.
    void cycle() {
        m_system->Advance(kCycle);
        IDirectInputDevice8W& device = *m_objects[m_chosen].device.Get();
        if (FAILED(device.Poll())) {
            const HRESULT acquired = device.Acquire();
            if (acquired == DIERR_OTHERAPPHASPRIO || acquired == DIERR_INVALIDPARAM)
                return;
        }
        DIJOYSTATE state{};
        device.GetDeviceState(sizeof(state), &state);
    }

    std::string take(const Step& step) {
        switch (step.kind) {
        case Kind::Cycle:
            cycle();
            return {};
        case Kind::Idle:
            for (unsigned i = 0; i < 1 + step.a % 40; ++i)
                cycle();
            return {};
        case Kind::Write:
            return write(step);
        case Kind::Read:
            return read(step);
        case Kind::Choose:
            m_chosen = step.a % m_objects.size();
            return {};
        case Kind::Unplug: {
            const auto plugged = setsWhere(true);
            if (!plugged.empty())
                unplug(plugged[step.a % plugged.size()]);
            return {};
        }
        case Kind::Plug: {
            const auto unplugged = setsWhere(false);
            if (!unplugged.empty())
                plug(unplugged[step.a % unplugged.size()]);
            return {};
        }
        case Kind::HubPull:
            for (const std::size_t index : setsWhere(true))
                unplug(index);
            return {};
        case Kind::HubBack: {
            auto unplugged = setsWhere(false);
            std::mt19937_64 order(step.a);
            std::shuffle(unplugged.begin(), unplugged.end(), order);
            for (const std::size_t index : unplugged)
                plug(index);
            return {};
        }
        case Kind::UdevDone: {
            const auto plugged = setsWhere(true);
            if (m_scenario.udev && !plugged.empty())
                udevDone(plugged[step.a % plugged.size()]);
            return {};
        }
        case Kind::Access: {
            PhysicalSet& set = m_sets[step.a % m_sets.size()];
            set.writable = !set.writable;
            if (set.writable)
                set.writableSince = now();
            if (set.event)
                m_system->NodeOf(*set.event).writable = set.writable;
            return {};
        }
        case Kind::Refuse: {
            static const int refusals[] = {-EINVAL, -EIO, -EAGAIN, -EBUSY};
            PhysicalSet& set = m_sets[step.a % m_sets.size()];
            set.refusal = set.refusal != 0 ? 0 : refusals[step.b % 4];
            if (set.refusal == 0)
                set.writableSince = now();
            if (set.event)
                m_system->NodeOf(*set.event).setAbsError = set.refusal;
            return {};
        }
        case Kind::Change: {
            const auto plugged = setsWhere(true);
            if (!m_scenario.udev || plugged.empty())
                return {};
            // udev handles its events in order: the plug's first.
            const std::size_t index = plugged[step.a % plugged.size()];
            udevDone(index);
            applyRules(m_sets[index]);
            const std::string event = *m_sets[index].event;
            AnnounceDeviceNodeChanged(m_system->ResolvePath("/sys/class/input/" + event).value());
            return {};
        }
        case Kind::PadIn:
            for (std::optional<std::string>& pad : m_pads)
                if (!pad) {
                    pad = m_system->Plug(VirtualPad());
                    break;
                }
            return {};
        case Kind::PadOut: {
            std::vector<std::size_t> plugged;
            for (std::size_t pad = 0; pad < kPads; ++pad)
                if (m_pads[pad])
                    plugged.push_back(pad);
            if (!plugged.empty()) {
                std::optional<std::string>& pad = m_pads[plugged[step.a % plugged.size()]];
                m_system->Unplug(*pad);
                pad.reset();
            }
            return {};
        }
        case Kind::Enumerate:
            enumerate();
            m_enumerated = true;
            return {};
        case Kind::UnplugMidCall:
            m_armed = true;
            m_system->AfterNextOpen([this] {
                m_armed = false;
                const std::string& path = m_system->Opens().back().path;
                for (std::size_t index = 0; index < m_sets.size(); ++index)
                    if (m_sets[index].event && "/dev/input/" + *m_sets[index].event == path)
                        unplug(index);
            });
            return {};
        }
        return {};
    }

    // What the device thread does on word of a device coming or going: a device object for
    // every controller listed for the first time, kept for a pedal set (its page), let go of
    // for anything else.
    void enumerate() {
        std::vector<DIDEVICEINSTANCEW> listed;
        m_input->EnumDevices(
            DI8DEVCLASS_GAMECTRL,
            [](LPCDIDEVICEINSTANCEW instance, LPVOID found) -> BOOL {
                static_cast<std::vector<DIDEVICEINSTANCEW>*>(found)->push_back(*instance);
                return DIENUM_CONTINUE;
            },
            &listed, DIEDFL_ATTACHEDONLY);
        for (const DIDEVICEINSTANCEW& instance : listed) {
            if (std::find(m_seen.begin(), m_seen.end(), instance.guidInstance) != m_seen.end())
                continue;
            m_seen.push_back(instance.guidInstance);
            IDirectInputDevice8W* created = nullptr;
            if (FAILED(m_input->CreateDevice(instance.guidInstance, &created, nullptr)))
                continue;
            ComPtr<IDirectInputDevice8W> device(created);
            DIPROPDWORD vidPid{};
            vidPid.diph = {sizeof(vidPid), sizeof(DIPROPHEADER), 0, DIPH_DEVICE};
            if (SUCCEEDED(created->GetProperty(DIPROP_VIDPID, &vidPid.diph)) &&
                vidPid.dwData == kPedalSetVidPid)
                m_pages.push_back(std::move(device));
        }
    }

    std::string write(const Step& step) {
        Object& object = m_objects[step.a % m_objects.size()];
        const std::size_t axis = step.b % 3;
        DIPROPCAL calibration{};
        calibration.diph = {sizeof(DIPROPCAL), sizeof(DIPROPHEADER), kAxisObjects[axis], DIPH_BYID};
        calibration.lMin = static_cast<LONG>(step.c % 65536);
        // Now and then an empty range, which must be refused.
        calibration.lMax = step.d % 16 == 0 ? calibration.lMin : static_cast<LONG>(step.d % 65536);
        calibration.lCenter = calibration.lMin / 2 + calibration.lMax / 2;
        const bool armed = m_armed;
        const HRESULT result = object.device->SetProperty(DIPROP_CALIBRATION, &calibration.diph);
        // Whatever the write opened may have been unplugged under it.
        m_system->AfterNextOpen(nullptr);
        m_armed = false;
        PhysicalSet& set = m_sets[object.set];
        const std::string what = "a write of " + std::to_string(calibration.lMin) + ".." +
                                 std::to_string(calibration.lMax) + " to axis " +
                                 std::to_string(axis) + " from set " + std::to_string(object.set) +
                                 "'s object";
        if (FAILED(result)) {
            const auto due = giveBackDue(set);
            if (distinguishable() && !armed && calibration.lMin != calibration.lMax && due &&
                now() >= *due)
                return what + " failed (" + std::to_string(result) +
                       ") although the set is back, ready and writable";
            return {};
        }
        if (calibration.lMin == calibration.lMax)
            return what + " reported success for an empty range";
        if (!set.event)
            return what + " reported success while the set is unplugged";
        const FakeEvdevSystem::Node& node = m_system->NodeOf(*set.event);
        if (!set.writable || set.refusal != 0)
            return what + " reported success although the kernel refused it";
        const AbsInfo& held = node.axes.at(kAxisCodes[axis]);
        if (held.minimum != calibration.lMin || held.maximum != calibration.lMax || held.fuzz != 0)
            return what + " reported success, but the set holds " + std::to_string(held.minimum) +
                   ".." + std::to_string(held.maximum);
        set.last[axis] = Limits{calibration.lMin, calibration.lMax};
        return {};
    }

    std::string read(const Step& step) {
        Object& object = m_objects[step.a % m_objects.size()];
        const std::size_t axis = step.b % 3;
        DIPROPCAL calibration{};
        calibration.diph = {sizeof(DIPROPCAL), sizeof(DIPROPHEADER), kAxisObjects[axis], DIPH_BYID};
        const HRESULT result = object.device->GetProperty(DIPROP_CALIBRATION, &calibration.diph);
        m_system->AfterNextOpen(nullptr);
        m_armed = false;
        if (FAILED(result))
            return {};
        const PhysicalSet& set = m_sets[object.set];
        if (!set.event)
            return "set " + std::to_string(object.set) +
                   "'s object read a calibration while it "
                   "is unplugged";
        const AbsInfo& held = m_system->NodeOf(*set.event).axes.at(kAxisCodes[axis]);
        if (held.minimum != calibration.lMin || held.maximum != calibration.lMax)
            return "set " + std::to_string(object.set) + "'s object read " +
                   std::to_string(calibration.lMin) + ".." + std::to_string(calibration.lMax) +
                   " on axis " + std::to_string(axis) + ", the set holds " +
                   std::to_string(held.minimum) + ".." + std::to_string(held.maximum);
        return {};
    }

    // Whether the program can tell this set from the others when it comes back.
    bool distinguishable() const {
        return m_scenario.ports || m_scenario.serials == Scenario::Serials::Own;
    }

    // When the set, back and writable, must hold its calibration again; nothing while it
    // cannot.
    std::optional<Clock::time_point> giveBackDue(const PhysicalSet& set) const {
        if (!set.event || !set.writable || set.refusal != 0)
            return std::nullopt;
        // Seen within a rescan interval of the plug; opened once udev is done, or after the
        // patience counted from that look.
        Clock::time_point ready = set.pluggedAt;
        if (m_scenario.udev)
            ready = set.udevDoneAt ? std::max(*set.udevDoneAt, set.pluggedAt)
                                   : set.pluggedAt + EvdevControllerList::kUdevPatience;
        return std::max({set.pluggedAt + kGiveBackDeadline, ready + 2 * kCycle,
                         set.writableSince + kGiveBackDeadline});
    }

    std::string check() {
        for (std::size_t index = 0; index < m_sets.size(); ++index) {
            const PhysicalSet& set = m_sets[index];
            if (!set.event)
                continue;
            const FakeEvdevSystem::Node& node = m_system->NodeOf(*set.event);
            const auto due = giveBackDue(set);
            const bool late = distinguishable() && due && now() >= *due;
            for (std::size_t axis = 0; axis < 3; ++axis) {
                const AbsInfo& held = node.axes.at(kAxisCodes[axis]);
                const bool defaults = held.minimum == 0 && held.maximum == 65535 &&
                                      held.fuzz == 255 && held.flat == 4095;
                const bool own = set.last[axis] && held.minimum == set.last[axis]->minimum &&
                                 held.maximum == set.last[axis]->maximum && held.fuzz == 0 &&
                                 held.flat == 0;
                const bool kept = m_scenario.kept && held.minimum == kKept[axis].minimum &&
                                  held.maximum == kKept[axis].maximum && held.fuzz == 0 &&
                                  held.flat == 0;
                const std::string where =
                    "set " + std::to_string(index) + " (" + *set.event + ") axis " +
                    std::to_string(axis) + " holds " + std::to_string(held.minimum) + ".." +
                    std::to_string(held.maximum) + " fuzz " + std::to_string(held.fuzz);
                if (!defaults && !own && !kept)
                    return where + ": neither the kernel's defaults, the kept calibration nor "
                                   "its own last calibration";
                if (late && set.last[axis] && !own)
                    return where + ": not given back its own calibration in time";
            }
        }
        // Right after an enumeration (which the device thread makes on every word of a device
        // coming or going): entries for what is plugged in, and for the sets that have device
        // objects.
        if (!m_enumerated)
            return {};
        m_enumerated = false;
        const std::size_t plugged =
            setsWhere(true).size() +
            static_cast<std::size_t>(std::count_if(
                m_pads.begin(), m_pads.end(), [](const auto& pad) { return pad.has_value(); }));
        const std::size_t entries = m_input->Controllers()->Entries();
        if (entries > plugged + m_objects.size() + m_pages.size())
            return "the list keeps " + std::to_string(entries) + " entries for " +
                   std::to_string(plugged) + " controllers plugged in and " +
                   std::to_string(m_objects.size() + m_pages.size()) + " device objects";
        return {};
    }

    const Scenario& m_scenario;
    std::shared_ptr<FakeEvdevSystem> m_system = std::make_shared<FakeEvdevSystem>();
    ComPtr<EvdevDirectInput> m_input;
    std::vector<PhysicalSet> m_sets;
    std::vector<Object> m_objects;
    std::vector<ComPtr<IDirectInputDevice8W>> m_pages;    // sets listed again as new ones
    std::vector<GUID> m_seen;                             // instances the "thread" has looked at
    std::array<std::optional<std::string>, kPads> m_pads; // their nodes while plugged in
    bool m_enumerated = false;                            // the last step enumerated
    std::size_t m_chosen = 0;
    bool m_armed = false; // the next node opened is unplugged right after
};

// The shortest list found that still fails: chunks of the failing prefix are left out in turn
// while it keeps failing, within a time budget.
std::vector<Step> Shrink(const Scenario& scenario, long failedAt) {
    std::vector<Step> steps(scenario.steps.begin(), scenario.steps.begin() + failedAt + 1);
    const auto deadline = std::chrono::steady_clock::now() + kShrinkBudget;
    const auto fails = [&scenario](const std::vector<Step>& candidate) {
        Scenario trial = scenario;
        trial.steps = candidate;
        return FuzzRun(trial).Run(static_cast<long>(candidate.size())).failedAt >= 0;
    };
    return ShrinkFailingList(std::move(steps), fails, deadline);
}

// The runs from one seed: `total` steps, in runs of kStepsPerRun from seed, seed + 1, ...
void RunFromSeed(std::uint64_t seed, long total) {
    long done = 0;
    for (std::uint64_t run = 0; done < total; ++run) {
        const long count = std::min(kStepsPerRun, total - done);
        const Scenario scenario = MakeScenario(seed + run, count);
        const Outcome outcome = FuzzRun(scenario).Run(count);
        if (outcome.failedAt >= 0) {
            std::ostringstream report;
            report << "run seed " << scenario.seed << " (" << Describe(scenario)
                   << "): " << outcome.why << " after step " << outcome.failedAt
                   << " (replay: BRENVIK_FUZZ_SEED=" << scenario.seed
                   << " BRENVIK_FUZZ_STEPS=" << count << "). Shortest failing list:\n";
            for (const Step& step : Shrink(scenario, outcome.failedAt))
                report << "  " << Describe(step) << "\n";
            FAIL() << report.str();
        }
        done += count;
    }
    std::printf("evdev fuzz: %ld steps from seed %" PRIu64 "\n", done, seed);
}

TEST(EvdevFuzz, EachSetHoldsOnlyItsOwnCalibrationAndGetsItBack) {
    const auto seed = static_cast<std::uint64_t>(
        EnvironmentNumber("BRENVIK_FUZZ_SEED", static_cast<long>(kDefaultSeed)));
    const long steps = EnvironmentNumber("BRENVIK_FUZZ_STEPS", kDefaultSteps);
    const long seeds = EnvironmentNumber("BRENVIK_FUZZ_SEEDS", 1);
    for (long index = 0; index < seeds && !::testing::Test::HasFailure(); ++index)
        RunFromSeed(seed + static_cast<std::uint64_t>(index) * kSeedSpacing, steps);
}

} // namespace
