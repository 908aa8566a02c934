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

void HistoryAccount::Changed(int controller, const pedal_set::SetCalibration& before,
                             const pedal_set::SetCalibration& after, bool certain) {
    if (before == after && certain)
        return;
    Page& page = m_pages[controller];
    if (!certain) {
        page = Page{{}, {}, true, true};
        return;
    }
    page.undo.push_back({before, after});
    // The page keeps its newest steps only.
    if (page.undo.size() > CalibrationHistory::kDefaultDepth)
        page.undo.erase(page.undo.begin());
    page.redo.clear();
    page.redoUnknown = false;
}

std::string HistoryAccount::Moved(int controller, bool undo,
                                  const pedal_set::SetCalibration& before,
                                  const pedal_set::SetCalibration& after, bool taken) {
    if (!taken)
        return {}; // a refused undo or redo leaves the history where it was
    Page& page = m_pages[controller];
    std::vector<Step>& from = undo ? page.undo : page.redo;
    std::vector<Step>& to = undo ? page.redo : page.undo;
    if (from.empty()) {
        if (!(undo ? page.undoUnknown : page.redoUnknown))
            return undo ? "Undo wrote the set with nothing to undo"
                        : "Redo wrote the set with nothing to redo";
        // A step the account did not know: from now on it knows it.
        to.push_back(undo ? Step{after, before} : Step{before, after});
        return {};
    }
    const Step step = from.back();
    from.pop_back();
    if (undo && after != step.before)
        return "after Undo the set holds another calibration than before the undone write";
    if (!undo && after != step.after)
        return "after Redo the set holds another calibration than after the redone write";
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
