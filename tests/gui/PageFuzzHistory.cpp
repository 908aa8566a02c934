#include "gui/PageFuzzHistory.h"

#include "ui/CalibrationHistory.h"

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

} // namespace page_fuzz
