/*
 * Computes the axis values games read and turns facts gathered elsewhere into a list of findings
 * in plain sentences. SdlAxisValue, PercentOfTravel and RawFromCooked are arithmetic that stands
 * on its own. EvaluateChecks calls the check functions in a fixed order, which is the order of the
 * list, and repeats the udev and guess checks for the shaped set while one runs. It then merges
 * the programs holding either set by process, so that a process with both open gets one line.
 * Inside a check the first test that applies decides the answer, so the order of the tests
 * matters.
 */
#include "ui/GamesMath.h"

#include "device/dinput/AxisRange.h"
#include "device/dinput/PedalSet.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <utility>

namespace games {

namespace {

// The device layer's cooked axis range.
constexpr std::int64_t kCookedCenter = axis_range::kCenter;
constexpr std::int64_t kCookedMax = axis_range::kMax;
constexpr std::int64_t kSdlSpan = kSdlAxisMax - kSdlAxisMin; // 65535

// Offset within a segment `width` counts wide for `cooked` of `span`: the inverse of the
// device layer's rounding to nearest, never past the segment's last count.
std::int64_t OffsetIn(std::int64_t cooked, std::int64_t width, std::int64_t span) {
    // An empty segment has no last count, and width - 1 would give -1, hence the early 0. Example:
    // 50 of 100 in a width of 10 gives (500 + 50) / 100 = 5, while 99 gives 10 and is held to 9,
    // since the tenth count on belongs to the next segment. The rounding needs `cooked` not to be
    // negative, which RawFromCooked sees to.
    if (width <= 0)
        return 0;
    return std::min((cooked * width + span / 2) / span, width - 1);
}

std::string JoinNames(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Gives "a", "a and b" or "a, b and c"; an empty list gives empty text.
        if (i > 0)
            text += i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text;
}

// Where SDL goes by its own guess of a device's kind rather than by udev's record.
constexpr const char* kWithoutUdev =
    "Without udev (in Flatpak, and with SDL 2.28 or older in any container), SDL ";

// `subject`: "pedal set" or "shaped set". `silent`: the pedal set while the shaped set runs,
// listed by SDL but sending games nothing.
Check UdevCheck(const SystemFacts& facts, const std::optional<std::string>& record,
                const std::string& subject, bool silent) {
    const std::string the = "the " + subject;
    // Comes before the tests of udev, so in a container the answer is this warning whatever the
    // record holds.
    if (facts.inContainer)
        return {Mark::Warning, "This program runs in a container: SDL in it may go by its own "
                               "guess of what " +
                                   the + " is rather than by udev."};
    if (!facts.udevRunning)
        return {Mark::Problem, "udev does not run, so SDL does not list " + the +
                                   ": games that read it through SDL do not see it."};
    if (!record)
        return {Mark::Problem, "udev has no record of " + the +
                                   " yet, so SDL does not list it: games that read it through "
                                   "SDL do not see it."};
    // Tested before the joystick mark, so a record carrying both is reported as an accelerometer.
    // UdevProperty returns nothing for an absent key, which differs from "1" just as "0" does:
    // harmless here, but a problem for ID_INPUT_JOYSTICK below.
    if (UdevProperty(*record, "ID_INPUT_ACCELEROMETER") == std::optional<std::string>("1"))
        return {Mark::Problem, "udev marks " + the +
                                   " as an accelerometer, so SDL does not list it as a game "
                                   "controller."};
    if (UdevProperty(*record, "ID_INPUT_JOYSTICK") != std::optional<std::string>("1"))
        return {Mark::Problem,
                "udev does not mark " + the + " as a game controller, so SDL does not list it."};
    // `silent` changes the wording here, not the mark; the problems above count the same for a
    // silent set.
    if (silent)
        return {Mark::Good, "udev marks " + the +
                                " as a game controller, so SDL lists it, but it sends games "
                                "nothing while the shaped set runs."};
    return {Mark::Good, "udev marks " + the + " as a game controller, so SDL lists it."};
}

// SDL's own guess. Not being listed matters little for the pedal set while the shaped set runs,
// and most inside a container like this program's.
Check GuessCheck(const SystemFacts& facts, const std::optional<Capabilities>& capabilities,
                 const std::string& subject, bool silent) {
    const std::string the = "the " + subject;
    if (!capabilities)
        return {Mark::Warning, "What SDL makes of " + the + " without udev could not be read."};
    const GuessedKinds kinds = GuessKinds(*capabilities);
    if (kinds.joystick)
        return {Mark::Good, kWithoutUdev + std::string("takes ") + the +
                                " for a game controller and lists it."};
    // `silent` wins over the container. In a container with the shaped set running, an unlisted
    // pedal set is still Good, while an unlisted shaped set, which is passed silent = false, is a
    // Problem.
    const Mark mark = silent ? Mark::Good : facts.inContainer ? Mark::Problem : Mark::Warning;
    if (kinds.accelerometer)
        return {mark, kWithoutUdev + std::string("takes ") + the +
                          " for an accelerometer and does not list it."};
    return {mark, kWithoutUdev + std::string("does not take ") + the +
                      " for a game controller and does not list it."};
}

Check AccessCheck(const SystemFacts& facts) {
    if (facts.mayRead && facts.mayWrite)
        return {Mark::Good, "You can read and calibrate the pedal set."};
    if (facts.mayRead)
        return {Mark::Warning, "You can read the pedal set but not calibrate it."};
    // Also reached with write access but no read access, since reading is what games need.
    return {Mark::Problem,
            "You cannot read the pedal set, so games you run cannot read it either."};
}

Check FilterCheck(const SystemFacts& facts) {
    std::vector<std::string> filtered;
    bool unread = false;
    // In the order of the page's tabs: throttle, brake, clutch, the axes' order reversed.
    for (int axis = pedal_set::kAxisCount - 1; axis >= 0; --axis) {
        // The index is a signed int because the loop ends by going below 0, which an unsigned one
        // could not do.
        const auto& read = facts.axes[static_cast<std::size_t>(axis)];
        if (!read)
            unread = true;
        else if (read->fuzz != 0 || read->flat != 0)
            filtered.push_back(pedal_set::kAxes[static_cast<std::size_t>(axis)].lowerName);
    }
    // A filter that was found outweighs an axis that could not be read: the warning names the
    // filtered pedals and leaves the unread one out. Good therefore needs all axes read, with fuzz
    // and flat both 0.
    if (!filtered.empty())
        return {Mark::Warning, "The kernel filters the " + JoinNames(filtered) +
                                   " (fuzz or flat above 0): it holds back small moves before "
                                   "games see them."};
    if (unread)
        return {Mark::Warning, "The kernel's filtering of the pedals could not be read."};
    return {Mark::Good, "The kernel does not filter the pedals."};
}

Check KeptCheck(Kept kept) {
    switch (kept) {
    case Kept::Held:
        return {Mark::Good,
                "The calibration kept on this computer is what the pedal set holds now."};
    case Kept::Differs:
        return {Mark::Warning, "The pedal set holds a calibration other than the one kept on "
                               "this computer; it gets the kept one back when it is plugged in "
                               "again."};
    // Leaves the switch for the return below, which also covers a value outside the enumerators.
    // Without a default label, compilers can warn when a new enumerator is not handled.
    case Kept::NotKept:
        break;
    }
    return {Mark::Warning, "The calibration is not kept on this computer; the pedal set loses it "
                           "when it is plugged in again."};
}

} // namespace

std::optional<int> SdlAxisValue(std::int64_t value, std::int64_t min, std::int64_t max) {
    // Equal limits would divide by zero. Reversed limits need no special case, as both factors
    // turn negative: 250 between 1000 and 0 gives -750 * -65.535 = 49151.25, then 16383.25 after
    // the shift, and reads 16383.
    if (min == max)
        return std::nullopt;
    // In single precision, step by step as SDL does: its scale is rounded to a float, so a value
    // that lies exactly half-way in real numbers may read one lower (24050 of 0..48100 reads -1).
    const float scale = static_cast<float>(kSdlSpan) / static_cast<float>(max - min);
    const float scaled = static_cast<float>(value - min) * scale;
    const float shifted = scaled + static_cast<float>(kSdlAxisMin);
    // The half is added in single precision, before the widening to double; adding it afterwards
    // could round differently from SDL. floor is needed for negative values: -1.2 + 0.5 = -0.7
    // must become -1, where a plain cast would give 0.
    const double rounded = std::floor(static_cast<double>(shifted + 0.5f));
    // Clamped while still a double, because converting a value too large for int would be
    // undefined.
    return static_cast<int>(
        std::clamp(rounded, static_cast<double>(kSdlAxisMin), static_cast<double>(kSdlAxisMax)));
}

int PercentOfTravel(std::int64_t value, std::int64_t low, std::int64_t high) {
    if (high <= low)
        return 0;
    const std::int64_t held = std::clamp(value, low, high);
    // Rounds to nearest in whole numbers by adding half the divisor, with everything doubled to
    // avoid a fraction: 2 of 0..3 gives (400 + 3) / 6 = 67, and 1 of 0..8, which is 12.5, gives
    // 208 / 16 = 13.
    return static_cast<int>(((held - low) * 200 + (high - low)) / (2 * (high - low)));
}

std::int64_t RawFromCooked(std::int64_t cooked, std::int64_t min, std::int64_t center,
                           std::int64_t max) {
    // Reversed limits are mirrored by negating all three, which puts them in rising order, so this
    // recurses once at most. With limits 1000 to 0, cooked 0 finds the mirrored minimum -1000 and
    // returns 1000.
    if (min > max)
        return -RawFromCooked(cooked, -min, -center, -max);
    // Has to follow the mirroring, since std::clamp requires min <= max. A centre outside the
    // limits would otherwise give a segment reaching past them.
    center = std::clamp(center, min, max);
    if (cooked <= 0 || min == max)
        return min;
    if (cooked >= kCookedMax)
        return max;
    // The two halves are scaled separately, because the centre need not lie midway. OffsetIn stops
    // one count short of a segment's end, so with a centre above min the lower half stays below
    // it, and the centre itself comes from the upper half.
    if (cooked < kCookedCenter)
        return min + OffsetIn(cooked, center - min, kCookedCenter);
    return center + OffsetIn(cooked - kCookedCenter, max - center, kCookedMax - kCookedCenter);
}

bool SystemFacts::operator==(const SystemFacts& other) const {
    // The axis's current `value` is left out on purpose of the comparison's result: facts that
    // differ just by a pedal's movement count as equal. Two unread axes are equal as well, a read
    // and an unread one are not.
    const auto sameAxis = [](const std::optional<KernelAxis>& a,
                             const std::optional<KernelAxis>& b) {
        if (a.has_value() != b.has_value())
            return false;
        return !a || (a->minimum == b->minimum && a->maximum == b->maximum && a->fuzz == b->fuzz &&
                      a->flat == b->flat);
    };
    // Written out by hand, so a field added to SystemFacts has to be added here too, or its
    // changes go unnoticed.
    return udevRunning == other.udevRunning && inContainer == other.inContainer &&
           udevRecord == other.udevRecord && mayRead == other.mayRead &&
           mayWrite == other.mayWrite &&
           std::equal(axes.begin(), axes.end(), other.axes.begin(), sameAxis) &&
           programs == other.programs && capabilities == other.capabilities &&
           shaped == other.shaped;
}

std::optional<std::string> UdevProperty(const std::string& record, const std::string& key) {
    // The "=" belongs to the prefix so that a key does not match a longer one: ID_INPUT must not
    // find ID_INPUT_JOYSTICK. The first matching line wins, and a key with nothing after the "="
    // gives an empty string rather than nothing.
    const std::string prefix = "E:" + key + "=";
    std::istringstream lines(record);
    for (std::string line; std::getline(lines, line);)
        if (line.compare(0, prefix.size(), prefix) == 0)
            return line.substr(prefix.size());
    return std::nullopt;
}

namespace {

bool IsWine(const OpenProgram& program) {
    return program.name == kWineDeviceHost;
}

std::string Who(const OpenProgram& program) {
    const std::string process = "process " + std::to_string(program.pid);
    if (IsWine(program))
        return "Wine (" + program.name + ", " + process + ")";
    return program.name + " (" + process + ")";
}

// What one program with the set or the shaped set open reads.
Check ProgramCheck(const OpenProgram& program, bool real, bool shaped, bool shapedRuns,
                   std::optional<double> lastWriteAfterBoot) {
    const std::string who = Who(program);
    const bool wine = IsWine(program);
    // At least one of `real` and `shaped` must be true. Once this case and the next are past, the
    // program has just the pedal set open, and the rest of the function relies on that.
    if (real && shaped)
        return {Mark::Warning,
                who + " has both the pedal set and the shaped set open: " +
                    (wine ? "it reads the shaped values live, but a Wine or Proton game may read "
                          : "it may read ") +
                    "the pedal set, which sends nothing while the shaped set runs."};
    if (shaped)
        return {Mark::Good, who + " has the shaped set open" +
                                (wine ? ": it reads the shaped values live, so nothing needs "
                                        "restarting after a calibration."
                                      : ".")};
    if (shapedRuns)
        return {Mark::Warning,
                who + " has the pedal set open, not the shaped set: " +
                    (wine ? "Wine and Proton games read nothing while the shaped set runs, until "
                            "every Wine program has ended (wineserver -k) and Wine opens the "
                            "shaped set."
                          : "it reads nothing while the shaped set runs.")};
    // Wine keeps the limits it read for its whole session.
    const std::string again = wine ? "Wine and Proton games get the new calibration once every "
                                     "Wine program has ended (wineserver -k)."
                                   : "it uses the new calibration once it opens the set again.";
    // Needs both times; if either is unknown, the program is not said to hold old limits. With a
    // write 250 seconds after boot, a program started at 100 is warned about and one started at
    // 300 is not.
    const bool readOldLimits = lastWriteAfterBoot && program.startedAfterBoot &&
                               *program.startedAfterBoot < *lastWriteAfterBoot;
    if (readOldLimits)
        return {Mark::Warning, who + " read the old limits when it opened the pedal set; " + again};
    if (wine)
        return {Mark::Good, who + " has the pedal set open for its whole session: a new "
                                  "calibration reaches Wine and Proton games only once every "
                                  "Wine program has ended (wineserver -k)."};
    return {Mark::Good, who + " has the pedal set open."};
}

} // namespace

std::vector<Check> EvaluateChecks(const SystemFacts& facts, Kept kept,
                                  std::optional<double> lastWriteAfterBoot) {
    const bool shapedRuns = facts.shaped.has_value();
    // shapedRuns is passed as `silent` for the pedal set, which sends nothing in that time; the
    // shaped set below gets false because it is the one games read.
    std::vector<Check> checks{UdevCheck(facts, facts.udevRecord, "pedal set", shapedRuns),
                              GuessCheck(facts, facts.capabilities, "pedal set", shapedRuns)};
    if (shapedRuns) {
        checks.push_back(UdevCheck(facts, facts.shaped->udevRecord, "shaped set", false));
        checks.push_back(GuessCheck(facts, facts.shaped->capabilities, "shaped set", false));
    }
    checks.push_back(AccessCheck(facts));
    checks.push_back(FilterCheck(facts));
    checks.push_back(KeptCheck(kept));

    // By process, lowest first: what each has open.
    struct Holds {
        // Points into the program lists of `facts`, which stay alive for the whole call; the
        // checks copy the names into their own text.
        const OpenProgram* program = nullptr;
        bool real = false;
        bool shaped = false;
    };
    std::map<int, Holds> holders;
    // Keyed by process, so a process listed twice still gives one line, and the map's order puts
    // the lowest number first.
    for (const OpenProgram& program : facts.programs)
        holders[program.pid] = {&program, true, false};
    if (shapedRuns) {
        for (const OpenProgram& program : facts.shaped->programs) {
            // Creates an empty entry for a process not seen above, recognised by its null program.
            // One already there keeps its program and its `real` flag and gains `shaped`, which
            // leads ProgramCheck to its case for both sets.
            Holds& holds = holders[program.pid];
            if (holds.program == nullptr)
                holds.program = &program;
            holds.shaped = true;
        }
    }
    if (holders.empty())
        checks.push_back({Mark::Good, shapedRuns
                                          ? "No other program has the pedal set or the shaped "
                                            "set open."
                                          : "No other program has the pedal set open."});
    // Both loops above set `program` on the entries they make, so it can be dereferenced here
    // without a test.
    for (const auto& [pid, holds] : holders)
        checks.push_back(
            ProgramCheck(*holds.program, holds.real, holds.shaped, shapedRuns, lastWriteAfterBoot));
    return checks;
}

} // namespace games
