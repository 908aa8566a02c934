// A pedal set page's controls as the tests reach them: through its pedal tabs and its wizard.
// The pedals by name, the controls that need the set, and the controls a test's table names,
// found on the page when the case runs.
#pragma once

#include "ui/CalibrationSummary.h"
#include "ui/PedalSetTemplatePanel.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

inline const Pedal& Throttle() {
    return Pedal::All()[0];
}
inline const Pedal& Brake() {
    return Pedal::All()[1];
}
inline const Pedal& Clutch() {
    return Pedal::All()[2];
}

// A control of a page named in a test's table.
template <typename Control>
using ControlOf = std::function<Control*(const PedalSetTemplatePanel* page)>;
// A value row of a pedal tab: &PedalTab::Min, &PedalTab::Force, ...
using RowOf = const PedalTab::Row& (PedalTab::*)() const;

inline ControlOf<wxTextCtrl> FieldOf(const Pedal& pedal, RowOf row) {
    return
        [&pedal, row](const PedalSetTemplatePanel* page) { return (page->Tab(pedal).*row)().text; };
}
inline ControlOf<wxButton> PlusOf(const Pedal& pedal, RowOf row) {
    return
        [&pedal, row](const PedalSetTemplatePanel* page) { return (page->Tab(pedal).*row)().plus; };
}
inline ControlOf<wxButton> MinusOf(const Pedal& pedal, RowOf row) {
    return [&pedal, row](const PedalSetTemplatePanel* page) {
        return (page->Tab(pedal).*row)().minus;
    };
}
inline ControlOf<wxButton> ResetOf(const Pedal& pedal) {
    return [&pedal](const PedalSetTemplatePanel* page) { return page->Tab(pedal).ResetButton(); };
}
inline ControlOf<wxCheckBox> RawBoxOf(const Pedal& pedal) {
    return [&pedal](const PedalSetTemplatePanel* page) { return page->Tab(pedal).RawCheck(); };
}

// Every "-" and "+" of a pedal tab.
inline std::vector<wxButton*> SteppersOf(const PedalTab& tab) {
    std::vector<wxButton*> buttons;
    for (const PedalTab::Row* row :
         {&tab.Bottom(), &tab.Top(), &tab.Min(), &tab.Center(), &tab.Max()}) {
        buttons.push_back(row->minus);
        buttons.push_back(row->plus);
    }
    return buttons;
}

// The raw fields of a pedal tab and its dead-zone (or force) fields.
inline std::vector<wxTextCtrl*> FieldsOf(const PedalTab& tab) {
    std::vector<wxTextCtrl*> fields;
    for (const PedalTab::Row* row :
         {&tab.Bottom(), &tab.Top(), &tab.Min(), &tab.Center(), &tab.Max()})
        fields.push_back(row->text);
    return fields;
}

// A wizard step's buttons: "Back" (none on the first), "Next", "Cancel".
inline std::vector<wxButton*> ButtonsOf(const CalibrationWizard::Step& step) {
    std::vector<wxButton*> buttons;
    for (wxButton* button : {step.back, step.next, step.cancel})
        if (button != nullptr)
            buttons.push_back(button);
    return buttons;
}
// The summary's: "Back", "Finish calibration", "Cancel".
inline std::vector<wxButton*> ButtonsOf(const CalibrationSummary& summary) {
    return {summary.Back(), summary.Finish(), summary.Cancel()};
}

// The controls of a page that need its set: every "-" and "+", the "Raw" boxes, the resets, the
// load-cell choice, the sliders and every wizard button.
inline std::vector<wxWindow*> SetControlsOf(const PedalSetTemplatePanel* page) {
    const CalibrationWizard& wizard = page->Wizard();
    std::vector<wxWindow*> controls = {page->Tab(Brake()).LoadcellChoice(), wizard.StartButton()};
    for (const Pedal& pedal : Pedal::All()) {
        const PedalTab& tab = page->Tab(pedal);
        for (wxButton* button : SteppersOf(tab))
            controls.push_back(button);
        controls.push_back(tab.RawCheck());
        controls.push_back(tab.ResetButton());
        const CalibrationWizard::Step& rest = wizard.RestStep(pedal);
        const CalibrationWizard::Step& push = wizard.PushStep(pedal);
        for (wxSlider* slider : {tab.AxisSlider(), rest.slider, push.slider})
            controls.push_back(slider);
        for (const CalibrationWizard::Step* step : {&rest, &push})
            for (wxButton* button : ButtonsOf(*step))
                controls.push_back(button);
    }
    controls.push_back(wizard.Summary().UseSuggested());
    for (wxButton* button : ButtonsOf(wizard.Summary()))
        controls.push_back(button);
    return controls;
}

// A button of a pedal's rest or full-press page in the wizard: &CalibrationWizard::Step::next, ...
using StepButton = wxButton* CalibrationWizard::Step::*;
inline ControlOf<wxButton> RestButtonOf(const Pedal& pedal, StepButton button) {
    return [&pedal, button](const PedalSetTemplatePanel* page) {
        return page->Wizard().RestStep(pedal).*button;
    };
}
inline ControlOf<wxButton> PushButtonOf(const Pedal& pedal, StepButton button) {
    return [&pedal, button](const PedalSetTemplatePanel* page) {
        return page->Wizard().PushStep(pedal).*button;
    };
}

// The pedals held at these positions (by device axis: clutch, brake, throttle) for a second,
// handed to the wizard as the page hands it a poll, at times from now on: a rest step takes a
// position only once its pedal has been that still. The device thread's polls carry its steady
// clock, which a test cannot move on; call it after a poll has brought a raw position.
inline void HoldStill(PedalSetTemplatePanel* page, std::int32_t clutch, std::int32_t brake,
                      std::int32_t throttle) {
    const std::int32_t positions[] = {clutch, brake, throttle};
    const std::int64_t start = std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count();
    for (std::int64_t ms = 0; ms <= RestMeasure::kStillMs; ms += 50)
        page->Wizard().ShowPositions(positions, start + ms);
}
