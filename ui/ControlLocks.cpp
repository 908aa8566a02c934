/*
 * Keeps, for each locked control, the reasons holding it and the state to restore. The pointers
 * are used again in Unlock, so a control must outlive its locks.
 */
#include "ui/ControlLocks.h"

#include <wx/window.h>

void ControlLocks::Lock(Reason reason, const std::vector<wxWindow*>& controls) {
    // A reason already active changes nothing, even when called with other controls.
    if (!m_active.insert(reason).second)
        return;
    for (wxWindow* control : controls) {
        auto [entry, first] = m_held.try_emplace(control);
        // Only the first lock records the state; a second would read the control as already
        // disabled.
        if (first)
            entry->second.enabledBefore = control->IsThisEnabled();
        entry->second.reasons.insert(reason);
        control->Disable();
    }
}

void ControlLocks::Unlock(Reason reason) {
    if (m_active.erase(reason) == 0)
        return;
    for (auto entry = m_held.begin(); entry != m_held.end();) {
        Held& held = entry->second;
        if (held.reasons.erase(reason) != 0 && held.reasons.empty()) {
            entry->first->Enable(held.enabledBefore);
            // erase returns the next entry, so the loop advances only in the other branch.
            entry = m_held.erase(entry);
        } else {
            ++entry;
        }
    }
}

void ControlLocks::SetEnabled(wxWindow* control, bool enabled) {
    const auto held = m_held.find(control);
    if (held != m_held.end())
        held->second.enabledBefore = enabled;
    else
        control->Enable(enabled);
}

bool ControlLocks::Holds(Reason reason) const {
    return m_active.count(reason) != 0;
}
