// Shaped pedal sets on Linux: one uinput set per real set that is shaped (ShapedSet).
#pragma once

#include "device/PedalShaper.h"
#include "device/linux/ShapedSet.h"

#include <map>
#include <memory>
#include <string>

class UinputPedalShaper : public PedalShaper {
public:
    // The node through which virtual input devices are made.
    static constexpr const char* kUinputNode = "/dev/uinput";

    std::optional<std::string> Shape(const pedal_shaping::Target& target,
                                     const pedal_set::SetCalibration& calibration,
                                     const pedal_shaping::Settings& settings) override;
    void Stop(const std::string& key) override;
    std::optional<std::string> Unavailable() const override;

    std::string ShapedNode(const std::string& key) const override;

private:
    std::map<std::string, std::unique_ptr<ShapedSet>> m_sets;
};
