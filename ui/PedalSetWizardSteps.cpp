// The calibration wizard's behaviour: each pedal's position is taken at rest and fully pushed,
// and the three resulting calibrations are written to the device at the end. While it runs the
// axes report raw sensor values, so the positions taken are the sensor's own.
#include "device/DIHandlerThread.h"
#include "ui/CalibrationMath.h"
#include "ui/OneQuestion.h"
#include "ui/PedalSetTemplatePanel.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/simplebook.h>
#include <wx/slider.h>
#include <wx/toplevel.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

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
// A set that refuses raw mode on an axis gives no raw positions: the wizard does not start, and
// the log says why.
void PedalSetTemplatePanel::OnStartCalibration(wxCommandEvent&) {
    if (question::Pending() || IsCalibrating() || !SwitchAxesToRaw())
        return;
    // Every poll event queued from now on carries raw positions; those already queued do not.
    m_pollsBeforeRaw = m_thread->PollEventsQueuedTo(this);
    LockSettingsForWizard();
    // ChangeSelection: the wizard's own moves are no page change anyone listens for.
    m_calibrationPages->ChangeSelection(RestPageOf(0));
}

bool PedalSetTemplatePanel::SwitchAxesToRaw() {
    std::vector<const Pedal*> switched;
    for (const Pedal* pedal : DeviceOrder()) {
        if (!m_thread->SetCalibrationMode(m_deviceId, pedal->axis, CALIBRATION_MODE_RAW)) {
            for (const Pedal* back : switched)
                RestoreCalibrationMode(*back);
            return false;
        }
        switched.push_back(pedal);
    }
    return true;
}

bool PedalSetTemplatePanel::IsCalibrating() const {
    return m_calibrationPages->GetSelection() != static_cast<int>(kStartPage);
}

void PedalSetTemplatePanel::LockSettingsForWizard() {
    m_locks.Lock(ControlLocks::Reason::Wizard, SettingsWriters());
}

// A set still out keeps them disabled until it is back.
void PedalSetTemplatePanel::UnlockSettings() {
    m_locks.Unlock(ControlLocks::Reason::Wizard);
}

bool PedalSetTemplatePanel::HasRawPosition() const {
    return m_pollsBeforeRaw != UINT64_MAX && m_pollsHandled > m_pollsBeforeRaw;
}

// Without a raw position (the set does not answer, or another program holds it) a capture would
// be the slider's old value: nothing is recorded and the user is told.
void PedalSetTemplatePanel::TellNoPositionsYet() {
    question::AskAfter(*this, [this] {
        wxMessageDialog message(
            wxGetTopLevelParent(this),
            wxString::Format("No pedal positions have been received from %s yet.", m_deviceName),
            "Brenvik Control Panel", wxOK);
        question::Show(message);
    });
}

// Every wizard button is ignored while a question waits or shows: its answer decides.
void PedalSetTemplatePanel::CaptureRest(const Pedal& pedal) {
    if (question::Pending())
        return;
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
    pedal_set::AxisCalibration& capture = this->*pedal.capture;
    const std::uint16_t max = calibration::CapturePush(sample);
    // The rest capture holds a count of 0..65535 (CaptureRest).
    capture.center = calibration::CenterOf(static_cast<std::uint16_t>(capture.min), max);
    capture.max = max;
}

void PedalSetTemplatePanel::CapturePush(const Pedal& pedal) {
    if (question::Pending())
        return;
    if (!HasRawPosition()) {
        TellNoPositionsYet();
        return;
    }
    RecordPush(pedal);
    m_calibrationPages->ChangeSelection(RestPageOf(IndexOf(pedal) + 1));
}

// Nothing is forgotten: the page shown again records its pedal anew on its "Next".
void PedalSetTemplatePanel::OnWizardBack(wxCommandEvent&) {
    if (question::Pending())
        return;
    const int page = m_calibrationPages->GetSelection();
    if (page > 0)
        m_calibrationPages->ChangeSelection(static_cast<std::size_t>(page - 1));
}

// Each axis goes back to what its "Raw" box on the Settings tab shows.
void PedalSetTemplatePanel::RestoreCalibrationModes() {
    for (const Pedal* pedal : DeviceOrder())
        RestoreCalibrationMode(*pedal);
}

void PedalSetTemplatePanel::RestoreCalibrationMode(const Pedal& pedal) {
    wxCheckBox* box = this->*pedal.rawCheck;
    if (!m_thread->SetCalibrationMode(m_deviceId, pedal.axis,
                                      box->GetValue() ? CALIBRATION_MODE_RAW
                                                      : CALIBRATION_MODE_COOKED))
        box->SetValue(true);
}

// The run ends, however it ends: the modes go back, the Settings controls come back as they
// were and the start page shows.
void PedalSetTemplatePanel::EndCalibration() {
    RestoreCalibrationModes();
    UnlockSettings();
    m_pollsBeforeRaw = UINT64_MAX;
    m_calibrationPages->ChangeSelection(kStartPage);
}

// The captures of an unfinished run are left as they are: the next run records them all again
// before they can be written. The question opens once this handler has returned, so that the
// accessibility layer that pressed the button can reach the dialog.
void PedalSetTemplatePanel::OnCancelCalibration(wxCommandEvent&) {
    if (question::Pending())
        return;
    question::AskAfter(*this, [this] {
        wxMessageDialog confirm(GetParent(), "Are you sure?", "Caption", wxOK | wxCANCEL);
        if (question::Show(confirm) == wxID_OK)
            EndCalibration();
    });
}

// A pedal whose full press is not clearly above its rest position (pushed less than it rests,
// barely moved, or resting so near the top that the margin wraps) would get an unusable axis:
// the user decides whether it is written.
void PedalSetTemplatePanel::OnFinishCalibration(wxCommandEvent&) {
    if (question::Pending())
        return;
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
    question::AskAfter(*this, [this, shortPedals] {
        wxMessageDialog dialog(
            wxGetTopLevelParent(this),
            wxString::Format("The %s did not move far enough between rest and push. Write this "
                             "calibration anyway?",
                             shortPedals),
            "Brenvik Control Panel", wxYES_NO | wxNO_DEFAULT);
        if (question::Show(dialog) == wxID_YES)
            FinishCalibration();
        else
            EndCalibration();
    });
}

// The device's axis order: clutch, brake, throttle. Keeping is offered only for a calibration the
// set took whole; an axis it refused keeps what it had, and the log says why.
void PedalSetTemplatePanel::FinishCalibration() {
    // A set that went while the question was open can take nothing: the page stays as it is.
    if (m_unplugged) {
        wxLogError("The calibration was not written: %s is unplugged", m_deviceName);
        EndCalibration();
        return;
    }
    bool taken = true;
    for (const Pedal* pedal : DeviceOrder()) {
        const pedal_set::AxisCalibration& capture = this->*pedal->capture;
        taken = m_thread->SetCalibrationData(m_deviceId, pedal->axis, capture.min, capture.center,
                                             capture.max) &&
                taken;
    }
    EndCalibration();
    // The Settings tab shows what the device now holds, dead zones and braking force included.
    LoadCalibration();
    if (taken)
        OfferToKeep();
}
