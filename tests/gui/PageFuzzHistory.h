// The page fuzz's own account of each page's Edit history: every action on the shown page that
// changed what its set holds is a step, with what the set held before and after it. After an
// Undo the set holds exactly what it held before the undone step, after a Redo what it held after
// it; Undo and Redo are offered exactly when there is a step to take. Where an action may have
// made more than one step (a step pressed while a question waits, then the answer's write), or
// the set took a kept calibration during it, the account no longer knows what lies below: it
// checks nothing it cannot know.
#pragma once

#include "device/dinput/PedalSet.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace page_fuzz {

class HistoryAccount {
public:
    // The program started again: no page has a history.
    void Forget() { m_pages.clear(); }

    // Whether the page of `controller`'s set ought to offer Undo (or Redo); nothing when the
    // account cannot tell.
    std::optional<bool> ShouldOffer(int controller, bool undo) const;

    // An action that may have written the set: `before` and `after` are what it held. `certain`:
    // the action made one change at most, and nothing else wrote the set meanwhile.
    void Changed(int controller, const pedal_set::SetCalibration& before,
                 const pedal_set::SetCalibration& after, bool certain);

    // An Undo (or Redo) the set took whole (`taken`) or not; why the rule broke, or nothing.
    std::string Moved(int controller, bool undo, const pedal_set::SetCalibration& before,
                      const pedal_set::SetCalibration& after, bool taken);

private:
    struct Step {
        pedal_set::SetCalibration before{};
        pedal_set::SetCalibration after{};
    };
    struct Page {
        std::vector<Step> undo;   // newest last
        std::vector<Step> redo;   // newest undone last
        bool undoUnknown = false; // steps the account does not know may lie below `undo`
        bool redoUnknown = false;
    };

    std::map<int, Page> m_pages; // by controller
};

} // namespace page_fuzz
