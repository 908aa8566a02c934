/*
 * Keeps a single table of the three pedals, in the order the pages index their tabs, and a second
 * table of pointers into it, ordered by device axis. Both are built on first use and last until
 * the program ends, so pointers to their entries can be kept.
 */
#include "ui/Pedal.h"

using calibration::PointEnd;

const std::array<Pedal, 3>& Pedal::All() {
    static const std::array<Pedal, 3> pedals{{
        {pedal_set::kAxes[calibration::kThrottleAxis].name,
         pedal_set::kAxes[calibration::kThrottleAxis].lowerName, calibration::kThrottleAxis,
         PointEnd::Top, false, "software-calibration-throttle",
         "Make sure throttle pedal is in rest position",
         "Push the throttle pedal all the way down"},
        {pedal_set::kAxes[calibration::kBrakeAxis].name,
         pedal_set::kAxes[calibration::kBrakeAxis].lowerName, calibration::kBrakeAxis,
         PointEnd::Force, true, "software-calibration-brake",
         "Make sure brake pedal is in rest position",
         "Push the brake pedal with desired maximum force"},
        {pedal_set::kAxes[calibration::kClutchAxis].name,
         pedal_set::kAxes[calibration::kClutchAxis].lowerName, calibration::kClutchAxis,
         PointEnd::Top, false, "software-calibration-clutch",
         "Make sure clutch pedal is in rest position", "Push the clutch pedal all the way down"},
    }};
    return pedals;
}

const std::array<const Pedal*, 3>& Pedal::DeviceOrder() {
    static const std::array<const Pedal*, 3> order = [] {
        // Each pedal needs an axis of its own from 0 to 2: a shared one would leave another slot
        // null, and at() throws beyond the range.
        std::array<const Pedal*, 3> byAxis{};
        for (const Pedal& pedal : All())
            byAxis.at(static_cast<std::size_t>(pedal.axis)) = &pedal;
        return byAxis;
    }();
    return order;
}

const Pedal* Pedal::OfAxis(int axis) {
    if (axis < 0 || axis >= static_cast<int>(DeviceOrder().size()))
        return nullptr;
    return DeviceOrder()[static_cast<std::size_t>(axis)];
}

// Counts from the table's start, so the brake entry gives 1; a copy of a Pedal has no valid index.
std::size_t Pedal::Index() const {
    return static_cast<std::size_t>(this - All().data());
}
