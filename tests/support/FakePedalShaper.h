// A PedalShaper as the contract has it, without uinput: Shape starts a set's shaping or brings
// a running one up to date, Stop ends it, and either refusal (Unavailable's, Shape's) is given as
// the test sets it. Every call is kept, in order.
#pragma once

#include "device/PedalShaper.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

class FakePedalShaper : public PedalShaper {
public:
    struct ShapeCall {
        pedal_shaping::Target target;
        pedal_set::SetCalibration calibration{};
        pedal_shaping::Settings settings;
        bool update = false; // the set was shaped already: its virtual set stayed
    };

    std::optional<std::string> Shape(const pedal_shaping::Target& target,
                                     const pedal_set::SetCalibration& calibration,
                                     const pedal_shaping::Settings& settings) override {
        if (refusal)
            return refusal;
        const bool update = running.count(target.key) != 0;
        running[target.key] = target.node;
        shapes.push_back({target, calibration, settings, update});
        return std::nullopt;
    }
    void Stop(const std::string& key) override {
        stops.push_back(key);
        running.erase(key);
    }
    std::optional<std::string> Unavailable() const override { return unavailable; }
    std::string ShapedNode(const std::string& key) const override {
        return running.count(key) != 0 ? shapedNode : std::string();
    }

    bool IsShaping(const std::string& key) const { return running.count(key) != 0; }

    // What the next calls answer.
    std::optional<std::string> refusal;
    std::optional<std::string> unavailable;
    std::string shapedNode; // of every running shaped set
    // What was asked.
    std::vector<ShapeCall> shapes;
    std::vector<std::string> stops;
    std::map<std::string, std::string> running; // key -> node
};
