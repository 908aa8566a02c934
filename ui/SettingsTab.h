// The Settings tab of a pedal set's page: a notebook of the pedals' tabs, built one pedal at a
// time, in the pedals' order, and under it the set's "Combined throttle and brake on one axis",
// remembered for the set and announced with EVT_CURVE_CHANGED.
#pragma once

#include "ui/PedalTab.h"

#include <wx/panel.h>

#include <array>
#include <vector>

class wxCheckBox;
class wxStaticText;
class wxNotebook;

class SettingsTab : public wxPanel {
public:
    explicit SettingsTab(wxWindow* pages);

    // Builds the pedal's tab and lines it up with those built before; the notebook is measured
    // again: from the first tab on, the Settings tab is ready to be shown.
    // `setKey` names the set whose load-cell type is remembered.
    PedalTab& AddPedalTab(const Pedal& pedal, PedalTab::Owner& owner, const wxString& setKey);

    wxNotebook* PedalPages() const { return m_pedalPages; }
    wxCheckBox* CombinedCheck() const { return m_combined; }
    // Why the curves and the combined axis cannot be changed, where no shaped set is made;
    // null elsewhere.
    wxStaticText* ShapingNote() const { return m_shapingNote; }
    // The controls of every pedal tab built so far that write to the set or change its modes.
    std::vector<wxWindow*> Writers() const;
    // What an unplugged set leaves without use on every pedal tab built so far.
    std::vector<wxWindow*> SetControls() const;

private:
    wxNotebook* m_pedalPages = nullptr;
    wxCheckBox* m_combined = nullptr;
    wxStaticText* m_shapingNote = nullptr;
    wxString m_setKey;                 // whose combined axis is remembered
    std::array<PedalTab*, 3> m_tabs{}; // in the pedals' order
};
