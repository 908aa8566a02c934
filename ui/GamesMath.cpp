#include "ui/GamesMath.h"

#include "device/dinput/AxisRange.h"
#include "device/dinput/PedalSet.h"

#include <algorithm>
#include <cmath>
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
    if (width <= 0)
        return 0;
    return std::min((cooked * width + span / 2) / span, width - 1);
}

std::string JoinNames(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            text += i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text;
}

Check UdevCheck(const SystemFacts& facts) {
    if (facts.inContainer)
        return {Mark::Warning,
                "This program runs in a container: games in it that use SDL 2.26 or older guess "
                "the device kind themselves and do not list the pedal set."};
    if (!facts.udevRunning)
        return {Mark::Problem, "udev does not run, so SDL does not list the pedal set: games "
                               "that read it through SDL do not see it."};
    if (!facts.udevRecord)
        return {Mark::Problem, "udev has no record of the pedal set yet, so SDL does not list "
                               "it: games that read it through SDL do not see it."};
    if (UdevProperty(*facts.udevRecord, "ID_INPUT_ACCELEROMETER") ==
        std::optional<std::string>("1"))
        return {Mark::Problem, "udev marks the pedal set as an accelerometer, so SDL does not "
                               "list it as a game controller."};
    if (UdevProperty(*facts.udevRecord, "ID_INPUT_JOYSTICK") != std::optional<std::string>("1"))
        return {Mark::Problem, "udev does not mark the pedal set as a game controller, so SDL "
                               "does not list it."};
    return {Mark::Good, "udev marks the pedal set as a game controller, so SDL lists it."};
}

Check AccessCheck(const SystemFacts& facts) {
    if (facts.mayRead && facts.mayWrite)
        return {Mark::Good, "You can read and calibrate the pedal set."};
    if (facts.mayRead)
        return {Mark::Warning, "You can read the pedal set but not calibrate it."};
    return {Mark::Problem,
            "You cannot read the pedal set, so games you run cannot read it either."};
}

Check FilterCheck(const SystemFacts& facts) {
    std::vector<std::string> filtered;
    bool unread = false;
    // In the order of the page's tabs: throttle, brake, clutch, the axes' order reversed.
    for (int axis = pedal_set::kAxisCount - 1; axis >= 0; --axis) {
        const auto& read = facts.axes[static_cast<std::size_t>(axis)];
        if (!read)
            unread = true;
        else if (read->fuzz != 0 || read->flat != 0)
            filtered.push_back(pedal_set::kAxes[static_cast<std::size_t>(axis)].lowerName);
    }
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
    case Kept::NotKept:
        break;
    }
    return {Mark::Warning, "The calibration is not kept on this computer; the pedal set loses it "
                           "when it is plugged in again."};
}

} // namespace

std::optional<int> SdlAxisValue(std::int64_t value, std::int64_t min, std::int64_t max) {
    if (min == max)
        return std::nullopt;
    // In single precision, step by step as SDL does: its scale is rounded to a float, so a value
    // that lies exactly half-way in real numbers may read one lower (24050 of 0..48100 reads -1).
    const float scale = static_cast<float>(kSdlSpan) / static_cast<float>(max - min);
    const float scaled = static_cast<float>(value - min) * scale;
    const float shifted = scaled + static_cast<float>(kSdlAxisMin);
    const double rounded = std::floor(static_cast<double>(shifted + 0.5f));
    return static_cast<int>(
        std::clamp(rounded, static_cast<double>(kSdlAxisMin), static_cast<double>(kSdlAxisMax)));
}

int PercentOfTravel(std::int64_t value, std::int64_t low, std::int64_t high) {
    if (high <= low)
        return 0;
    const std::int64_t held = std::clamp(value, low, high);
    return static_cast<int>(((held - low) * 200 + (high - low)) / (2 * (high - low)));
}

std::int64_t RawFromCooked(std::int64_t cooked, std::int64_t min, std::int64_t center,
                           std::int64_t max) {
    if (min > max)
        return -RawFromCooked(cooked, -min, -center, -max);
    center = std::clamp(center, min, max);
    if (cooked <= 0 || min == max)
        return min;
    if (cooked >= kCookedMax)
        return max;
    if (cooked < kCookedCenter)
        return min + OffsetIn(cooked, center - min, kCookedCenter);
    return center + OffsetIn(cooked - kCookedCenter, max - center, kCookedMax - kCookedCenter);
}

bool SystemFacts::operator==(const SystemFacts& other) const {
    const auto sameAxis = [](const std::optional<KernelAxis>& a,
                             const std::optional<KernelAxis>& b) {
        if (a.has_value() != b.has_value())
            return false;
        return !a || (a->minimum == b->minimum && a->maximum == b->maximum && a->fuzz == b->fuzz &&
                      a->flat == b->flat);
    };
    const auto sameProgram = [](const OpenProgram& a, const OpenProgram& b) {
        return a.pid == b.pid && a.name == b.name && a.startedAfterBoot == b.startedAfterBoot;
    };
    return udevRunning == other.udevRunning && inContainer == other.inContainer &&
           udevRecord == other.udevRecord && mayRead == other.mayRead &&
           mayWrite == other.mayWrite &&
           std::equal(axes.begin(), axes.end(), other.axes.begin(), sameAxis) &&
           std::equal(programs.begin(), programs.end(), other.programs.begin(),
                      other.programs.end(), sameProgram);
}

std::optional<std::string> UdevProperty(const std::string& record, const std::string& key) {
    const std::string prefix = "E:" + key + "=";
    std::istringstream lines(record);
    for (std::string line; std::getline(lines, line);)
        if (line.compare(0, prefix.size(), prefix) == 0)
            return line.substr(prefix.size());
    return std::nullopt;
}

std::vector<Check> EvaluateChecks(const SystemFacts& facts, Kept kept,
                                  std::optional<double> lastWriteAfterBoot) {
    std::vector<Check> checks{UdevCheck(facts), AccessCheck(facts), FilterCheck(facts),
                              KeptCheck(kept)};
    if (facts.programs.empty())
        checks.push_back({Mark::Good, "No other program has the pedal set open."});
    for (const OpenProgram& program : facts.programs) {
        const std::string who = program.name + " (process " + std::to_string(program.pid) + ")";
        const bool readOldLimits = lastWriteAfterBoot && program.startedAfterBoot &&
                                   *program.startedAfterBoot < *lastWriteAfterBoot;
        if (readOldLimits)
            checks.push_back(
                {Mark::Warning, who + " read the old limits when it opened the pedal set; it uses "
                                      "the new calibration once it opens the set again."});
        else
            checks.push_back({Mark::Good, who + " has the pedal set open."});
    }
    return checks;
}

} // namespace games
