#include "ui/CalibrationKeeper.h"

#include <utility>

namespace {
CalibrationKeeperFactory& KeeperFactory() {
    static CalibrationKeeperFactory factory;
    return factory;
}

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
    WaitLimit() = limit.count() > 0 ? limit : kWaitLimit;
}

void SetCalibrationKeeperFactory(CalibrationKeeperFactory factory) {
    KeeperFactory() = std::move(factory);
}

std::unique_ptr<CalibrationKeeper> CreateCalibrationKeeper() {
    const CalibrationKeeperFactory& factory = KeeperFactory();
    return factory ? factory() : CreateSystemCalibrationKeeper();
}
