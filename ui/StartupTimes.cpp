#include "ui/StartupTimes.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace startup_times {

namespace {
bool Wanted() {
    // Read once: the environment does not change while the program starts.
    static const bool wanted = std::getenv("BRENVIK_STARTUP_TIMES") != nullptr;
    return wanted;
}
} // namespace

void Reached(const char* stage) {
    if (!Wanted())
        return;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const long long ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
    // One call a line: lines from two threads do not mix.
    std::fprintf(stderr, "startup-stage %lld %s\n", ns, stage);
}

} // namespace startup_times
