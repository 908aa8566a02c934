// Windows has no shaped sets: games there read DirectInput, which cooks the set's values with
// the calibration the set holds.
#include "device/PedalShaper.h"

namespace {

const char* const kWhy = "Shaped pedal sets are made on Linux only: on Windows games read the "
                         "calibration through DirectInput";

class NoPedalShaper : public PedalShaper {
public:
    std::optional<std::string> Shape(const pedal_shaping::Target&, const pedal_set::SetCalibration&,
                                     const pedal_shaping::Settings&) override {
        return std::string(kWhy);
    }
    void Stop(const std::string&) override {}
    std::optional<std::string> Unavailable() const override { return std::string(kWhy); }
};

} // namespace

namespace platform {
std::unique_ptr<PedalShaper> MakePedalShaper() {
    return std::make_unique<NoPedalShaper>();
}
bool MakesShapedSets() {
    return false;
}
} // namespace platform
