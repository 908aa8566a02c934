// The Settings tab's behaviour: the calibration of each axis read from and written to the
// device. The text fields are the page's only copy of the settings; every handler reads the
// texts it needs when it runs.
#include "device/DIHandlerThread.h"
#include "ui/CalibrationMath.h"
#include "ui/PedalSetTemplatePanel.h"

#include <wx/choice.h>
#include <wx/log.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include <optional>
#include <string>

using namespace calibration;

namespace {

// The device is written throttle first, then brake, then clutch.
constexpr int kPedalOrder[] = {kThrottleAxis, kBrakeAxis, kClutchAxis};

std::string TextOf(const wxTextCtrl* field) {
    return field->GetValue().utf8_string();
}

int IntegerRead(const wxTextCtrl* field) {
    return calibration::IntegerRead(TextOf(field));
}

// Signed decimal, as the device reports it.
void ShowNumber(wxTextCtrl* field, long value) {
    field->ChangeValue(wxString::Format("%ld", value));
}

} // namespace

struct PedalSetTemplatePanel::PedalFields {
    const char* pedal;
    wxTextCtrl* min;
    wxTextCtrl* center;
    wxTextCtrl* max;
    wxTextCtrl* bottom;
    wxTextCtrl* top; // the braking force on the brake
};

PedalSetTemplatePanel::PedalFields PedalSetTemplatePanel::FieldsOf(int axis) const {
    switch (axis) {
    case kThrottleAxis:
        return {"Throttle",        m_throttleMinText,    m_throttleCenterText,
                m_throttleMaxText, m_throttleBottomText, m_throttleTopText};
    case kBrakeAxis:
        return {"Brake",        m_brakeMinText,    m_brakeCenterText,
                m_brakeMaxText, m_brakeBottomText, m_brakeForceText};
    default:
        return {"Clutch",        m_clutchMinText,    m_clutchCenterText,
                m_clutchMaxText, m_clutchBottomText, m_clutchTopText};
    }
}

// A pedal whose calibration looks unset opens the page on the guided calibration.
void PedalSetTemplatePanel::ChooseInitialTab() {
    for (const int axis : kPedalOrder) {
        const PedalFields pedal = FieldsOf(axis);
        if (LooksUncalibrated(IntegerRead(pedal.min), IntegerRead(pedal.center))) {
            // ChangeSelection: opening on a tab is no change the user made, so no event.
            m_pages->ChangeSelection(1);
            return;
        }
    }
}

void PedalSetTemplatePanel::LoadCalibration() {
    for (const int axis : kPedalOrder) {
        const PedalFields pedal = FieldsOf(axis);
        const std::optional<CalibrationData> data = m_thread->GetCalibrationData(m_deviceId, axis);
        if (!data) {
            // Nothing rather than values the device does not hold: an axis with an empty field
            // is never written, so the calibration the device keeps stays until the user enters
            // a new one.
            for (wxTextCtrl* field : {pedal.min, pedal.center, pedal.max, pedal.bottom, pedal.top})
                field->ChangeValue(wxEmptyString);
            continue;
        }
        ShowNumber(pedal.min, data->lMin);
        ShowNumber(pedal.center, data->lCenter);
        ShowNumber(pedal.max, data->lMax);
        // The braking force is counted in the 200 kg cell's steps whatever type is chosen: the
        // device does not know which load cell is fitted.
        ShowNumber(pedal.bottom, BottomPoints(IntegerRead(pedal.min)));
        const int maximum = IntegerRead(pedal.max);
        ShowNumber(pedal.top, axis == kBrakeAxis ? BrakingForce(maximum) : TopPoints(maximum));
    }
    for (const int axis : kPedalOrder) {
        const PedalFields pedal = FieldsOf(axis);
        RememberWritten({pedal.min, pedal.center, pedal.max});
    }
}

void PedalSetTemplatePanel::RememberWritten(std::initializer_list<const wxTextCtrl*> fields) {
    for (const wxTextCtrl* field : fields)
        m_writtenText[field] = field->GetValue();
}

bool PedalSetTemplatePanel::HasUnwrittenValues() const {
    for (const auto& [field, text] : m_writtenText)
        if (field->GetValue() != text)
            return true;
    return false;
}

// An error the first time, so the user learns why the axis kept its calibration; after that
// only a note, so that every later click does not raise the same error again. Editing the field
// makes the next report an error again.
void PedalSetTemplatePanel::ReportInvalidField(const char* pedal, const char* name,
                                               const wxTextCtrl* field) {
    const wxString message =
        wxString::Format("Invalid value in %s %s: the axis was not written", pedal, name);
    if (m_reportedInvalid.insert(field).second)
        wxLogError("%s", message);
    else
        wxLogInfo("%s", message);
}

// All three axes every time, so that a value typed into any raw field reaches the device with
// the next change. An axis with a field that holds no 32-bit number is left as the device has
// it.
void PedalSetTemplatePanel::WriteCalibration() {
    for (const int axis : kPedalOrder) {
        const PedalFields pedal = FieldsOf(axis);
        struct Field {
            const char* name;
            const wxTextCtrl* text;
            std::optional<std::int32_t> value;
        };
        const Field fields[] = {{"Min", pedal.min, LongRead(TextOf(pedal.min))},
                                {"Center", pedal.center, LongRead(TextOf(pedal.center))},
                                {"Max", pedal.max, LongRead(TextOf(pedal.max))}};
        bool complete = true;
        for (const Field& field : fields) {
            if (!field.value) {
                ReportInvalidField(pedal.pedal, field.name, field.text);
                complete = false;
            }
        }
        if (!complete)
            continue;
        m_thread->SetCalibrationData(m_deviceId, axis, *fields[0].value, *fields[1].value,
                                     *fields[2].value);
        RememberWritten({pedal.min, pedal.center, pedal.max});
    }
}

void PedalSetTemplatePanel::SetRawField(wxTextCtrl* field, std::uint16_t value) {
    ShowNumber(field, value);
    WriteCalibration();
}

// The dead zones and the braking force are not recomputed: they follow the raw values again
// at the next load.
void PedalSetTemplatePanel::StepRawField(wxTextCtrl* field, bool up) {
    SetRawField(field, StepRaw(IntegerRead(field), up));
}

void PedalSetTemplatePanel::StepPointField(wxTextCtrl* pointField, wxTextCtrl* boundField,
                                           wxTextCtrl* otherEndField, wxTextCtrl* centerField,
                                           bool fromTop, bool up, bool loadcellLimit) {
    const int limit = loadcellLimit ? kForceLimits[m_loadcellType] : kPointsFullScale;
    const PointEnd end = fromTop         ? PointEnd::Top
                         : loadcellLimit ? PointEnd::Force
                                         : PointEnd::Bottom;
    const PointStep step =
        StepPoint(IntegerRead(pointField), up, end, limit, IntegerRead(otherEndField));
    ShowNumber(pointField, step.field);
    // The new end goes out with the old centre first, then the centre between the two ends.
    SetRawField(boundField, step.bound);
    SetRawField(centerField, step.center);
}

// A lighter load cell cannot stand for more force than its limit. The brake's Max on the device
// stays as it is until the next step.
void PedalSetTemplatePanel::OnLoadcellChanged(wxCommandEvent& event) {
    const int type = event.GetInt();
    if (type < 0 || type >= kLoadcellTypes)
        return;
    m_loadcellType = type;
    if (IntegerRead(m_brakeForceText) > kForceLimits[type])
        ShowNumber(m_brakeForceText, kForceLimits[type]);
}

void PedalSetTemplatePanel::OnRawToggled(int axis, bool ticked) {
    m_thread->SetCalibrationMode(m_deviceId, axis,
                                 ticked ? DIPROPCALIBRATIONMODE_RAW : DIPROPCALIBRATIONMODE_COOKED);
}

// The whole range of counts, no dead zones, and the full force of the chosen load cell.
void PedalSetTemplatePanel::OnResetCalibration(int axis) {
    const PedalFields pedal = FieldsOf(axis);
    ShowNumber(pedal.min, 0);
    ShowNumber(pedal.center, kFullScaleCenter);
    ShowNumber(pedal.max, kFullScale);
    ShowNumber(pedal.bottom, 0);
    ShowNumber(pedal.top, axis == kBrakeAxis ? kForceLimits[m_loadcellType] : 0);
    WriteCalibration();
}
