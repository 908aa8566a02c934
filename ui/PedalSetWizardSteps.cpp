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

// Positions in the wizard's book: the start page, then each pedal's rest and push pages in the
// pedals' order.
constexpr std::size_t kStartPage = 0;
std::size_t RestPageOf(std::size_t pedalIndex) {
    return 1 + 2 * pedalIndex;
}

std::size_t IndexOf(const PedalSetTemplatePanel::Pedal& pedal) {
    return static_cast<std::size_t>(&pedal - PedalSetTemplatePanel::Pedals().data());
}

} // namespace

void PedalSetTemplatePanel::BindWizardHandlers() {
    Bind(wxEVT_BUTTON, &PedalSetTemplatePanel::OnStartCalibration, this,
         m_startCalibrationButton->GetId());
    const Pedal& last = Pedals().back();
    for (const Pedal& pedal : Pedals()) {
        Bind(
            wxEVT_BUTTON, [this, &pedal](wxCommandEvent&) { CaptureRest(pedal); },
            (this->*pedal.rest.next)->GetId());
        // The last pedal's push page finishes instead.
        if (&pedal == &last)
            Bind(wxEVT_BUTTON, &PedalSetTemplatePanel::OnFinishCalibration, this,
                 (this->*pedal.push.next)->GetId());
        else
            Bind(
                wxEVT_BUTTON, [this, &pedal](wxCommandEvent&) { CapturePush(pedal); },
                (this->*pedal.push.next)->GetId());
        for (const StepMembers* step : {&pedal.rest, &pedal.push}) {
            if (step->back != nullptr)
                Bind(wxEVT_BUTTON, &PedalSetTemplatePanel::OnWizardBack, this,
                     (this->*step->back)->GetId());
            Bind(wxEVT_BUTTON, &PedalSetTemplatePanel::OnCancelCalibration, this,
                 (this->*step->cancel)->GetId());
        }
    }
}

// The pedals are sampled as the sensors see them, not through the calibration being replaced.
void PedalSetTemplatePanel::OnStartCalibration(wxCommandEvent&) {
    for (const Pedal* pedal : DeviceOrder())
        m_thread->SetCalibrationMode(m_deviceId, pedal->axis, CALIBRATION_MODE_RAW);
    // Every poll event queued from now on carries raw positions; those already queued do not.
    m_pollsBeforeRaw = m_thread->PollEventsQueuedTo(this);
    // ChangeSelection: the wizard's own moves are no page change anyone listens for.
    m_calibrationPages->ChangeSelection(RestPageOf(0));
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

void PedalSetTemplatePanel::CaptureRest(const Pedal& pedal) {
    if (!HasRawPosition()) {
        TellNoPositionsYet();
        return;
    }
    const int sample = (this->*pedal.rest.slider)->GetValue();
    m_wizardSamples.at(static_cast<std::size_t>(pedal.axis)).rest = sample;
    (this->*pedal.capture).min = calibration::CaptureRest(sample);
    m_calibrationPages->ChangeSelection(RestPageOf(IndexOf(pedal)) + 1);
}

// Max and centre of a full press; the centre lies halfway from the rest capture.
void PedalSetTemplatePanel::RecordPush(const Pedal& pedal) {
    const int sample = (this->*pedal.push.slider)->GetValue();
    m_wizardSamples.at(static_cast<std::size_t>(pedal.axis)).push = sample;
    Capture& capture = this->*pedal.capture;
    capture.max = calibration::CapturePush(sample);
    capture.center = calibration::CenterOf(capture.min, capture.max);
}

void PedalSetTemplatePanel::CapturePush(const Pedal& pedal) {
    if (!HasRawPosition()) {
        TellNoPositionsYet();
        return;
    }
    RecordPush(pedal);
    m_calibrationPages->ChangeSelection(RestPageOf(IndexOf(pedal) + 1));
}

// Nothing is forgotten: the page shown again records its pedal anew on its "Next".
void PedalSetTemplatePanel::OnWizardBack(wxCommandEvent&) {
    const int page = m_calibrationPages->GetSelection();
    if (page > 0)
        m_calibrationPages->ChangeSelection(static_cast<std::size_t>(page - 1));
}

// Each axis goes back to what its "Raw" box on the Settings tab shows.
void PedalSetTemplatePanel::RestoreCalibrationModes() {
    for (const Pedal* pedal : DeviceOrder())
        m_thread->SetCalibrationMode(
            m_deviceId, pedal->axis,
            (this->*pedal->rawCheck)->GetValue() ? CALIBRATION_MODE_RAW : CALIBRATION_MODE_COOKED);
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
    RecordPush(Pedals().back());

    wxString shortPedals;
    for (const Pedal& pedal : Pedals()) {
        const Samples& samples = m_wizardSamples.at(static_cast<std::size_t>(pedal.axis));
        if (!calibration::MovedFarEnough(samples.rest, samples.push))
            shortPedals += (shortPedals.empty() ? "" : ", ") + wxString(pedal.lowerName);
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

// The device's axis order: clutch, brake, throttle.
void PedalSetTemplatePanel::FinishCalibration() {
    for (const Pedal* pedal : DeviceOrder()) {
        const Capture& capture = this->*pedal->capture;
        m_thread->SetCalibrationData(m_deviceId, pedal->axis, capture.min, capture.center,
                                     capture.max);
    }
    EndCalibration();
    // The Settings tab shows what the device now holds, dead zones and braking force included.
    LoadCalibration();
    OfferToKeep();
}
