/*
 * Hands out the window's median and spread only while IsStill holds.
 */
#include "ui/RestMeasure.h"

#include <cmath>

std::optional<int> RestMeasure::Rest() const {
    if (!IsStill())
        return std::nullopt;
    // Median has a value here: a window covering kStillMs holds at least two counts.
    return static_cast<int>(std::lround(*m_window.Median()));
}

std::optional<SampleWindow::Spread> RestMeasure::Spread() const {
    if (!IsStill())
        return std::nullopt;
    return m_window.GetSpread();
}
