#include "ui/PedalSetTemplatePanel.h"

#include "device/DIHandlerThread.h"
#include "ui/CalibrationMath.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// wxThreadEvent keeps its payload in a protected wxAny and asserts when asked for a type it does
// not hold; asking the wxAny first lets an unexpected event pass untouched.
bool HoldsPollPayload(const wxThreadEvent& event) {
    struct PayloadAccess : wxThreadEvent {
        static const wxAny& Of(const wxThreadEvent& e) { return e.*(&PayloadAccess::m_payload); }
    };
    return PayloadAccess::Of(event).CheckType<DIHandlerThread::DIDevicePolledPayload>();
}

} // namespace

PedalSetTemplatePanel::PedalSetTemplatePanel(wxWindow* parent, DIHandlerThread* thread,
                                             int deviceId)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel"),
      m_thread(thread), m_deviceId(deviceId), m_loadcellType(calibration::kDefaultLoadcellType) {
    m_thread->AddEventHandler(this, m_deviceId);

    // What the user can type; the device itself takes any 32-bit value.
    m_deadzoneValidator.SetRange(0, calibration::kPointsFullScale);
    m_brakeForceValidator.SetRange(0, calibration::kForceLimits[calibration::kDefaultLoadcellType]);
    m_rawValueValidator.SetRange(0, calibration::kFullScale);

    SetBackgroundColour(wxColour(255, 255, 255, 255));
    BuildControls();
    BindHandlers();

    m_deviceName = wxString(m_thread->GetDeviceName(m_deviceId).c_str(), *wxConvCurrent);
    m_deviceNameText->SetLabel(m_deviceName);
    LoadCalibration();
    ChooseInitialTab();
}

PedalSetTemplatePanel::~PedalSetTemplatePanel() {
    // The thread goes on polling after a page is gone (the frame rebuilds its pages): leave its
    // receivers so that nothing is queued to a destroyed window.
    m_thread->RemoveEventHandler(this);
}

void PedalSetTemplatePanel::BindHandlers() {
    Bind(EVT_DI_DEVICE_POLLED, &PedalSetTemplatePanel::OnDevicePolled, this);

    // A dead-zone or braking-force field and the raw fields its steps read and set.
    struct PointField {
        wxButton* minus;
        wxButton* plus;
        wxTextCtrl* field;
        wxTextCtrl* bound;    // the raw end it sets
        wxTextCtrl* otherEnd; // the raw end the new centre is halved from
        wxTextCtrl* center;
        bool fromTop;
        bool loadcellLimit;
    };
    const PointField pointFields[] = {
        {m_throttleBottomMinus, m_throttleBottomPlus, m_throttleBottomText, m_throttleMinText,
         m_throttleMaxText, m_throttleCenterText, false, false},
        {m_throttleTopMinus, m_throttleTopPlus, m_throttleTopText, m_throttleMaxText,
         m_throttleMinText, m_throttleCenterText, true, false},
        {m_brakeBottomMinus, m_brakeBottomPlus, m_brakeBottomText, m_brakeMinText, m_brakeMaxText,
         m_brakeCenterText, false, false},
        {m_brakeForceMinus, m_brakeForcePlus, m_brakeForceText, m_brakeMaxText, m_brakeMinText,
         m_brakeCenterText, false, true},
        {m_clutchBottomMinus, m_clutchBottomPlus, m_clutchBottomText, m_clutchMinText,
         m_clutchMaxText, m_clutchCenterText, false, false},
        {m_clutchTopMinus, m_clutchTopPlus, m_clutchTopText, m_clutchMaxText, m_clutchMinText,
         m_clutchCenterText, true, false},
    };
    for (const PointField& p : pointFields) {
        for (const bool up : {false, true}) {
            Bind(
                wxEVT_BUTTON,
                [this, p, up](wxCommandEvent&) {
                    StepPointField(p.field, p.bound, p.otherEnd, p.center, p.fromTop, up,
                                   p.loadcellLimit);
                },
                (up ? p.plus : p.minus)->GetId());
        }
    }

    struct RawField {
        wxButton* minus;
        wxButton* plus;
        wxTextCtrl* field;
    };
    const RawField rawFields[] = {
        {m_throttleMinMinus, m_throttleMinPlus, m_throttleMinText},
        {m_throttleCenterMinus, m_throttleCenterPlus, m_throttleCenterText},
        {m_throttleMaxMinus, m_throttleMaxPlus, m_throttleMaxText},
        {m_brakeMinMinus, m_brakeMinPlus, m_brakeMinText},
        {m_brakeCenterMinus, m_brakeCenterPlus, m_brakeCenterText},
        {m_brakeMaxMinus, m_brakeMaxPlus, m_brakeMaxText},
        {m_clutchMinMinus, m_clutchMinPlus, m_clutchMinText},
        {m_clutchCenterMinus, m_clutchCenterPlus, m_clutchCenterText},
        {m_clutchMaxMinus, m_clutchMaxPlus, m_clutchMaxText},
    };
    for (const RawField& r : rawFields) {
        wxTextCtrl* field = r.field;
        // An edited field that still holds no number is reported as an error again.
        Bind(
            wxEVT_TEXT,
            [this, field](wxCommandEvent& event) {
                m_reportedInvalid.erase(field);
                event.Skip();
            },
            field->GetId());
        Bind(
            wxEVT_BUTTON, [this, field](wxCommandEvent&) { StepRawField(field, false); },
            r.minus->GetId());
        Bind(
            wxEVT_BUTTON, [this, field](wxCommandEvent&) { StepRawField(field, true); },
            r.plus->GetId());
    }

    Bind(wxEVT_CHOICE, &PedalSetTemplatePanel::OnLoadcellChanged, this, m_loadcellChoice->GetId());

    struct PedalControls {
        int axis;
        wxCheckBox* rawCheck;
        wxButton* resetButton;
    };
    const PedalControls pedals[] = {
        {calibration::kThrottleAxis, m_throttleRawCheck, m_throttleResetButton},
        {calibration::kBrakeAxis, m_brakeRawCheck, m_brakeResetButton},
        {calibration::kClutchAxis, m_clutchRawCheck, m_clutchResetButton},
    };
    for (const PedalControls& pedal : pedals) {
        const int axis = pedal.axis;
        Bind(
            wxEVT_CHECKBOX,
            [this, axis](wxCommandEvent& event) { OnRawToggled(axis, event.IsChecked()); },
            pedal.rawCheck->GetId());
        Bind(
            wxEVT_BUTTON, [this, axis](wxCommandEvent&) { OnResetCalibration(axis); },
            pedal.resetButton->GetId());
    }

    BindWizardHandlers();
}

void PedalSetTemplatePanel::OnDevicePolled(wxThreadEvent& event) {
    // Others further along may want the positions as well.
    event.Skip();
    if (!HoldsPollPayload(event))
        return;
    const auto payload = event.GetPayload<DIHandlerThread::DIDevicePolledPayload>();
    ++m_pollsHandled;
    m_throttleAxisSlider->SetValue(payload.lRz);
    m_brakeAxisSlider->SetValue(payload.lRy);
    m_clutchAxisSlider->SetValue(payload.lRx);
    // The wizard's sliders follow as well, whichever page shows: they are the positions its
    // steps take.
    m_throttleRestSlider->SetValue(payload.lRz);
    m_throttlePushSlider->SetValue(payload.lRz);
    m_brakeRestSlider->SetValue(payload.lRy);
    m_brakePushSlider->SetValue(payload.lRy);
    m_clutchRestSlider->SetValue(payload.lRx);
    m_clutchPushSlider->SetValue(payload.lRx);
}
