/*
 * Holds one wait limit for the whole process, which the getter and the setter reach through the
 * same function-local static.
 */
#include "ui/CalibrationKeeper.h"

#include <utility>

namespace {
constexpr std::chrono::milliseconds kWaitLimit = std::chrono::minutes(1);
std::chrono::milliseconds& WaitLimit() {
    static std::chrono::milliseconds limit = kWaitLimit;
    return limit;
}
} // namespace

std::chrono::milliseconds KeepingWaitLimit() {
    return WaitLimit();
}

void SetKeepingWaitLimit(std::chrono::milliseconds limit) {
    // A negative duration restores the minute too, just as zero does.
    WaitLimit() = limit.count() > 0 ? limit : kWaitLimit;
}
