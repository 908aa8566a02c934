/*
 * Estimates where a press settles from a stream of counts. Add raises the peak and keeps recent
 * counts near it; Press and TopSpread use those alone. Press sorts a copy, since the queue's
 * arrival order decides which count is dropped.
 */
#include "ui/PressMeasure.h"

#include <algorithm>
#include <cmath>
#include <vector>

void PressMeasure::Add(int count) {
    if (!m_peak || count > *m_peak) {
        m_peak = count;
        // A new peak: what lay in the old top may now lie below the band.
        const int floor = count - kTopBand;
        m_top.erase(
            std::remove_if(m_top.begin(), m_top.end(), [floor](int kept) { return kept < floor; }),
            m_top.end());
    }
    // With a peak of 10000, 9486 is kept and 9485 is not.
    if (count >= *m_peak - kTopBand) {
        m_top.push_back(count);
        // The peak stays even when its own count is dropped here.
        if (m_top.size() > kKeptCounts)
            m_top.pop_front();
    }
}

void PressMeasure::Clear() {
    m_peak.reset();
    m_top.clear();
}

std::optional<int> PressMeasure::Press() const {
    if (m_top.empty())
        return std::nullopt;
    std::vector<int> counts(m_top.begin(), m_top.end());
    std::sort(counts.begin(), counts.end());
    const std::size_t middle = counts.size() / 2;
    if (counts.size() % 2 == 1)
        return counts[middle];
    // Middle counts 10 and 13 give 11.5, so 12.
    return static_cast<int>(std::lround((counts[middle - 1] + counts[middle]) / 2.0));
}

std::optional<int> PressMeasure::TopSpread() const {
    if (m_top.empty())
        return std::nullopt;
    const auto [low, high] = std::minmax_element(m_top.begin(), m_top.end());
    return *high - *low;
}
