// The shortest list of a fuzz test's steps found that still fails: chunks of the failing list are
// left out in turn while it keeps failing (delta debugging), until the deadline.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

template <class Step, class Fails>
std::vector<Step> ShrinkFailingList(std::vector<Step> steps, const Fails& fails,
                                    std::chrono::steady_clock::time_point deadline) {
    std::size_t chunk = std::max<std::size_t>(steps.size() / 2, 1);
    while (chunk >= 1 && std::chrono::steady_clock::now() < deadline) {
        bool removed = false;
        for (std::size_t start = 0; start < steps.size() && steps.size() > 1;) {
            std::vector<Step> candidate(steps.begin(), steps.begin() + static_cast<long>(start));
            candidate.insert(candidate.end(),
                             steps.begin() +
                                 static_cast<long>(std::min(start + chunk, steps.size())),
                             steps.end());
            if (!candidate.empty() && fails(candidate)) {
                steps = candidate;
                removed = true;
            } else {
                start += chunk;
            }
            if (std::chrono::steady_clock::now() >= deadline)
                break;
        }
        if (!removed)
            chunk /= 2;
    }
    return steps;
}
