/*
 * Each poll goes into the sample window and sorts the output into a zone; a figure is taken only
 * after an unbroken kSpanMs at one end.
 */
#include "ui/PedalNoise.h"

bool PedalNoise::Add(std::int64_t timeMs, int raw, double output) {
    m_window.Add(timeMs, raw);
    // With kEndPercent at 1.0, an output of 1.0 is Rest, 99.0 is FullPress and 1.5 is Travel.
    const Zone zone = output <= kEndPercent           ? Zone::Rest
                      : output >= 100.0 - kEndPercent ? Zone::FullPress
                                                      : Zone::Travel;
    // A time before the stay began restarts it too.
    if (zone != m_zone || timeMs < m_zoneSince) {
        m_zone = zone;
        m_zoneSince = timeMs;
    }
    // Only once the window holds nothing but the time at this end.
    if (zone == Zone::Travel || timeMs - m_zoneSince < kSpanMs)
        return false;
    std::optional<SampleWindow::Spread>& figure = zone == Zone::Rest ? m_atRest : m_atFullPress;
    const std::optional<SampleWindow::Spread> spread = m_window.GetSpread();
    const bool changed = !figure || !spread || figure->peakToPeak != spread->peakToPeak ||
                         figure->standardDeviation != spread->standardDeviation;
    figure = spread;
    return changed;
}
