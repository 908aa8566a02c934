// A pedal's full press measured over a step: the peak is held, and the press taken is the median
// of the counts that came within a band of that peak, whether the pedal was pressed once or
// several times, so that the press is where the pedal stopped rather than one count at the
// moment of a click. Plain code.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>

class PressMeasure {
public:
    // Counts this close below the peak belong to the top of the press: two points of travel.
    static constexpr int kTopBand = 514;
    // The counts of the top kept at most (at 100 polls a second, the last 30 s of the top).
    static constexpr std::size_t kKeptCounts = 3000;

    void Add(int count);
    void Clear();

    std::optional<int> Peak() const { return m_peak; }
    // The median of the top of the press, rounded to the nearest count; nothing before a count.
    std::optional<int> Press() const;
    // How far the top's counts spread, peak to peak; nothing before a count.
    std::optional<int> TopSpread() const;

private:
    std::optional<int> m_peak;
    std::deque<int> m_top; // counts within kTopBand of the peak, oldest first
};
