// A pedal's new calibration from what the wizard measured: its rest and full press and how far
// the counts spread at each end. With the suggested dead zones the ends move in by whole points
// chosen from those spreads; without, by the fixed margins of two points. Plain code.
#pragma once

#include "device/dinput/PedalSet.h"

namespace calibration {

struct Measured {
    int rest = 0;       // median count at rest
    int restSpread = 0; // peak to peak of the counts at rest
    int press = 0;      // median count of the top of the full press
    int topSpread = 0;  // peak to peak of the counts at the top
};

struct Proposal {
    int bottomPoints = 0; // the suggested dead zones, in points
    int topPoints = 0;
    long long min = 0; // the new ends, before any check of the range
    long long max = 0;
    // Whether min and max lie in 0..65535 with max above min: a calibration that can be written.
    bool sane = false;
    pedal_set::AxisCalibration axis{}; // min, the centre halfway, max; all 0 unless sane
};

Proposal ProposeCalibration(const Measured& measured, bool useSuggestedDeadZones);

} // namespace calibration
