// Random use of the whole window with two pedal sets of one model, checked after every action
// against the one rule that matters for a calibration tool: what a page writes is exactly what it
// shows, on its own set, and an axis it cannot write is reported, never half-written. The sets
// refuse writes and mode changes at random: a refused value is never counted as written, kept or
// shown as kept; and however often the window is closed or another set chosen before a question
// opens, at most one question is open at a time. The sets are pulled out and plugged back in,
// also in the other order (their node names swap), and go, come or are polled while a question
// is open; after every action every page is checked (PageFuzzRules): an unplugged page has no
// enabled writing control, and every page shows what its own set holds or what was typed. Edit >
// Undo and Redo are among the actions: after an Undo the set holds exactly what it held before the
// undone write, after a Redo what it held after it (PageFuzzHistory). The actions are in
// PageFuzzActions.
//
// Reproducible: BRENVIK_FUZZ_SEED picks the seed (a fixed one by default), BRENVIK_FUZZ_ACTIONS
// how many actions are tried in all. A failure prints the seed of its run and the shortest list
// of actions found that still fails.
#include "gui/PageFuzzActions.h"
#include "gui/PageFuzzRun.h"
#include "support/ShrinkFailingList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace page_fuzz;

#if defined(__SANITIZE_ADDRESS__)
constexpr long kDefaultActions = 10000;
#elif defined(_WIN32)
constexpr long kDefaultActions = 10000; // under Wine, which the Windows build's tests run on
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr long kDefaultActions = 10000;
#else
constexpr long kDefaultActions = 100000;
#endif
#else
constexpr long kDefaultActions = 100000;
#endif
constexpr long kActionsPerRun = 2500;
constexpr std::uint64_t kDefaultSeed = 20261216;
constexpr auto kShrinkBudget = std::chrono::seconds(90);

long EnvironmentNumber(const char* name, long fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0')
        return fallback;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return end != nullptr && *end == '\0' && value > 0 ? value : fallback;
}

// The shortest list found that still breaks the rule: chunks of the failing prefix are left out
// in turn while it keeps failing (delta debugging), within a time budget.
std::vector<Action> Shrink(const Scenario& scenario, long failedAt) {
    std::vector<Action> actions(scenario.actions.begin(), scenario.actions.begin() + failedAt + 1);
    const auto deadline = std::chrono::steady_clock::now() + kShrinkBudget;
    auto fails = [&scenario](const std::vector<Action>& candidate) {
        Scenario trial = scenario;
        trial.actions = candidate;
        return FuzzRun(trial).Run(static_cast<long>(candidate.size())).failedAt >= 0;
    };
    return ShrinkFailingList(std::move(actions), fails, deadline);
}

TEST(PageFuzz, WritesAreWhatThePageShowsOnItsOwnSet) {
    const auto seed = static_cast<std::uint64_t>(
        EnvironmentNumber("BRENVIK_FUZZ_SEED", static_cast<long>(kDefaultSeed)));
    const long total = EnvironmentNumber("BRENVIK_FUZZ_ACTIONS", kDefaultActions);
    long done = 0;
    for (std::uint64_t run = 0; done < total; ++run) {
        const long count = std::min(kActionsPerRun, total - done);
        const Scenario scenario = MakeScenario(seed + run, count);
        const Outcome outcome = FuzzRun(scenario).Run(count);
        if (outcome.failedAt >= 0) {
            std::ostringstream report;
            report << "run seed " << scenario.seed << ": " << outcome.why << " after action "
                   << outcome.failedAt << " (replay: BRENVIK_FUZZ_SEED=" << scenario.seed
                   << " BRENVIK_FUZZ_ACTIONS=" << count << "). Shortest failing list:\n";
            for (const Action& action : Shrink(scenario, outcome.failedAt))
                report << "  " << Describe(action) << "\n";
            FAIL() << report.str();
        }
        done += count;
    }
    std::printf("page fuzz: %ld actions from seed %" PRIu64 "\n", done, seed);
}

} // namespace
