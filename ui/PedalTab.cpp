#include "ui/PedalTab.h"

#include "ui/Accessibility.h"
#include "ui/PageStyle.h"
#include "ui/ResponseChart.h"
#include "ui/TextKeepingValidator.h"
#include "ui/platform/WindowPlatform.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <initializer_list>
#include <string>

using namespace calibration;

namespace {

// The sizes the stepper controls are drawn at; a larger system font makes them larger, so that a
// five-digit value and the button labels still show whole.
const wxSize kStepButtonSize(25, 25);
const wxSize kValueFieldSize(55, 23);
// Room around the text inside a value field: its padding and frame on each side.
const wxSize kValueFieldMargins(2 * (2 + 3), 2 * 3);

// The field's size for its widest value, at least the design's size.
wxSize ValueFieldSize(const wxWindow* field) {
    wxSize size =
        field->GetTextExtent(wxString::Format("%d", calibration::kFullScale)) + kValueFieldMargins;
    size.IncTo(kValueFieldSize);
    return size;
}
wxStaticBoxSizer* AddGroup(wxWindow* parent, wxSizer* column, const wxString& label,
                           int proportion) {
    auto* box = new wxStaticBox(parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0);
    auto* group = new wxStaticBoxSizer(box, wxVERTICAL);
    column->Add(group, proportion, wxEXPAND | wxALL, PageBorder());
    return group;
}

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

// What the live position reads: its share of travel and its count, and on the brake the force
// it stands for under the chosen load cell.
wxString PositionWords(int position, bool force, int loadcellType) {
    wxString words =
        wxString::FromUTF8(ShareText(position, kFullScale)) + wxString::Format(" (%d)", position);
    if (force)
        words << wxString(L" \u2013 ")
              << wxString::Format("%d kg", BrakingForce(position, loadcellType));
    return words;
}

} // namespace

// The look of one kind of value row.
struct PedalTab::RowKind {
    const char* label;
    const char* initialText;
    const wxValidator& validator;
    const char* tooltip; // the field's
    const char* minusTip;
    const char* plusTip;
    bool share; // whether its share shows beside it
};

// Left, as wide as its rows need on the widest tab: the dead zones and the raw calibration;
// right, taking the rest: the live axis.
PedalTab::PedalTab(wxWindow* parent, const Pedal& pedal, Owner& owner, const wxString& setKey)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL), m_pedal(pedal),
      m_owner(owner), m_loadcellMemory(pedal.loadcell ? setKey : wxString()),
      // The set's page opens on the type chosen for it last.
      m_loadcellType(m_loadcellMemory.Recall().value_or(kDefaultLoadcellType)) {
    // What the user can type; the device itself takes any 32-bit value.
    m_deadzoneValidator.SetRange(0, kPointsFullScale);
    m_brakeForceValidator.SetRange(0, static_cast<unsigned char>(kForceLimits[m_loadcellType]));
    m_rawValueValidator.SetRange(0, kFullScale);
    // Each field gets a copy of its validator that leaves the text alone on focus loss.
    const TextKeepingValidator<unsigned char> deadzone(m_deadzoneValidator);
    const TextKeepingValidator<unsigned char> brakeForce(m_brakeForceValidator);
    const TextKeepingValidator<unsigned short> rawValue(m_rawValueValidator);
    const RowKind bottom{"Bottom (pt)",
                         "",
                         deadzone,
                         "points from bottom",
                         "Less dead zone at the bottom: the pedal answers one point sooner.",
                         "More dead zone at the bottom: the pedal answers one point later.",
                         true};
    const RowKind top{"Top (pt)",
                      "",
                      deadzone,
                      "points from top",
                      "Less dead zone at the top: full travel comes one point deeper.",
                      "More dead zone at the top: full travel comes one point sooner.",
                      true};
    const RowKind force{"Braking force (kg)",
                        "",
                        brakeForce,
                        "The force on the load cell that gives full brake.",
                        "Full brake at one kilogram less force.",
                        "Full brake at one kilogram more force.",
                        true};
    const RowKind min{"Min",
                      "0",
                      rawValue,
                      "The count at which the pedal starts to answer.",
                      "The pedal starts to answer one count lower.",
                      "The pedal starts to answer one count higher.",
                      false};
    const RowKind center{"Center",
                         "0",
                         rawValue,
                         "The count that reads as half travel.",
                         "Half travel one count lower.",
                         "Half travel one count higher.",
                         false};
    const RowKind max{"Max",
                      "0",
                      rawValue,
                      "The count at which the pedal reads as fully pressed.",
                      "Fully pressed one count lower.",
                      "Fully pressed one count higher.",
                      false};

    const int border = PageBorder();
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    SetSizer(columns);

    m_leftColumn = new wxBoxSizer(wxVERTICAL);
    columns->Add(m_leftColumn, 0, wxEXPAND, 0);
    // Mnemonics leave F, E, D and H to the menus.
    wxStaticBoxSizer* deadzones = AddGroup(this, m_leftColumn, "Dead&zones", 0);
    BuildRow(deadzones, m_bottom, bottom);
    // The load-cell type sits between the two dead-zone rows: the braking force below is
    // counted in its limit.
    if (pedal.loadcell)
        BuildLoadcellRow(deadzones);
    BuildRow(deadzones, m_top, pedal.topEnd == PointEnd::Force ? force : top);
    wxStaticBoxSizer* raw = AddGroup(this, m_leftColumn, "Raw &settings", 0);
    BuildRow(raw, m_min, min);
    BuildRow(raw, m_center, center);
    BuildRow(raw, m_max, max);

    wxStaticBoxSizer* axis = AddGroup(this, columns, "A&xis", 1);
    m_axisSlider = new wxSlider(this, wxID_ANY, kSliderBeforeFirstPoll, 0, kFullScale,
                                wxDefaultPosition, wxDefaultSize, kPositionSliderStyle);
    // It only shows the pedal: no Tab stop, but its value stays there for screen readers.
    m_axisSlider->DisableFocusFromKeyboard();
    m_axisSlider->SetToolTip("Where the pedal is now, as games read it.");
    // Each poll moves it: only the slider is drawn again, not the notebooks around it.
    platform::LayOutOnItsOwn(m_axisSlider);
    axis->Add(m_axisSlider, 0, wxEXPAND | wxALL, border);
    // Its words change every poll: they redraw themselves alone.
    m_positionText =
        new LiveText(this, PositionWords(kFullScale, m_pedal.loadcell, kDefaultLoadcellType));
    axis->Add(m_positionText, 0, wxEXPAND | wxLEFT | wxRIGHT, border);
    // The chart takes the group's room left over: each poll redraws only its dot.
    m_response.emplace(this, m_pedal, m_loadcellType);
    axis->Add(m_response->Chart(), 1, wxEXPAND | wxALL, border);
    m_curves.emplace(this, axis, m_pedal, *m_response, setKey);
    auto* actions = new wxBoxSizer(wxHORIZONTAL);
    axis->Add(actions, 0, wxEXPAND | wxALL, border);
    m_rawCheck = new wxCheckBox(this, wxID_ANY, "R&aw", wxDefaultPosition, wxDefaultSize, 0);
    m_rawCheck->SetValue(false);
    m_rawCheck->SetToolTip("Show the sensor's own counts, without the calibration.");
    actions->Add(m_rawCheck, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, border);
    AddStretch(actions, border);
    m_resetButton =
        new wxButton(this, wxID_ANY, "&Reset calibration", wxDefaultPosition, wxDefaultSize, 0);
    m_resetButton->SetToolTip("Give the pedal its whole travel again, without dead zones.");
    actions->Add(m_resetButton, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border);

    using accessibility::PedalControlName;
    accessibility::SetName(m_axisSlider, PedalControlName(pedal.name, "Axis"));
    accessibility::SetName(m_rawCheck, PedalControlName(pedal.name, m_rawCheck->GetLabelText()));
    accessibility::SetName(m_resetButton,
                           PedalControlName(pedal.name, m_resetButton->GetLabelText()));
    BindHandlers();
}

// label, stretch, then "-", the field and "+" touching each other
void PedalTab::BuildRow(wxSizer* group, Row& row, const RowKind& kind) {
    const int border = PageBorder();
    auto* line = new wxBoxSizer(wxHORIZONTAL);
    group->Add(line, 0, wxEXPAND, 0);
    // Made in the order GTK links labels to controls by: the group's label (and its mnemonic)
    // to the "-" made first, the row's label to the field after it.
    row.minus = new RepeatButton(this, "-", kStepButtonSize);
    row.label = new wxStaticText(this, wxID_ANY, kind.label, wxDefaultPosition, wxDefaultSize, 0);
    line->Add(row.label, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    AddStretch(line, border);

    auto* stepper = new wxBoxSizer(wxHORIZONTAL);
    line->Add(stepper, 0, wxALL, border);
    row.text = new wxTextCtrl(this, wxID_ANY, kind.initialText, wxDefaultPosition, kValueFieldSize,
                              wxTE_CENTRE, kind.validator);
    const wxSize fieldSize = ValueFieldSize(row.text);
    row.text->SetInitialSize(fieldSize);
    row.text->SetToolTip(kind.tooltip);
    row.plus = new RepeatButton(this, "+", kStepButtonSize);
    row.minus->SetToolTip(kind.minusTip);
    row.plus->SetToolTip(kind.plusTip);
    // The buttons are as tall as the field beside them.
    const wxSize buttonSize(kStepButtonSize.x, std::max(kStepButtonSize.y, fieldSize.y));
    row.minus->SetInitialSize(buttonSize);
    row.plus->SetInitialSize(buttonSize);
    const std::initializer_list<wxWindow*> items = {row.minus, row.text, row.plus};
    for (wxWindow* item : items)
        stepper->Add(item, 0, wxALIGN_CENTER_VERTICAL, 0);
    platform::FitStepper(items);
    // As wide as its widest text, so that the rows stay where they are as it changes; a raw row
    // keeps the room empty, so that every field stands in one column.
    const wxSize shareSize = GetTextExtent("= -100.0 %");
    if (kind.share) {
        row.share = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                     wxDefaultSize, wxST_NO_AUTORESIZE);
        row.share->SetMinSize(shareSize);
        line->Add(row.share, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, border);
    } else {
        line->Add(shareSize.x, 0, 0, wxRIGHT, border);
    }

    const wxString name = accessibility::PedalControlName(m_pedal.name, kind.label);
    accessibility::SetName(row.text, name);
    accessibility::SetName(row.minus, accessibility::DecreaseName(name));
    accessibility::SetName(row.plus, accessibility::IncreaseName(name));
}

// A line, then the load-cell type, whose force limit the braking force below is counted in.
void PedalTab::BuildLoadcellRow(wxSizer* group) {
    const int border = PageBorder();
    m_separator =
        new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL);
    group->Add(m_separator, 0, wxEXPAND | wxALL, border);

    auto* line = new wxBoxSizer(wxHORIZONTAL);
    group->Add(line, 0, wxEXPAND, 0);
    m_loadcellLabel =
        new wxStaticText(this, wxID_ANY, "&Loadcell type", wxDefaultPosition, wxDefaultSize, 0);
    line->Add(m_loadcellLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    AddStretch(line, border);
    wxArrayString types;
    for (int type = 0; type < kLoadcellTypes; ++type)
        types.Add(LoadcellMemory::TypeName(type));
    m_loadcellChoice = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, types, 0);
    m_loadcellChoice->SetSelection(m_loadcellType);
    m_loadcellChoice->SetToolTip(
        "The load cell fitted to the brake: the braking force is counted in its range.");
    line->Add(m_loadcellChoice, 0, wxALL, border);

    accessibility::SetName(m_loadcellChoice, accessibility::PedalControlName(
                                                 m_pedal.name, m_loadcellLabel->GetLabelText()));
}

// A held button shows every step and writes once when released; a click steps and writes once.
void PedalTab::BindStepper(const Row& row, bool (PedalTab::*step)(Direction, const Row&),
                           void (PedalTab::*write)(const Row&)) {
    for (const Direction direction : {Direction::Down, Direction::Up})
        (direction == Direction::Up ? row.plus : row.minus)
            ->SetActions([this, step, direction, &row] { return (this->*step)(direction, row); },
                         [this, write, &row] { (this->*write)(row); });
}

void PedalTab::BindHandlers() {
    // A dead-zone or braking-force step sets one raw end and the centre.
    for (const Row* row : {&m_bottom, &m_top}) {
        BindStepper(*row, &PedalTab::ShowPointStep, &PedalTab::WritePointStep);
        // A typed point or force shows its share as it is typed.
        Bind(
            wxEVT_TEXT,
            [this](wxCommandEvent& event) {
                ShowShares();
                event.Skip();
            },
            row->text->GetId());
    }
    for (const Row* row : {&m_min, &m_center, &m_max}) {
        BindStepper(*row, &PedalTab::ShowRawStep, &PedalTab::WriteRawStep);
        // An edited field that still holds no number is reported as an error again.
        const wxTextCtrl* field = row->text;
        Bind(
            wxEVT_TEXT,
            [this, field](wxCommandEvent& event) {
                m_reportedInvalid.erase(field);
                event.Skip();
            },
            field->GetId());
    }
    Bind(
        wxEVT_CHECKBOX, [this](wxCommandEvent& event) { OnRawToggled(event.IsChecked()); },
        m_rawCheck->GetId());
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnReset(); }, m_resetButton->GetId());
    if (m_loadcellChoice != nullptr)
        Bind(wxEVT_CHOICE, &PedalTab::OnLoadcellChanged, this, m_loadcellChoice->GetId());
}

bool PedalTab::ShowCalibration(const std::optional<pedal_set::AxisCalibration>& axis) {
    if (!axis) {
        // Loaded before: the fields keep what they showed, typed or as last read or written,
        // and stay counted as they were.
        if (m_written)
            return false;
        // Never loaded: nothing rather than values the device does not hold. An axis with an
        // empty field is never written, so the calibration the device keeps stays until the
        // user enters a new one.
        for (const Row* row : {&m_min, &m_center, &m_max, &m_bottom, &m_top})
            row->text->ChangeValue(wxEmptyString);
        RememberWritten();
        return true;
    }
    ShowNumber(m_min.text, axis->min);
    ShowNumber(m_center.text, axis->center);
    ShowNumber(m_max.text, axis->max);
    RememberWritten();
    return true;
}

void PedalTab::RememberWritten() {
    m_written = {m_min.text->GetValue(), m_center.text->GetValue(), m_max.text->GetValue()};
    m_writtenCalibration = ParseWritten();
    m_centerBeforeSteps.reset();
    ShowDerivedFields();
    m_response->ShowCalibration(WrittenCalibration());
}

// The braking force is counted in the chosen load cell's steps: the device does not know which
// load cell is fitted. A raw field without a number leaves its derived field as it is.
void PedalTab::ShowDerivedFields() {
    if (const auto min = LongRead(TextOf(m_min.text)))
        ShowNumber(m_bottom.text, BottomPoints(*min));
    if (const auto max = LongRead(TextOf(m_max.text)))
        ShowNumber(m_top.text, m_pedal.topEnd == PointEnd::Force
                                   ? BrakingForce(*max, m_loadcellType)
                                   : TopPoints(*max));
    ShowShares();
}

void PedalTab::ShowShare(const Row& row, long whole) {
    const wxString text = row.text->GetValue().empty()
                              ? wxString()
                              : "= " + wxString::FromUTF8(ShareText(IntegerRead(row.text), whole));
    if (row.share->GetLabel() != text)
        row.share->SetLabel(text);
}

void PedalTab::ShowShares() {
    ShowShare(m_bottom, kPointsFullScale);
    ShowShare(m_top,
              m_pedal.topEnd == PointEnd::Force ? kForceLimits[m_loadcellType] : kPointsFullScale);
}

bool PedalTab::HasUnwrittenValues() const {
    if (!m_written)
        return true;
    const wxTextCtrl* fields[] = {m_min.text, m_center.text, m_max.text};
    for (std::size_t i = 0; i < m_written->size(); ++i)
        if (fields[i]->GetValue() != (*m_written)[i])
            return true;
    return false;
}

// Read once when remembered: the page asks for it at every poll.
std::optional<pedal_set::AxisCalibration> PedalTab::WrittenCalibration() const {
    return m_writtenCalibration;
}

std::optional<pedal_set::AxisCalibration> PedalTab::ParseWritten() const {
    if (!m_written)
        return std::nullopt;
    std::array<std::int32_t, 3> values{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto value = LongRead((*m_written)[i].ToStdString());
        if (!value)
            return std::nullopt;
        values[i] = *value;
    }
    return pedal_set::AxisCalibration{values[0], values[1], values[2]};
}

std::vector<std::pair<wxTextCtrl*, wxString>> PedalTab::TypedTexts() const {
    std::vector<std::pair<wxTextCtrl*, wxString>> typed;
    if (HasUnwrittenValues())
        for (const Row* row : {&m_bottom, &m_top, &m_min, &m_center, &m_max})
            typed.emplace_back(row->text, row->text->GetValue());
    return typed;
}

bool PedalTab::LooksUncalibrated() const {
    return calibration::LooksUncalibrated(IntegerRead(m_min.text), IntegerRead(m_center.text));
}

// An error the first time, so the user learns why the axis kept its calibration; after that
// only a note, so that every later click does not raise the same error again. Editing the field
// makes the next report an error again.
void PedalTab::ReportInvalidField(const char* name, const wxTextCtrl* field) {
    const wxString message =
        wxString::Format("Invalid value in %s %s: the axis was not written", m_pedal.name, name);
    if (m_reportedInvalid.insert(field).second)
        wxLogError("%s", message);
    else
        wxLogInfo("%s", message);
}

std::optional<pedal_set::AxisCalibration> PedalTab::ReadFields() {
    struct Field {
        const char* name = nullptr;
        const wxTextCtrl* text = nullptr;
        std::optional<std::int32_t> value;
    };
    const Field fields[] = {{"Min", m_min.text, LongRead(TextOf(m_min.text))},
                            {"Center", m_center.text, LongRead(TextOf(m_center.text))},
                            {"Max", m_max.text, LongRead(TextOf(m_max.text))}};
    bool complete = true;
    for (const Field& field : fields) {
        if (!field.value) {
            ReportInvalidField(field.name, field.text);
            complete = false;
        }
    }
    if (!complete)
        return std::nullopt;
    return pedal_set::AxisCalibration{*fields[0].value, *fields[1].value, *fields[2].value};
}

// The row's label without its unit.
wxString PedalTab::ChangeName(const Row& row) const {
    return wxString(m_pedal.name) + " " + row.label->GetLabel().BeforeFirst('(').Trim();
}

// A step past either end of the range leaves the field and the device as they are. Once the set
// took the write, the dead zones and the braking force show what it holds.
bool PedalTab::ShowRawStep(Direction direction, const Row& row) {
    const auto value = StepRaw(IntegerRead(row.text), direction == Direction::Up);
    if (!value)
        return false;
    ShowNumber(row.text, *value);
    return true;
}

void PedalTab::WriteRawStep(const Row& row) {
    m_owner.WriteAllAxes(ChangeName(row), Owner::Write::Begins);
}

// A bottom step sets Min, a top or force step Max; the centre is halved from the other end.
bool PedalTab::ShowPointStep(Direction direction, const Row& row) {
    const bool bottom = &row == &m_bottom;
    const PointEnd end = bottom ? PointEnd::Bottom : m_pedal.topEnd;
    wxTextCtrl* boundField = bottom ? m_min.text : m_max.text;
    const wxTextCtrl* otherEnd = bottom ? m_max.text : m_min.text;
    const int limit = end == PointEnd::Force ? kForceLimits[m_loadcellType] : kPointsFullScale;
    const auto step = StepPoint(IntegerRead(row.text), direction == Direction::Up, end, limit,
                                IntegerRead(otherEnd));
    if (!step)
        return false; // past an end: the field and the device stay as they are
    if (!m_centerBeforeSteps)
        m_centerBeforeSteps = m_center.text->GetValue();
    ShowNumber(row.text, step->field);
    ShowNumber(boundField, step->bound);
    ShowNumber(m_center.text, step->center);
    ShowShares();
    return true;
}

// The new end goes out with the centre the steps started from first, then the centre between
// the two ends: one change.
void PedalTab::WritePointStep(const Row& row) {
    const wxString change = ChangeName(row);
    const wxString center = m_center.text->GetValue();
    if (m_centerBeforeSteps)
        m_center.text->ChangeValue(*m_centerBeforeSteps);
    m_centerBeforeSteps.reset();
    m_owner.WriteAllAxes(change, Owner::Write::Begins);
    m_center.text->ChangeValue(center);
    m_owner.WriteAllAxes(change, Owner::Write::Continues);
}

void PedalTab::LimitForceField(int type) {
    m_brakeForceValidator.SetRange(0, static_cast<unsigned char>(kForceLimits[type]));
    m_top.text->SetValidator(TextKeepingValidator<unsigned char>(m_brakeForceValidator));
}

// The force field shows what the brake's Max on the set stands for under the chosen cell, at
// most its limit; nothing is written. Max as typed, not yet on the set, is not read.
void PedalTab::OnLoadcellChanged(wxCommandEvent& event) {
    const int type = event.GetInt();
    if (type < 0 || type >= kLoadcellTypes)
        return;
    m_loadcellType = type;
    m_loadcellMemory.Remember(type);
    LimitForceField(type);
    m_response->ShowLoadcell(type);
    const std::optional<pedal_set::AxisCalibration> held = WrittenCalibration();
    if (held)
        ShowNumber(m_top.text, ChosenCellForce(held->max, type));
    else if (IntegerRead(m_top.text) > kForceLimits[type])
        ShowNumber(m_top.text, kForceLimits[type]);
    ShowShares();
}

// A mode the set refused is not shown: the box goes back to the mode the axis still has.
void PedalTab::OnRawToggled(bool ticked) {
    if (!m_owner.SetRawMode(m_pedal, ticked))
        m_rawCheck->SetValue(!ticked);
}

void PedalTab::RestoreRawMode() {
    if (!m_owner.SetRawMode(m_pedal, m_rawCheck->GetValue()))
        m_rawCheck->SetValue(true);
}

// The whole range of counts, no dead zones, and the full force of the chosen load cell.
void PedalTab::OnReset() {
    ShowNumber(m_min.text, axis_range::kMin);
    ShowNumber(m_center.text, axis_range::kCenter);
    ShowNumber(m_max.text, axis_range::kMax);
    ShowNumber(m_bottom.text, 0);
    ShowNumber(m_top.text, m_pedal.topEnd == PointEnd::Force ? kForceLimits[m_loadcellType] : 0);
    ShowShares();
    m_owner.WriteAllAxes(m_resetButton->GetLabelText(), Owner::Write::Begins);
}

// Every poll: the label is set only when its words change.
void PedalTab::ShowPosition(int position) {
    m_axisSlider->SetValue(position);
    m_positionText->SetText(PositionWords(position, m_pedal.loadcell, m_loadcellType));
}

std::vector<wxWindow*> PedalTab::Writers() const {
    std::vector<wxWindow*> writers;
    for (const Row* row : {&m_bottom, &m_top, &m_min, &m_center, &m_max}) {
        writers.push_back(row->minus);
        writers.push_back(row->plus);
    }
    writers.push_back(m_rawCheck);
    writers.push_back(m_resetButton);
    return writers;
}

std::vector<wxWindow*> PedalTab::SetControls() const {
    std::vector<wxWindow*> controls = Writers();
    if (m_loadcellChoice != nullptr)
        controls.push_back(m_loadcellChoice);
    controls.push_back(m_axisSlider);
    return controls;
}
