// The history of a pedal set page's writes, for Edit > Undo and Redo: each change the set took
// is one step, with what the set held of all three axes before it and after it. A change that
// writes more than once (a dead-zone step writes the new end, then the centre) is one step: the
// writes that continue it move its "after" on. A write that changed nothing the set holds adds no
// step; a new step drops the steps that were undone. The oldest steps go past the depth.
#pragma once

#include "device/dinput/PedalSet.h"

#include <cstddef>
#include <deque>
#include <optional>
#include <string>

class CalibrationHistory {
public:
    struct Step {
        std::string change; // what the user did: "Throttle Max", "Reset calibration"
        pedal_set::SetCalibration before{};
        pedal_set::SetCalibration after{};
    };

    static constexpr std::size_t kDefaultDepth = 100;

    explicit CalibrationHistory(std::size_t depth = kDefaultDepth);

    // A write the set took (all of it or some axes): `before` and `after` are what the set held.
    // `continues`: the write belongs to the change of that name begun before, whose step it
    // extends (or begins, when the writes before it changed nothing); a write that continues no
    // change of its name begins one of its own.
    void Record(const std::string& change, bool continues, const pedal_set::SetCalibration& before,
                const pedal_set::SetCalibration& after);

    // The step Undo would take back, and the one Redo would write again; null when none.
    const Step* NextUndo() const;
    const Step* NextRedo() const;
    // The set took the undo (holds NextUndo's "before") or the redo (NextRedo's "after").
    void Undone();
    void Redone();

    std::size_t UndoDepth() const { return m_done; }
    std::size_t RedoDepth() const { return m_steps.size() - m_done; }
    std::size_t Depth() const { return m_depth; }

private:
    // The change in progress: the name it began with and what the set held before it; whether
    // its step is the newest done one.
    struct Open {
        std::string change;
        pedal_set::SetCalibration before{};
        bool stepped = false;
    };

    std::size_t m_depth;
    std::deque<Step> m_steps; // oldest first; the first m_done are done, the rest undone
    std::size_t m_done = 0;
    std::optional<Open> m_open;
};
