// The calibration wizard's behaviour: each pedal's position is taken at rest and fully pushed,
// and the three resulting calibrations are written to the device at the end. While it runs the
// axes report raw sensor values, so the positions taken are the sensor's own.
#include "device/DIHandlerThread.h"
#include "ui/CalibrationMath.h"
#include "ui/PedalSetTemplatePanel.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/msgdlg.h>
#include <wx/simplebook.h>
#include <wx/slider.h>
#include <wx/toplevel.h>

#include <cstddef>
#include <cstdint>
#include <utility>

namespace {

// Positions in the wizard's book.
enum WizardPage : std::size_t {
    kStartPage,
    kThrottleRestPage,
    kThrottlePushPage,
    kBrakeRestPage,
    kBrakePushPage,
    kClutchRestPage,
    kClutchPushPage,
};

// Axes in the order the wizard switches and writes them.
constexpr int kAxisOrder[] = {calibration::kClutchAxis, calibration::kBrakeAxis,
                              calibration::kThrottleAxis};

} // namespace

struct PedalSetTemplatePanel::WizardPedal {
    Capture& capture;
    const wxSlider* restSlider;
    const wxSlider* pushSlider;
    WizardPage pushPage;
    WizardPage afterPush; // the next pedal's rest page; the clutch's push page finishes instead
};

PedalSetTemplatePanel::WizardPedal PedalSetTemplatePanel::WizardPedalOf(int axis) {
    switch (axis) {
    case calibration::kThrottleAxis:
        return {m_throttleCalibration, m_throttleRestSlider, m_throttlePushSlider,
                kThrottlePushPage, kBrakeRestPage};
    case calibration::kBrakeAxis:
        return {m_brakeCalibration, m_brakeRestSlider, m_brakePushSlider, kBrakePushPage,
                kClutchRestPage};
    default:
        return {m_clutchCalibration, m_clutchRestSlider, m_clutchPushSlider, kClutchPushPage,
                kStartPage};
    }
}

void PedalSetTemplatePanel::BindWizardHandlers() {
    Bind(wxEVT_BUTTON, &PedalSetTemplatePanel::OnStartCalibration, this,
         m_startCalibrationButton->GetId());

    struct Next {
        wxButton* button;
        int axis;
        bool push; // false: the rest page
    };
    const Next nextButtons[] = {
        {m_throttleRestNext, calibration::kThrottleAxis, false},
        {m_throttlePushNext, calibration::kThrottleAxis, true},
        {m_brakeRestNext, calibration::kBrakeAxis, false},
        {m_brakePushNext, calibration::kBrakeAxis, true},
        {m_clutchRestNext, calibration::kClutchAxis, false},
    };
    for (const Next& next : nextButtons) {
        const int axis = next.axis;
        if (next.push)
            Bind(
                wxEVT_BUTTON, [this, axis](wxCommandEvent&) { CapturePush(axis); },
                next.button->GetId());
        else
            Bind(
                wxEVT_BUTTON, [this, axis](wxCommandEvent&) { CaptureRest(axis); },
                next.button->GetId());
    }
    Bind(wxEVT_BUTTON, &PedalSetTemplatePanel::OnFinishCalibration, this,
         m_finishCalibrationButton->GetId());

    for (const wxButton* back :
         {m_throttlePushBack, m_brakeRestBack, m_brakePushBack, m_clutchRestBack, m_clutchPushBack})
        Bind(wxEVT_BUTTON, &PedalSetTemplatePanel::OnWizardBack, this, back->GetId());
    for (const wxButton* cancel : {m_throttleRestCancel, m_throttlePushCancel, m_brakeRestCancel,
                                   m_brakePushCancel, m_clutchRestCancel, m_clutchPushCancel})
        Bind(wxEVT_BUTTON, &PedalSetTemplatePanel::OnCancelCalibration, this, cancel->GetId());
}

// The pedals are sampled as the sensors see them, not through the calibration being replaced.
void PedalSetTemplatePanel::OnStartCalibration(wxCommandEvent&) {
    for (const int axis : kAxisOrder)
        m_thread->SetCalibrationMode(m_deviceId, axis, DIPROPCALIBRATIONMODE_RAW);
    // Every poll event queued from now on carries raw positions; those already queued do not.
    m_pollsBeforeRaw = m_thread->PollEventsQueuedTo(this);
    // ChangeSelection: the wizard's own moves are no page change anyone listens for.
    m_calibrationPages->ChangeSelection(kThrottleRestPage);
}

bool PedalSetTemplatePanel::HasRawPosition() const {
    return m_pollsBeforeRaw != UINT64_MAX && m_pollsHandled > m_pollsBeforeRaw;
}

// Without a raw position (the set does not answer, or another program holds it) a capture would
// be the slider's old value: nothing is recorded and the user is told.
void PedalSetTemplatePanel::TellNoPositionsYet() {
    CallAfter([this] {
        wxMessageDialog message(
            wxGetTopLevelParent(this),
            wxString::Format("No pedal positions have been received from %s yet.", m_deviceName),
            "Brenvik Control Panel", wxOK);
        message.ShowModal();
    });
}

void PedalSetTemplatePanel::CaptureRest(int axis) {
    if (!HasRawPosition()) {
        TellNoPositionsYet();
        return;
    }
    const WizardPedal pedal = WizardPedalOf(axis);
    const int sample = pedal.restSlider->GetValue();
    m_wizardSamples.at(static_cast<std::size_t>(axis)).rest = sample;
    pedal.capture.min = calibration::CaptureRest(sample);
    m_calibrationPages->ChangeSelection(pedal.pushPage);
}

// Max and centre of a full press; the centre lies halfway from the rest capture.
void PedalSetTemplatePanel::RecordPush(int axis) {
    const WizardPedal pedal = WizardPedalOf(axis);
    const int sample = pedal.pushSlider->GetValue();
    m_wizardSamples.at(static_cast<std::size_t>(axis)).push = sample;
    pedal.capture.max = calibration::CapturePush(sample);
    pedal.capture.center = calibration::CenterOf(pedal.capture.min, pedal.capture.max);
}

void PedalSetTemplatePanel::CapturePush(int axis) {
    if (!HasRawPosition()) {
        TellNoPositionsYet();
        return;
    }
    RecordPush(axis);
    m_calibrationPages->ChangeSelection(WizardPedalOf(axis).afterPush);
}

// Nothing is forgotten: the page shown again records its pedal anew on its "Next".
void PedalSetTemplatePanel::OnWizardBack(wxCommandEvent&) {
    const int page = m_calibrationPages->GetSelection();
    if (page > 0)
        m_calibrationPages->ChangeSelection(static_cast<std::size_t>(page - 1));
}

// Each axis goes back to what its "Raw" box on the Settings tab shows.
void PedalSetTemplatePanel::RestoreCalibrationModes() {
    const std::pair<int, const wxCheckBox*> boxes[] = {
        {calibration::kClutchAxis, m_clutchRawCheck},
        {calibration::kBrakeAxis, m_brakeRawCheck},
        {calibration::kThrottleAxis, m_throttleRawCheck},
    };
    for (const auto& [axis, raw] : boxes)
        m_thread->SetCalibrationMode(m_deviceId, axis,
                                     raw->GetValue() ? DIPROPCALIBRATIONMODE_RAW
                                                     : DIPROPCALIBRATIONMODE_COOKED);
}

// The run ends without writing: the modes go back and the start page shows.
void PedalSetTemplatePanel::EndCalibration() {
    RestoreCalibrationModes();
    m_pollsBeforeRaw = UINT64_MAX;
    m_calibrationPages->ChangeSelection(kStartPage);
}

// The captures of an unfinished run are left as they are: the next run records them all again
// before they can be written. The question opens once this handler has returned, so that the
// accessibility layer that pressed the button can reach the dialog.
void PedalSetTemplatePanel::OnCancelCalibration(wxCommandEvent&) {
    CallAfter([this] {
        wxMessageDialog confirm(GetParent(), "Are you sure?", "Caption", wxOK | wxCANCEL);
        if (confirm.ShowModal() == wxID_OK)
            EndCalibration();
    });
}

// A pedal whose full press is not clearly above its rest position (pushed less than it rests,
// barely moved, or resting so near the top that the margin wraps) would get an unusable axis:
// the user decides whether it is written.
void PedalSetTemplatePanel::OnFinishCalibration(wxCommandEvent&) {
    if (!HasRawPosition()) {
        TellNoPositionsYet();
        return;
    }
    RecordPush(calibration::kClutchAxis);

    struct Named {
        int axis;
        const char* name;
    };
    constexpr Named kPedals[] = {{calibration::kThrottleAxis, "throttle"},
                                 {calibration::kBrakeAxis, "brake"},
                                 {calibration::kClutchAxis, "clutch"}};
    wxString shortPedals;
    for (const Named& pedal : kPedals) {
        const Samples& samples = m_wizardSamples.at(static_cast<std::size_t>(pedal.axis));
        if (!calibration::MovedFarEnough(samples.rest, samples.push))
            shortPedals += (shortPedals.empty() ? "" : ", ") + wxString(pedal.name);
    }
    if (shortPedals.empty()) {
        FinishCalibration();
        return;
    }
    CallAfter([this, shortPedals] {
        wxMessageDialog question(
            wxGetTopLevelParent(this),
            wxString::Format("The %s did not move far enough between rest and push. Write this "
                             "calibration anyway?",
                             shortPedals),
            "Brenvik Control Panel", wxYES_NO | wxNO_DEFAULT);
        if (question.ShowModal() == wxID_YES)
            FinishCalibration();
        else
            EndCalibration();
    });
}

void PedalSetTemplatePanel::FinishCalibration() {
    for (const int axis : kAxisOrder) {
        const Capture& capture = WizardPedalOf(axis).capture;
        m_thread->SetCalibrationData(m_deviceId, axis, capture.min, capture.center, capture.max);
    }
    EndCalibration();
    // The Settings tab shows what the device now holds, dead zones and braking force included.
    LoadCalibration();
}
