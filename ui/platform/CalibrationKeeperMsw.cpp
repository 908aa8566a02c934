#include "ui/CalibrationKeeper.h"

// DirectInput keeps a calibration per vendor and product in the system's own store.
std::unique_ptr<CalibrationKeeper> CreateSystemCalibrationKeeper() {
    return nullptr;
}

std::unique_ptr<CalibrationKeeper> CreateSystemCalibrationKeeper(const std::string&) {
    return nullptr;
}

std::uint64_t KeptDatabaseReads() {
    return 0;
}
