// The page fuzz's own account of each page's Edit history: every action on the shown page that
// changed what its set holds is a step, with what the set held before and after it. After an
// Undo the set holds exactly what it held before the undone step, after a Redo what it held after
// it; Undo and Redo are offered exactly when there is a step to take. Where an action may have
// made more than one step (a step pressed while a question waits, then the answer's write), or
// the set took a kept calibration during it, the account no longer knows what lies below: it
// checks nothing it cannot know. A step it did not know it learns from the Undo or Redo that
// takes it, but only the end that move wrote is certain: the other is where the set stood before
// the move only while nothing wrote the set beside the history. A refused Undo or Redo may have
// written some axes, and a kept calibration is written with no step: the set then stands
// elsewhere than where the history stands, and a step made from there begins elsewhere than the
// one below it ends.
#pragma once

#include "device/dinput/DirectInput.h"
#include "device/dinput/PedalSet.h"
#include "gui/PageFuzzActions.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

class MainFrame;
class PedalSetTemplatePanel;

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
    // The set was written beside the history (a refused Undo or Redo that took some axes, a kept
    // calibration): it now stands elsewhere than where the history stands.
    void WrittenBeside(int controller);

    // An Undo (or Redo) the set took whole (`taken`) or not; why the rule broke, or nothing.
    std::string Moved(int controller, bool undo, const pedal_set::SetCalibration& before,
                      const pedal_set::SetCalibration& after, bool taken);

private:
    // An end the account does not know is empty: the move that takes the step next tells it.
    struct Step {
        std::optional<pedal_set::SetCalibration> before;
        std::optional<pedal_set::SetCalibration> after;
    };
    struct Page {
        std::vector<Step> undo;   // newest last
        std::vector<Step> redo;   // newest undone last
        bool undoUnknown = false; // steps the account does not know may lie below `undo`
        bool redoUnknown = false;
        // The set stands elsewhere than the end of the newest done step (or the start of the
        // newest undone one).
        bool beside = false;
        // The step below `undo` may end elsewhere than the lowest of `undo` begins (or the set
        // stands, when `undo` is empty).
        bool gapBelowUndo = false;
        // Steps that do not join end to start may lie anywhere among those the account does not
        // know: no end of theirs is taken from where the set stood.
        bool gapsUnknown = false;
    };

    // Whether the page's steps, as far as the account knows them, may not join end to start.
    static bool MayHaveGaps(const Page& page);

    std::map<int, Page> m_pages; // by controller
};

// The Edit menu of `frame`, opened, offers Undo (or Redo) exactly when the shown page has a step
// to take (as far as the account knows), never while its set is out or the wizard runs, and names
// the step. Why it does not, or nothing.
std::string CheckOffered(MainFrame& frame, const PedalSetTemplatePanel& page,
                         const HistoryAccount& account, int controller, bool undo);

// What an action wrote to the shown page's set: the user's writes (`mine`), the last refusal
// among them, and whether the set took a kept calibration meanwhile.
struct ActionWrites {
    bool mine = false;
    bool delivered = false;
    HRESULT lastRefusal = S_OK; // S_OK: none refused
};

// The account follows the action: an Undo or Redo the set took (`moved`) must leave the set as
// the step held it, one it refused says so under the header; a change the user made is a step.
// Why the rule broke, or nothing.
std::string FollowHistory(HistoryAccount& account, const Action& action,
                          const PedalSetTemplatePanel& page, int controller,
                          const pedal_set::SetCalibration& before,
                          const pedal_set::SetCalibration& after, bool moved,
                          const ActionWrites& writes);

} // namespace page_fuzz
