// The page's history of writes on its own: steps pushed, undone and redone, a change that writes
// more than once taken as one step, writes that changed nothing, new changes dropping the undone
// steps, and the oldest steps going past the depth.
#include "ui/CalibrationHistory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using pedal_set::SetCalibration;

// A calibration told apart by one number: every axis's Min is `n`.
SetCalibration Held(std::int32_t n) {
    // The other two numbers are the same for every axis and every call, so equal `n` gives equal
    // sets and a different `n` a different one. One number in a table can then stand for a whole
    // calibration.
    SetCalibration held{};
    for (auto& axis : held)
        axis = {n, 32767, 65535};
    return held;
}

// One write the set took.
struct Write {
    const char* change;
    // Handed to Record as the claim that this write belongs to the change before it. The claim
    // alone is not enough: under another name, or after an undo, the write still begins a step.
    bool continues;
    std::int32_t before;
    std::int32_t after;
};

// One undo ('u') or redo ('r') the set took.
CalibrationHistory Replay(const std::vector<Write>& writes, const std::string& moves = "") {
    // The writes are all recorded before the first move is made, so a test that needs a write
    // after an undo calls Record itself on the history returned here.
    CalibrationHistory history;
    for (const Write& write : writes)
        history.Record(write.change, write.continues, Held(write.before), Held(write.after));
    for (const char move : moves)
        move == 'u' ? history.Undone() : history.Redone();
    return history;
}

// Each case replays writes and moves into a fresh history, then checks both depths and the step
// next in line on either side. The depths alone would not show a step that kept the wrong end of a
// merged change.
TEST(CalibrationHistory, StepsFollowTheChangesTheSetTook) {
    struct Expected {
        std::size_t undo;
        std::size_t redo;
        const char* undoName; // nullptr: nothing to undo
        // Compared only when undoName is set; otherwise the number is a filler. Undo is checked by
        // the state before the step and redo by the state after it, as these are what the two
        // moves go back to.
        std::int32_t undoBefore;
        const char* redoName; // nullptr: nothing to redo
        std::int32_t redoAfter;
    };
    struct Case {
        const char* what;
        std::vector<Write> writes;
        std::string moves;
        Expected expected;
    };
    // For "undo then redo", the writes 1 to 2 and 2 to 3 make two steps. "uu" takes both back and
    // "r" brings the older one forward again, leaving one step on each side: undo leads to 1, redo
    // to 3.
    const Case cases[] = {
        {"nothing written", {}, "", {0, 0, nullptr, 0, nullptr, 0}},
        {"one step", {{"Throttle Max", false, 1, 2}}, "", {1, 0, "Throttle Max", 1, nullptr, 0}},
        {"two steps, the newest first",
         {{"Throttle Max", false, 1, 2}, {"Reset calibration", false, 2, 3}},
         "",
         {2, 0, "Reset calibration", 2, nullptr, 0}},
        {"a write that continues extends its step",
         {{"Brake Bottom", false, 1, 2}, {"Brake Bottom", true, 2, 3}},
         "",
         {1, 0, "Brake Bottom", 1, nullptr, 0}},
        {"undone, the step is redone to where the change ended",
         {{"Brake Bottom", false, 1, 2}, {"Brake Bottom", true, 2, 3}},
         "u",
         {0, 1, nullptr, 0, "Brake Bottom", 3}},
        {"a second change of one name begins its own step",
         {{"Throttle Max", false, 1, 2}, {"Throttle Max", false, 2, 3}},
         "",
         {2, 0, "Throttle Max", 2, nullptr, 0}},
        {"a write that changed nothing adds no step",
         {{"Throttle Max", false, 1, 2}, {"Save", false, 2, 2}},
         "",
         {1, 0, "Throttle Max", 1, nullptr, 0}},
        {"a change whose first write changed nothing steps from before it",
         {{"Clutch Top", false, 4, 4}, {"Clutch Top", true, 4, 5}},
         "",
         {1, 0, "Clutch Top", 4, nullptr, 0}},
        {"a continued write of another change begins its own step",
         {{"Throttle Max", false, 1, 2}, {"Clutch Top", true, 2, 3}},
         "",
         {2, 0, "Clutch Top", 2, nullptr, 0}},
        {"undo then redo",
         {{"Throttle Max", false, 1, 2}, {"Throttle Min", false, 2, 3}},
         "uur",
         {1, 1, "Throttle Max", 1, "Throttle Min", 3}},
        {"undo past the oldest stays at the oldest",
         {{"Throttle Max", false, 1, 2}},
         "uuu",
         {0, 1, nullptr, 0, "Throttle Max", 2}},
        {"redo past the newest stays at the newest",
         {{"Throttle Max", false, 1, 2}},
         "urr",
         {1, 0, "Throttle Max", 1, nullptr, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CalibrationHistory history = Replay(c.writes, c.moves);
        EXPECT_EQ(history.UndoDepth(), c.expected.undo);
        EXPECT_EQ(history.RedoDepth(), c.expected.redo);
        const CalibrationHistory::Step* undo = history.NextUndo();
        // A mismatch ends the whole test here, the later cases included. Past this line the
        // pointer and the expected name are either both set or both null, so the checks below may
        // use them.
        ASSERT_EQ(undo != nullptr, c.expected.undoName != nullptr);
        if (undo != nullptr) {
            EXPECT_EQ(undo->change, c.expected.undoName);
            EXPECT_EQ(undo->before, Held(c.expected.undoBefore));
        }
        const CalibrationHistory::Step* redo = history.NextRedo();
        ASSERT_EQ(redo != nullptr, c.expected.redoName != nullptr);
        if (redo != nullptr) {
            EXPECT_EQ(redo->change, c.expected.redoName);
            EXPECT_EQ(redo->after, Held(c.expected.redoAfter));
        }
    }
}

TEST(CalibrationHistory, ANewChangeAfterUndoDropsTheUndoneSteps) {
    CalibrationHistory history =
        Replay({{"Throttle Max", false, 1, 2}, {"Throttle Min", false, 2, 3}}, "uu");
    // Two undos have led back to 1, so the new write starts from there and not from 3. Both undone
    // steps must go, as they describe a way forward from 1 that was not taken.
    history.Record("Reset calibration", false, Held(1), Held(9));
    EXPECT_EQ(history.UndoDepth(), 1U);
    EXPECT_EQ(history.RedoDepth(), 0U);
    EXPECT_EQ(history.NextRedo(), nullptr);
    ASSERT_NE(history.NextUndo(), nullptr);
    EXPECT_EQ(history.NextUndo()->change, "Reset calibration");
    EXPECT_EQ(history.NextUndo()->before, Held(1));
}

// After an undo, a write that says it continues the undone change is a change of its own: the
// undone step is not rewritten.
TEST(CalibrationHistory, AWriteContinuingAcrossAnUndoBeginsAStep) {
    CalibrationHistory history = Replay({{"Brake Bottom", false, 1, 2}}, "u");
    // The same name and a true `continues` would normally extend the step. Here that step is
    // waiting to be redone, so the write becomes a step from 1 to 5 and nothing is left to redo.
    history.Record("Brake Bottom", true, Held(1), Held(5));
    EXPECT_EQ(history.UndoDepth(), 1U);
    EXPECT_EQ(history.RedoDepth(), 0U);
    ASSERT_NE(history.NextUndo(), nullptr);
    EXPECT_EQ(history.NextUndo()->before, Held(1));
    EXPECT_EQ(history.NextUndo()->after, Held(5));
}

// Overfills histories of several depths, then undoes everything to see which steps survived. A
// depth of 1 is the tightest case, where each new step pushes out the one before.
TEST(CalibrationHistory, KeepsTheNewestStepsUpToItsDepth) {
    for (const std::size_t depth :
         {std::size_t{1}, std::size_t{50}, CalibrationHistory::kDefaultDepth}) {
        SCOPED_TRACE(depth);
        CalibrationHistory history(depth);
        // Seven writes more than fit, so the seven oldest steps must go. At depth 50 there are 57
        // writes, and the oldest step kept is the one from 7 to 8.
        const auto writes = static_cast<std::int32_t>(depth + 7);
        for (std::int32_t i = 0; i < writes; ++i)
            history.Record("Throttle Max", false, Held(i), Held(i + 1));
        EXPECT_EQ(history.UndoDepth(), depth);
        std::int32_t undone = 0;
        // Ends when NextUndo gives null, which relies on Undone moving one step over each time.
        // The step is read before that call, while it is still the next one to undo.
        while (const CalibrationHistory::Step* step = history.NextUndo()) {
            // Counts down from the newest write: at depth 1 there are 8 writes, and the one step
            // left starts at 8 - 1 - 0 = 7.
            EXPECT_EQ(step->before, Held(writes - 1 - undone));
            history.Undone();
            ++undone;
        }
        EXPECT_EQ(undone, static_cast<std::int32_t>(depth));
        // Undoing moves the steps across without losing one, so a full history can be redone in
        // full.
        EXPECT_EQ(history.RedoDepth(), depth);
    }
    EXPECT_GE(CalibrationHistory().Depth(), 50U);
}

} // namespace
