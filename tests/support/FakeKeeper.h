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
        Axes axes;
    };

    // What the tests see and steer; shared with the keeper the frame owns.
    struct Record {
        std::map<std::uint16_t, Axes> kept; // by product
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

    std::optional<Axes> Kept(std::uint16_t, std::uint16_t product) override {
        const auto found = m_record->kept.find(product);
        if (found == m_record->kept.end())
            return std::nullopt;
        return found->second;
    }

    void Keep(std::uint16_t vendor, std::uint16_t product, const Axes& axes, Done done) override {
        m_record->requests.push_back({vendor, product, axes});
        m_record->running.emplace_back(product, std::move(done));
    }

private:
    std::shared_ptr<Record> m_record;
};

// The test programs never run the system's keeper (pkexec): frames get none unless a test
// hands in a fake one.
inline void UseNoKeeper() {
    SetCalibrationKeeperFactory([] { return std::unique_ptr<CalibrationKeeper>(); });
}

// Frames made from now on get a fake keeper over `record`.
inline void UseFakeKeeper(const std::shared_ptr<FakeKeeper::Record>& record) {
    SetCalibrationKeeperFactory([record]() -> std::unique_ptr<CalibrationKeeper> {
        return std::make_unique<FakeKeeper>(record);
    });
}
