#include "gui/PageFuzzHistory.h"

#include "device/HResultName.h"
#include "ui/CalibrationHistory.h"
#include "ui/MainFrame.h"
#include "ui/MainMenuBar.h"
#include "ui/PedalSetTemplatePanel.h"

#include <wx/menu.h>
#include <wx/stattext.h>

#include <cstddef>

namespace page_fuzz {

std::optional<bool> HistoryAccount::ShouldOffer(int controller, bool undo) const {
    const auto found = m_pages.find(controller);
    if (found == m_pages.end())
        return false;
    const Page& page = found->second;
    const std::vector<Step>& steps = undo ? page.undo : page.redo;
    if (!steps.empty())
        return true;
    if (undo ? page.undoUnknown : page.redoUnknown)
        return std::nullopt;
    return false;
}

bool HistoryAccount::MayHaveGaps(const Page& page) {
    if (page.beside || page.gapBelowUndo || page.gapsUnknown)
        return true;
    // Oldest first: the done steps, then the undone ones from the newest undone.
    std::vector<Step> chain = page.undo;
    chain.insert(chain.end(), page.redo.rbegin(), page.redo.rend());
    for (std::size_t i = 0; i < chain.size(); ++i) {
        if (!chain[i].before || !chain[i].after)
            return true;
        if (i > 0 && *chain[i - 1].after != *chain[i].before)
            return true;
    }
    return false;
}

void HistoryAccount::Changed(int controller, const pedal_set::SetCalibration& before,
                             const pedal_set::SetCalibration& after, bool certain) {
    if (before == after && certain)
        return;
    Page& page = m_pages[controller];
    if (!certain) {
        // The gaps known so far are somewhere among the steps the account no longer knows.
        const bool beside = page.beside;
        const bool gaps = MayHaveGaps(page);
        page = Page{{}, {}, true, true, beside, false, gaps};
        return;
    }
    // A step made with the set beside the history begins elsewhere than the one below it ends.
    if (page.beside && page.undo.empty() && page.undoUnknown)
        page.gapBelowUndo = true;
    page.beside = false;
    page.undo.push_back({before, after});
    // The page keeps its newest steps only.
    if (page.undo.size() > CalibrationHistory::kDefaultDepth)
        page.undo.erase(page.undo.begin());
    page.redo.clear();
    page.redoUnknown = false;
}

void HistoryAccount::WrittenBeside(int controller) {
    m_pages[controller].beside = true;
}

std::string HistoryAccount::Moved(int controller, bool undo,
                                  const pedal_set::SetCalibration& before,
                                  const pedal_set::SetCalibration& after, bool taken) {
    if (!taken)
        return {}; // a refused undo or redo leaves the history where it was
    Page& page = m_pages[controller];
    std::vector<Step>& from = undo ? page.undo : page.redo;
    std::vector<Step>& to = undo ? page.redo : page.undo;
    const bool beside = page.beside;
    // The move wrote a step's end whole: the set stands where the history does.
    page.beside = false;
    if (from.empty()) {
        if (!(undo ? page.undoUnknown : page.redoUnknown))
            return undo ? "Undo wrote the set with nothing to undo"
                        : "Redo wrote the set with nothing to redo";
        // A step the account did not know: from now on it knows the end the move wrote, and the
        // other where the set stood, unless the set stood beside the history or the steps may
        // not join there.
        bool gap = beside || page.gapsUnknown;
        if (undo) {
            gap = gap || page.gapBelowUndo;
            page.gapBelowUndo = false;
        }
        const std::optional<pedal_set::SetCalibration> stood =
            gap ? std::nullopt : std::optional<pedal_set::SetCalibration>(before);
        to.push_back(undo ? Step{after, stood} : Step{stood, after});
        return {};
    }
    Step step = from.back();
    from.pop_back();
    if (undo && step.before && after != *step.before)
        return "after Undo the set holds another calibration than before the undone write";
    if (!undo && step.after && after != *step.after)
        return "after Redo the set holds another calibration than after the redone write";
    (undo ? step.before : step.after) = after;
    to.push_back(step);
    return {};
}

std::string CheckOffered(MainFrame& frame, const PedalSetTemplatePanel& page,
                         const HistoryAccount& account, int controller, bool undo) {
    auto* bar = static_cast<MainMenuBar*>(frame.GetMenuBar());
    wxMenuEvent opened(wxEVT_MENU_OPEN, 0, bar->GetEditMenu());
    frame.ProcessWindowEvent(opened);
    const wxMenuItem* item = undo ? bar->GetUndoItem() : bar->GetRedoItem();
    const std::string what = undo ? "Undo" : "Redo";
    if (page.IsUnplugged() || page.IsCalibrating())
        return item->IsEnabled() ? what + " is offered while it cannot write" : std::string();
    const std::optional<bool> should = account.ShouldOffer(controller, undo);
    if (should && *should != item->IsEnabled())
        return what + (*should ? " is not offered with a step to take"
                               : " is offered with nothing to take");
    const wxString change = undo ? page.UndoChange() : page.RedoChange();
    const wxString label = item->IsEnabled() ? what + " " + change : wxString(what);
    if (item->GetItemLabelText() != label)
        return what + "'s item reads \"" + item->GetItemLabelText().utf8_string() + "\"";
    return {};
}

std::string FollowHistory(HistoryAccount& account, const Action& action,
                          const PedalSetTemplatePanel& page, int controller,
                          const pedal_set::SetCalibration& before,
                          const pedal_set::SetCalibration& after, bool moved,
                          const ActionWrites& writes) {
    const bool refused = writes.lastRefusal != S_OK;
    // What changed the set without a step of its own: a refused Undo or Redo that took some axes,
    // a kept calibration delivered meanwhile.
    if (before != after && (writes.delivered || (moved && refused)))
        account.WrittenBeside(controller);
    if (moved) {
        if (!writes.mine)
            return "an Undo or Redo wrote nothing";
        if (refused) {
            const wxString said = page.WriteStatusText()->GetLabel();
            if (said != "The set refused the last write: " + HResultName(writes.lastRefusal))
                return "a refused Undo or Redo is told as \"" + said.utf8_string() + "\"";
        }
        return account.Moved(controller, action.kind == Kind::Undo, before, after,
                             !refused && !writes.delivered);
    }
    switch (action.kind) {
    case Kind::Step:
    case Kind::Reset:
    case Kind::Save:
    case Kind::Switch:
    case Kind::Close:
    case Kind::Wizard:
        // A step pressed while the switch's question waits, then the answer's write: perhaps two
        // steps.
        if (writes.mine)
            account.Changed(controller, before, after,
                            !writes.delivered && !(action.kind == Kind::Switch && action.hurried));
        break;
    default:
        break;
    }
    return {};
}

} // namespace page_fuzz
