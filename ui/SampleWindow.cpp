/*
 * Keeps a time-ordered queue of counts and works out its statistics afresh on each request. Add
 * alone trims the queue, so the window ages only when a new count arrives.
 */
#include "ui/SampleWindow.h"

#include <algorithm>
#include <cmath>
#include <vector>

void SampleWindow::Add(std::int64_t timeMs, int count) {
    if (!m_samples.empty() && timeMs < m_samples.back().timeMs)
        m_samples.clear();
    m_samples.push_back({timeMs, count});
    // The count just added has age 0, which ends the loop before the queue empties. One exactly
    // m_spanMs old stays, so the time covered can reach the span IsFull asks for.
    while (timeMs - m_samples.front().timeMs > m_spanMs)
        m_samples.pop_front();
}

std::int64_t SampleWindow::CoveredMs() const {
    return m_samples.size() < 2 ? 0 : m_samples.back().timeMs - m_samples.front().timeMs;
}

std::optional<SampleWindow::Spread> SampleWindow::GetSpread() const {
    if (m_samples.empty())
        return std::nullopt;
    const auto [low, high] =
        std::minmax_element(m_samples.begin(), m_samples.end(),
                            [](const Sample& a, const Sample& b) { return a.count < b.count; });
    double sum = 0.0;
    for (const Sample& sample : m_samples)
        sum += sample.count;
    const double mean = sum / static_cast<double>(m_samples.size());
    double squares = 0.0;
    for (const Sample& sample : m_samples)
        squares += (sample.count - mean) * (sample.count - mean);
    return Spread{high->count - low->count,
                  std::sqrt(squares / static_cast<double>(m_samples.size()))};
}

std::optional<double> SampleWindow::Median() const {
    if (m_samples.empty())
        return std::nullopt;
    // nth_element reorders what it works on, so it gets a copy and m_samples stays oldest first.
    std::vector<int> counts;
    counts.reserve(m_samples.size());
    for (const Sample& sample : m_samples)
        counts.push_back(sample.count);
    const std::size_t middle = counts.size() / 2;
    std::nth_element(counts.begin(), counts.begin() + static_cast<std::ptrdiff_t>(middle),
                     counts.end());
    const double upper = counts[middle];
    if (counts.size() % 2 == 1)
        return upper;
    // Everything before the middle is now no larger than it, so the largest there is the other
    // middle count: 4, 1, 3, 2 gives 3 and 2, hence 2.5.
    const int lower =
        *std::max_element(counts.begin(), counts.begin() + static_cast<std::ptrdiff_t>(middle));
    return (lower + upper) / 2.0;
}

bool SampleWindow::IsStill(int peakToPeak) const {
    const auto spread = GetSpread();
    return IsFull() && spread && spread->peakToPeak <= peakToPeak;
}
