// How much a pedal's raw count wanders while the pedal is left alone: at rest (its output at the
// bottom end) and held at full press (at the top end), over the last 2 s it stayed there. The
// figures stay as last measured once the pedal moves. Plain code; times are the caller's
// milliseconds.
#pragma once

#include "ui/SampleWindow.h"

#include <cstdint>
#include <optional>

class PedalNoise {
public:
    static constexpr std::int64_t kSpanMs = 2000;
    // Outputs this close to an end (percent) count as resting there.
    static constexpr double kEndPercent = 1.0;

    // A poll: the pedal's raw count and its output in percent. Whether a figure changed.
    bool Add(std::int64_t timeMs, int raw, double output);

    // The spread of the last 2 s at rest, and at full press; nothing until measured.
    std::optional<SampleWindow::Spread> AtRest() const { return m_atRest; }
    std::optional<SampleWindow::Spread> AtFullPress() const { return m_atFullPress; }

private:
    enum class Zone { Rest, Travel, FullPress };

    SampleWindow m_window{kSpanMs};
    Zone m_zone = Zone::Travel;
    std::int64_t m_zoneSince = 0;
    std::optional<SampleWindow::Spread> m_atRest;
    std::optional<SampleWindow::Spread> m_atFullPress;
};
