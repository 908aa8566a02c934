// The controls of a pedal set page that need its set, from the page's pedal table: every "-"
// and "+", the "Raw" boxes, the resets, the load-cell choice, the sliders and every wizard
// button.
#pragma once

#include "ui/PedalSetTemplatePanel.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/slider.h>

#include <vector>

inline std::vector<wxWindow*> SetControlsOf(const PedalSetTemplatePanel* page) {
    using Page = PedalSetTemplatePanel;
    std::vector<wxWindow*> controls = {page->m_loadcellChoice, page->m_startCalibrationButton};
    for (const Page::Pedal& pedal : Page::Pedals()) {
        for (const auto* row : {&pedal.bottom, &pedal.top, &pedal.min, &pedal.center, &pedal.max})
            for (wxButton* Page::*button : {row->minus, row->plus})
                controls.push_back(page->*button);
        controls.push_back(page->*pedal.rawCheck);
        controls.push_back(page->*pedal.resetButton);
        for (wxSlider* Page::*slider : {pedal.axisSlider, pedal.rest.slider, pedal.push.slider})
            controls.push_back(page->*slider);
        for (const Page::StepMembers* step : {&pedal.rest, &pedal.push})
            for (wxButton* Page::*button : {step->back, step->next, step->cancel})
                if (button != nullptr)
                    controls.push_back(page->*button);
    }
    return controls;
}
