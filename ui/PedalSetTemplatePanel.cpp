#include "ui/PedalSetTemplatePanel.h"

#include "device/DIHandlerThread.h"
#include "ui/CalibrationMath.h"
#include "ui/OneQuestion.h"
#include "ui/PageStyle.h"
#include "ui/PedalSetDetails.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdint>
#include <utility>

PedalSetTemplatePanel::PedalSetTemplatePanel(wxWindow* parent, DIHandlerThread* thread,
                                             int deviceId)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel"),
      m_thread(thread), m_deviceId(deviceId), m_loadcellType(calibration::kDefaultLoadcellType) {
    m_thread->AddEventHandler(this, m_deviceId);

    // What the user can type; the device itself takes any 32-bit value.
    m_deadzoneValidator.SetRange(0, calibration::kPointsFullScale);
    m_brakeForceValidator.SetRange(0, calibration::kForceLimits[calibration::kDefaultLoadcellType]);
    m_rawValueValidator.SetRange(0, calibration::kFullScale);

    SetBackgroundColour(kWhitePageBackground);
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
    // Opened once the click's handler has returned, so that an assistive tool that pressed the
    // button can reach the dialog.
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            question::AskAfter(*this, [this] {
                ShowPedalSetDetails(this, GatherPedalSetDetails(*m_thread, m_deviceId));
            });
        },
        m_infoButton->GetId());

    auto bindStepper = [this](const RowMembers& row, auto step) {
        for (const Direction direction : {Direction::Down, Direction::Up}) {
            wxButton* button = this->*(direction == Direction::Up ? row.plus : row.minus);
            Bind(
                wxEVT_BUTTON, [step, direction](wxCommandEvent&) { step(direction); },
                button->GetId());
        }
    };
    for (const Pedal& pedal : Pedals()) {
        // A dead-zone or braking-force step sets one raw end and the centre.
        const std::pair<const RowMembers&, calibration::PointEnd> pointRows[] = {
            {pedal.bottom, calibration::PointEnd::Bottom}, {pedal.top, pedal.topEnd}};
        for (const auto& [row, end] : pointRows) {
            const PointField field{pedal, end};
            bindStepper(row, [this, field](Direction d) { StepPointField(field, d); });
        }
        for (const RowMembers* row : {&pedal.min, &pedal.center, &pedal.max}) {
            wxTextCtrl* field = this->*row->text;
            bindStepper(*row, [this, field](Direction d) { StepRawField(field, d); });
            // An edited field that still holds no number is reported as an error again.
            Bind(
                wxEVT_TEXT,
                [this, field](wxCommandEvent& event) {
                    m_reportedInvalid.erase(field);
                    event.Skip();
                },
                field->GetId());
        }
        Bind(
            wxEVT_CHECKBOX,
            [this, &pedal](wxCommandEvent& event) { OnRawToggled(pedal, event.IsChecked()); },
            (this->*pedal.rawCheck)->GetId());
        Bind(
            wxEVT_BUTTON, [this, &pedal](wxCommandEvent&) { OnResetCalibration(pedal); },
            (this->*pedal.resetButton)->GetId());
    }
    Bind(wxEVT_CHOICE, &PedalSetTemplatePanel::OnLoadcellChanged, this, m_loadcellChoice->GetId());

    BindWizardHandlers();
}

void PedalSetTemplatePanel::OnDevicePolled(DevicePolledEvent& event) {
    // Others further along may want the positions as well.
    event.Skip();
    const PolledPositions& payload = event.Positions();
    ++m_pollsHandled;
    // By device axis: Rx, Ry, Rz.
    const std::int32_t positions[] = {payload.lRx, payload.lRy, payload.lRz};
    // The wizard's sliders follow as well, whichever page shows: they are the positions its
    // steps take.
    for (const Pedal& pedal : Pedals()) {
        const int position = positions[pedal.axis];
        for (wxSlider* Page::*slider : {pedal.axisSlider, pedal.rest.slider, pedal.push.slider})
            (this->*slider)->SetValue(position);
    }
    ShowPollInGamesTab(positions);
}
