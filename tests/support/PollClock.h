// Counts given to a measure as a pedal's polls give them, one every kPollStepMs: a list in turn,
// or a count swinging about a rest for a while. `add(time, count)` takes each.
#pragma once

#include <cstdint>
#include <vector>

namespace poll_clock {

constexpr std::int64_t kPollStepMs = 10;

// Each of `counts` in turn from `start`; returns the time after the last.
template <typename Add>
std::int64_t Counts(std::int64_t start, const std::vector<int>& counts, Add&& add) {
    for (const int count : counts) {
        add(start, count);
        start += kPollStepMs;
    }
    return start;
}

// For `ms` from `start`, a count `swing` above `raw`, then below, in turn; returns the time after
// the last.
template <typename Add>
std::int64_t Swinging(std::int64_t start, std::int64_t ms, int raw, int swing, Add&& add) {
    std::int64_t time = start;
    for (int i = 0; time < start + ms; ++i, time += kPollStepMs)
        add(time, raw + (i % 2 == 0 ? swing : -swing));
    return time;
}

} // namespace poll_clock
