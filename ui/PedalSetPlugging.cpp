// The page of a set that went and came back while the program runs.
#include "ui/PedalSetTemplatePanel.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/slider.h>
#include <wx/stattext.h>

wxString PedalSetTemplatePanel::UnpluggedText() {
    return wxString::FromUTF8("Unplugged \xE2\x80\x93 plug the pedal set in again");
}

std::vector<wxWindow*> PedalSetTemplatePanel::UnpluggedControls() const {
    std::vector<wxWindow*> controls = SettingsWriters();
    controls.push_back(m_loadcellChoice);
    controls.push_back(m_startCalibrationButton);
    for (const Pedal& pedal : Pedals()) {
        for (wxSlider* Page::*slider : {pedal.axisSlider, pedal.rest.slider, pedal.push.slider})
            controls.push_back(this->*slider);
        for (const StepMembers* step : {&pedal.rest, &pedal.push})
            for (wxButton* Page::*button : {step->back, step->next, step->cancel})
                if (button != nullptr)
                    controls.push_back(this->*button);
    }
    return controls;
}

// The fields keep what they hold: a typed value is still there, unwritten, when the set is back.
// Nothing is loaded again then: the set comes back holding what the page last loaded or wrote
// (the system gives it back its calibration).
void PedalSetTemplatePanel::SetUnplugged(bool unplugged) {
    if (unplugged == m_unplugged)
        return;
    m_unplugged = unplugged;
    if (unplugged)
        m_locks.Lock(ControlLocks::Reason::Unplugged, UnpluggedControls());
    else
        m_locks.Unlock(ControlLocks::Reason::Unplugged);
    m_unpluggedText->Show(unplugged);
    m_headerPanel->Layout();
    FollowSetInGamesTab();
    TakeKeptCalibrationHeldBack();
}

// The system may have set the set's calibration over what the page shows (udev's rules ran again
// and set a kept one). Where the program had written to the set, the device layer has already
// given it those values back, so reading it shows them again.
void PedalSetTemplatePanel::ReadSetAgain() {
    if (m_unplugged || IsCalibrating())
        return;
    LoadCalibrationKeepingTyped();
}
