// What the programs the bench measures share: the positions they are fed, and the lines they
// print for the bench driver (bench_run), which measures them from outside.
#pragma once

#include "device/DIHandlerThread.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>

class wxWindow;

namespace bench {

using Clock = std::chrono::steady_clock;

// The device thread's poll period; the floors are fed at the same rate.
constexpr std::chrono::milliseconds kPollPeriod{DIHandlerThread::kPollIntervalMs};
// One frame of GTK's frame clock, which paints what was asked at most 60 times a second: a
// change asked to be drawn waits up to one frame for its paint.
constexpr std::chrono::duration<double, std::milli> kFramePeriod{1000.0 / 60.0};

// Rx, Ry, Rz of the pedals, in device counts.
using Positions = std::array<std::int32_t, 3>;

// Rx, Ry, Rz of a set whose three pedals never stop moving, each on its own period, so that
// every poll reads new positions.
Positions MovingPositions(Clock::time_point now);
// Rx, Ry, Rz of a set left alone.
constexpr Positions kRestPositions{2600, 950, 1800};

// Nanoseconds on the steady clock, which every process on the machine shares.
long long Nanoseconds(Clock::time_point time);

// Prints "first-paint <ns>" once, after the first drawing of `window` at which `shown` holds.
void ReportFirstPaint(wxWindow* window, std::function<bool()> shown);

// Prints "figure <name> <value>".
void ReportFigure(const char* name, double value);

} // namespace bench
