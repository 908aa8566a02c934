// A calibration keeper that runs nothing: it records what it is asked to keep and ends each
// keeping when the test says so, as the keeping program would.
#pragma once

#include "ui/CalibrationKeeper.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class FakeKeeper : public CalibrationKeeper {
public:
    struct Request {
        std::uint16_t vendor;
        std::uint16_t product;
        pedal_set::SetCalibration axes;
    };

    // What the tests see and steer; shared with the keeper the frame owns.
    struct Record {
        std::map<std::uint16_t, pedal_set::SetCalibration> kept; // by product
        std::vector<Request> requests;
        std::vector<std::pair<std::uint16_t, Done>> running; // by product

        // Ends the oldest keeping still running, with what the keeping program said: when it
        // kept the calibration (applied now or at the next plug) the database holds it.
        void End(Outcome outcome, int status, const std::string& said = std::string()) {
            if (running.empty()) {
                ADD_FAILURE() << "no keeping runs";
                return;
            }
            auto [product, done] = std::move(running.front());
            running.erase(running.begin());
            if (outcome == Outcome::Kept || outcome == Outcome::KeptNotApplied)
                kept[product] = requests.back().axes;
            done(outcome, status, said);
        }
    };

    explicit FakeKeeper(std::shared_ptr<Record> record) : m_record(std::move(record)) {}

    std::optional<pedal_set::SetCalibration> Kept(std::uint16_t, std::uint16_t product) override {
        const auto found = m_record->kept.find(product);
        if (found == m_record->kept.end())
            return std::nullopt;
        return found->second;
    }

    void Keep(std::uint16_t vendor, std::uint16_t product, const pedal_set::SetCalibration& axes,
              Done done) override {
        m_record->requests.push_back({vendor, product, axes});
        m_record->running.emplace_back(product, std::move(done));
    }

private:
    std::shared_ptr<Record> m_record;
};

// Makes a fake keeper over `record` for each frame opened.
inline std::function<std::unique_ptr<CalibrationKeeper>()>
FakeKeepers(const std::shared_ptr<FakeKeeper::Record>& record) {
    return [record]() -> std::unique_ptr<CalibrationKeeper> {
        return std::make_unique<FakeKeeper>(record);
    };
}
