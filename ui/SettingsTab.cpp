#include "ui/SettingsTab.h"

#include "device/PedalShaper.h"
#include "ui/Accessibility.h"
#include "ui/CurveControls.h"
#include "ui/PageStyle.h"
#include "ui/ShapingMemory.h"

#include <wx/checkbox.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

namespace {
// Lays `window` out again if it has been given the room it needs: one that has not (never shown
// yet) is laid out once it gets it. Laid out in the size it was made with, its controls would be
// squeezed, and GTK warns as it measures them.
void LayOutInItsRoom(wxWindow& window) {
    const wxSize room = window.GetClientSize();
    const wxSize needed = window.GetSizer()->CalcMin();
    if (room.x >= needed.x && room.y >= needed.y)
        window.Layout();
}
} // namespace

SettingsTab::SettingsTab(wxWindow* pages)
    : wxPanel(pages, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    m_pedalPages = new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0);
    m_pedalPages->SetName("settings_pages");
    sizer->Add(m_pedalPages, 1, wxEXPAND | wxALL, PageBorder());
    m_combined = new wxCheckBox(this, wxID_ANY, "Com&bined throttle and brake on one axis");
    m_combined->SetToolTip("Give games one more axis, centred at rest, that the throttle moves up "
                           "and the brake down, for games that want both pedals on one axis.");
    accessibility::SetName(m_combined, m_combined->GetLabelText());
    sizer->Add(m_combined, 0, wxLEFT | wxRIGHT | wxBOTTOM, PageBorder());
    m_combined->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
        ShapingMemory(m_setKey).RememberCombined(event.IsChecked());
        wxCommandEvent changed(EVT_CURVE_CHANGED, m_combined->GetId());
        changed.SetEventObject(m_combined);
        m_combined->ProcessWindowEvent(changed);
    });
    if (!platform::MakesShapedSets()) {
        m_combined->Disable();
        m_shapingNote = new wxStaticText(
            this, wxID_ANY,
            "Response curves, Invert and the combined axis shape the shaped pedal set for "
            "games, which is made on Linux only. On Windows games read the calibration "
            "through DirectInput.");
        m_shapingNote->Wrap(FromDIP(560));
        sizer->Add(m_shapingNote, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, PageBorder());
    }
}

PedalTab& SettingsTab::AddPedalTab(const Pedal& pedal, PedalTab::Owner& owner,
                                   const wxString& setKey) {
    auto* tab = new PedalTab(m_pedalPages, pedal, owner, setKey);
    m_tabs.at(pedal.Index()) = tab;
    m_pedalPages->AddPage(tab, pedal.name, false);
    if (&pedal == &Pedal::All().front()) {
        m_setKey = setKey;
        m_combined->SetValue(ShapingMemory(setKey).RecallCombined());
    }

    // The left columns are as wide as the widest of them (the brake's longer labels), so that
    // the Axis group stands in the same place on every tab. (With shares of the width instead,
    // the brake's wider column would push its Axis group aside, and the tabs' minimum sizes
    // would be inflated to keep the shares.) The tabs built before are laid out again where they
    // have been given their room, and so is the Settings tab once its notebook is measured again.
    int leftWidth = 0;
    for (const PedalTab* built : m_tabs)
        if (built != nullptr)
            leftWidth = std::max(leftWidth, built->LeftColumn()->CalcMin().x);
    for (PedalTab* built : m_tabs) {
        if (built == nullptr)
            continue;
        built->LeftColumn()->SetMinSize(leftWidth, -1);
        if (built != tab)
            LayOutInItsRoom(*built);
    }
    // Created empty, the notebook measured as a tab-less strip 2 pixels wide. GTK gives a
    // notebook page's children the sizes they hold before the page itself is laid out, so at
    // the first layout it would get less room than its row of tabs needs, and GTK warns.
    // Measured again now that it holds the tabs.
    m_pedalPages->SetInitialSize();
    LayOutInItsRoom(*this);
    return *tab;
}

std::vector<wxWindow*> SettingsTab::Writers() const {
    std::vector<wxWindow*> writers;
    for (const PedalTab* tab : m_tabs) {
        if (tab == nullptr)
            continue;
        const std::vector<wxWindow*> ofTab = tab->Writers();
        writers.insert(writers.end(), ofTab.begin(), ofTab.end());
    }
    return writers;
}

std::vector<wxWindow*> SettingsTab::SetControls() const {
    std::vector<wxWindow*> controls;
    for (const PedalTab* tab : m_tabs) {
        if (tab == nullptr)
            continue;
        const std::vector<wxWindow*> ofTab = tab->SetControls();
        controls.insert(controls.end(), ofTab.begin(), ofTab.end());
    }
    return controls;
}
