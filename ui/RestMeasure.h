// A pedal's rest position measured rather than sampled once: its counts over the last second,
// taken once the pedal has been still for that whole second (their median), with how far they
// spread there. Plain code; times are the caller's milliseconds.
#pragma once

#include "ui/SampleWindow.h"

#include <cstdint>
#include <optional>

class RestMeasure {
public:
    static constexpr std::int64_t kStillMs = 1000;
    // The widest spread of counts a pedal at rest shows: two points of travel.
    static constexpr int kStillPeakToPeak = 514;

    void Add(std::int64_t timeMs, int count) { m_window.Add(timeMs, count); }
    void Clear() { m_window.Clear(); }

    // Whether the pedal has been still for the last second.
    bool IsStill() const { return m_window.IsStill(kStillPeakToPeak); }
    // The median of the last second, rounded to the nearest count; nothing until still.
    std::optional<int> Rest() const;
    // How far the counts of the last second spread; nothing until still.
    std::optional<SampleWindow::Spread> Spread() const;

private:
    SampleWindow m_window{kStillMs};
};
