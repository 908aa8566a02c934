#include "ui/CalibrationKeeper.h"

#include <utility>

namespace {
CalibrationKeeperFactory& KeeperFactory() {
    static CalibrationKeeperFactory factory;
    return factory;
}
} // namespace

void SetCalibrationKeeperFactory(CalibrationKeeperFactory factory) {
    KeeperFactory() = std::move(factory);
}

std::unique_ptr<CalibrationKeeper> CreateCalibrationKeeper() {
    const CalibrationKeeperFactory& factory = KeeperFactory();
    return factory ? factory() : CreateSystemCalibrationKeeper();
}
