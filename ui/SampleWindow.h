// A pedal's raw counts over the last span of time, and what they tell: how far they spread
// (noise at rest, or a pedal still moving) and their median. Plain code, no toolkit; the times
// are the caller's (milliseconds of a steady clock), so that tests give them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

class SampleWindow {
public:
    // How far the counts in the window spread.
    struct Spread {
        int peakToPeak = 0;             // the largest count less the smallest
        double standardDeviation = 0.0; // of the population of counts
    };

    explicit SampleWindow(std::int64_t spanMs) : m_spanMs(spanMs) {}

    // A count at `timeMs`; counts older than the span before it leave the window. A time before
    // the newest one held (a clock set back) starts the window again.
    void Add(std::int64_t timeMs, int count);
    void Clear() { m_samples.clear(); }

    std::size_t Size() const { return m_samples.size(); }
    // The time from the oldest count held to the newest; 0 with fewer than two.
    std::int64_t CoveredMs() const;
    // Whether the window holds counts over its whole span.
    bool IsFull() const { return CoveredMs() >= m_spanMs; }
    // Nothing while the window is empty.
    std::optional<Spread> GetSpread() const;
    // The middle count; of an even number of counts, the mean of the two middle ones.
    std::optional<double> Median() const;
    // Whether the window is full and its counts lie within `peakToPeak` of each other.
    bool IsStill(int peakToPeak) const;

private:
    struct Sample {
        std::int64_t timeMs;
        int count;
    };
    std::int64_t m_spanMs;
    std::deque<Sample> m_samples; // oldest first
};
