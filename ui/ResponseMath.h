// How a pedal's calibration maps its travel to what games read, as lines a chart draws: the
// line DirectInput's calibration gives (Windows), and the line games on Linux read (SDL maps
// linearly between the kernel's limits and ignores the centre). Plain functions, no toolkit.
#pragma once

#include "device/dinput/PedalSet.h"

#include <cstdint>
#include <vector>

namespace response {

// A corner of a response line: a raw count and the output there, in percent (0..100).
struct LinePoint {
    double raw;
    double output;

    bool operator==(const LinePoint& other) const {
        return raw == other.raw && output == other.output;
    }
};

// The output DirectInput gives for `raw` under `calibration`, in percent: Min..Center onto
// 0..50 % and Center..Max onto 50..100 % (to the count of its 0..65535 range), flat beyond the
// ends. A reversed calibration (Min above Max) still reads 0 at Min; a centre outside Min..Max is
// taken as the nearer end.
double DirectInputOutput(std::int64_t raw, const pedal_set::AxisCalibration& calibration);
// Its corners over the whole range of counts, left to right: (0, ...), Min, Center, Max,
// (65535, ...). Corners that meet are drawn once.
std::vector<LinePoint> DirectInputLine(const pedal_set::AxisCalibration& calibration);

// What a game on Linux reads for `raw`, in percent: linear between the kernel's limits Min and
// Max, flat beyond them; the centre plays no part. Limits that meet read 0 below, 100 above.
double KernelOutput(std::int64_t raw, const pedal_set::AxisCalibration& calibration);
std::vector<LinePoint> KernelLine(const pedal_set::AxisCalibration& calibration);

// Whether the two lines differ by more than `tolerance` percent anywhere: the centre stands away
// from the middle of Min..Max.
bool LinesDiffer(const pedal_set::AxisCalibration& calibration, double tolerance = 0.5);

// What a polled position stands for. In raw mode the set reports the sensor's count, and the
// output is what the calibration makes of it; otherwise it reports the cooked output, and the raw
// count is the one that cooks to it.
struct Reading {
    std::int64_t raw = 0;
    double output = 0.0; // percent
};
Reading ReadingOf(std::int32_t position, bool rawMode,
                  const pedal_set::AxisCalibration& calibration);

} // namespace response
