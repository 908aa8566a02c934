// The Settings tab's behaviour: the calibration of each axis read from and written to the
// device. The text fields are the page's only copy of the settings; every handler reads the
// texts it needs when it runs.
#include "device/DIHandlerThread.h"
#include "ui/CalibrationMath.h"
#include "ui/PedalSetTemplatePanel.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/log.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include <optional>
#include <string>
#include <vector>

using namespace calibration;

namespace {

using Page = PedalSetTemplatePanel;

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

// The text fields of one pedal on a page.
struct Fields {
    wxTextCtrl* min;
    wxTextCtrl* center;
    wxTextCtrl* max;
    wxTextCtrl* bottom;
    wxTextCtrl* top; // the braking force on the brake
};

Fields FieldsOf(const Page& page, const Page::Pedal& pedal) {
    return {page.*pedal.min.text, page.*pedal.center.text, page.*pedal.max.text,
            page.*pedal.bottom.text, page.*pedal.top.text};
}

} // namespace

// A pedal whose calibration looks unset opens the page on the guided calibration.
void PedalSetTemplatePanel::ChooseInitialTab() {
    for (const Pedal& pedal : Pedals()) {
        const Fields fields = FieldsOf(*this, pedal);
        if (LooksUncalibrated(IntegerRead(fields.min), IntegerRead(fields.center))) {
            // ChangeSelection: opening on a tab is no change the user made, so no event.
            m_pages->ChangeSelection(1);
            return;
        }
    }
}

void PedalSetTemplatePanel::LoadCalibration() {
    wxString unread; // pedals shown before whose calibration could not be read again
    for (const Pedal& pedal : Pedals()) {
        const Fields fields = FieldsOf(*this, pedal);
        const std::optional<pedal_set::AxisCalibration> data =
            m_thread->GetCalibrationData(m_deviceId, pedal.axis);
        if (!data) {
            if (m_writtenText.count(fields.min) != 0) {
                // Loaded before: the fields keep what they showed, typed or as last read or
                // written, and stay counted as they were.
                unread += (unread.empty() ? "" : ", ") + wxString(pedal.lowerName);
                continue;
            }
            // Never loaded: nothing rather than values the device does not hold. An axis with
            // an empty field is never written, so the calibration the device keeps stays until
            // the user enters a new one.
            for (wxTextCtrl* field :
                 {fields.min, fields.center, fields.max, fields.bottom, fields.top})
                field->ChangeValue(wxEmptyString);
            RememberWritten({fields.min, fields.center, fields.max});
            continue;
        }
        ShowNumber(fields.min, data->min);
        ShowNumber(fields.center, data->center);
        ShowNumber(fields.max, data->max);
        // The braking force is counted in the 200 kg cell's steps whatever type is chosen: the
        // device does not know which load cell is fitted.
        ShowNumber(fields.bottom, BottomPoints(IntegerRead(fields.min)));
        const int maximum = IntegerRead(fields.max);
        ShowNumber(fields.top,
                   pedal.topEnd == PointEnd::Force ? BrakingForce(maximum) : TopPoints(maximum));
        RememberWritten({fields.min, fields.center, fields.max});
    }
    if (!unread.empty())
        wxLogError("The %s calibration of %s could not be read again: the fields keep what they "
                   "showed",
                   unread, m_deviceName);
    UpdateKeptStatus();
}

void PedalSetTemplatePanel::LoadCalibrationKeepingTyped() {
    std::vector<std::pair<wxTextCtrl*, wxString>> typed;
    for (const Pedal& pedal : Pedals())
        if (HasUnwrittenValues(pedal))
            for (const RowMembers* row :
                 {&pedal.bottom, &pedal.top, &pedal.min, &pedal.center, &pedal.max})
                typed.emplace_back(this->*row->text, (this->*row->text)->GetValue());
    LoadCalibration();
    for (const auto& [field, text] : typed)
        field->ChangeValue(text);
}

void PedalSetTemplatePanel::RememberWritten(std::initializer_list<const wxTextCtrl*> fields) {
    for (const wxTextCtrl* field : fields)
        m_writtenText[field] = field->GetValue();
}

bool PedalSetTemplatePanel::HasUnwrittenValues() const {
    for (const Pedal& pedal : Pedals())
        if (HasUnwrittenValues(pedal))
            return true;
    return false;
}

bool PedalSetTemplatePanel::HasUnwrittenValues(const Pedal& pedal) const {
    const Fields fields = FieldsOf(*this, pedal);
    for (const wxTextCtrl* field : {fields.min, fields.center, fields.max}) {
        const auto written = m_writtenText.find(field);
        if (written == m_writtenText.end() || field->GetValue() != written->second)
            return true;
    }
    return false;
}

// An error the first time, so the user learns why the axis kept its calibration; after that
// only a note, so that every later click does not raise the same error again. Editing the field
// makes the next report an error again.
void PedalSetTemplatePanel::ReportInvalidField(const Pedal& pedal, const char* name,
                                               const wxTextCtrl* field) {
    const wxString message =
        wxString::Format("Invalid value in %s %s: the axis was not written", pedal.name, name);
    if (m_reportedInvalid.insert(field).second)
        wxLogError("%s", message);
    else
        wxLogInfo("%s", message);
}

// All three axes every time, so that a value typed into any raw field reaches the device with
// the next change. An axis with a field that holds no 32-bit number is left as the device has
// it; an axis the set refused keeps its fields counted as unwritten, so that leaving the page
// still asks about them and nothing keeps them.
PedalSetTemplatePanel::WriteOutcome PedalSetTemplatePanel::WriteCalibration() {
    WriteOutcome outcome = WriteOutcome::Taken;
    for (const Pedal& pedal : Pedals()) {
        const Fields texts = FieldsOf(*this, pedal);
        struct Field {
            const char* name = nullptr;
            const wxTextCtrl* text = nullptr;
            std::optional<std::int32_t> value;
        };
        const Field fields[] = {{"Min", texts.min, LongRead(TextOf(texts.min))},
                                {"Center", texts.center, LongRead(TextOf(texts.center))},
                                {"Max", texts.max, LongRead(TextOf(texts.max))}};
        bool complete = true;
        for (const Field& field : fields) {
            if (!field.value) {
                ReportInvalidField(pedal, field.name, field.text);
                complete = false;
            }
        }
        if (!complete) {
            if (outcome == WriteOutcome::Taken)
                outcome = WriteOutcome::Unreadable;
            continue;
        }
        if (m_thread->SetCalibrationData(m_deviceId, pedal.axis, *fields[0].value, *fields[1].value,
                                         *fields[2].value))
            RememberWritten({texts.min, texts.center, texts.max});
        else
            outcome = WriteOutcome::Refused;
    }
    UpdateKeptStatus();
    return outcome;
}

void PedalSetTemplatePanel::SetRawField(wxTextCtrl* field, std::uint16_t value) {
    ShowNumber(field, value);
    WriteCalibration();
}

// The dead zones and the braking force are not recomputed: they follow the raw values again
// at the next load.
// A step past either end of the range leaves the field and the device as they are.
void PedalSetTemplatePanel::StepRawField(wxTextCtrl* field, Direction direction) {
    if (const auto value = StepRaw(IntegerRead(field), direction == Direction::Up))
        SetRawField(field, *value);
}

// A bottom step sets Min, a top or force step Max; the centre is halved from the other end.
void PedalSetTemplatePanel::StepPointField(const PointField& field, Direction direction) {
    const Fields fields = FieldsOf(*this, field.pedal);
    const bool bottom = field.end == PointEnd::Bottom;
    wxTextCtrl* pointField = bottom ? fields.bottom : fields.top;
    wxTextCtrl* boundField = bottom ? fields.min : fields.max;
    const wxTextCtrl* otherEnd = bottom ? fields.max : fields.min;
    const int limit =
        field.end == PointEnd::Force ? kForceLimits[m_loadcellType] : kPointsFullScale;
    const auto step = StepPoint(IntegerRead(pointField), direction == Direction::Up, field.end,
                                limit, IntegerRead(otherEnd));
    if (!step)
        return; // past an end: the field and the device stay as they are
    ShowNumber(pointField, step->field);
    // The new end goes out with the old centre first, then the centre between the two ends.
    SetRawField(boundField, step->bound);
    SetRawField(fields.center, step->center);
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

// A mode the set refused is not shown: the box goes back to the mode the axis still has.
void PedalSetTemplatePanel::OnRawToggled(const Pedal& pedal, bool ticked) {
    if (!m_thread->SetCalibrationMode(m_deviceId, pedal.axis,
                                      ticked ? CALIBRATION_MODE_RAW : CALIBRATION_MODE_COOKED))
        (this->*pedal.rawCheck)->SetValue(!ticked);
}

std::vector<wxWindow*> PedalSetTemplatePanel::SettingsWriters() const {
    std::vector<wxWindow*> writers;
    for (const Pedal& pedal : Pedals()) {
        for (const RowMembers* row :
             {&pedal.bottom, &pedal.top, &pedal.min, &pedal.center, &pedal.max})
            for (wxButton* Page::*button : {row->minus, row->plus})
                writers.push_back(this->*button);
        writers.push_back(this->*pedal.rawCheck);
        writers.push_back(this->*pedal.resetButton);
    }
    return writers;
}

// The whole range of counts, no dead zones, and the full force of the chosen load cell.
void PedalSetTemplatePanel::OnResetCalibration(const Pedal& pedal) {
    const Fields fields = FieldsOf(*this, pedal);
    ShowNumber(fields.min, axis_range::kMin);
    ShowNumber(fields.center, axis_range::kCenter);
    ShowNumber(fields.max, axis_range::kMax);
    ShowNumber(fields.bottom, 0);
    ShowNumber(fields.top, pedal.topEnd == PointEnd::Force ? kForceLimits[m_loadcellType] : 0);
    WriteCalibration();
}
