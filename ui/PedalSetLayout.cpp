// The pedal set page's windows, built in code: header, Settings tab with one tab per pedal, and
// the Calibration tab.
#include "ui/Accessibility.h"
#include "ui/CalibrationMath.h"
#include "ui/PageStyle.h"
#include "ui/PedalSetTemplatePanel.h"
#include "ui/TextKeepingValidator.h"
#include "ui/platform/WindowPlatform.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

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
// Load-cell types, in the order of calibration::kForceLimits.
const char* const kLoadcellNames[calibration::kLoadcellTypes] = {"100kg", "150kg", "200kg"};

wxStaticBoxSizer* AddGroup(wxWindow* parent, wxSizer* column, const wxString& label,
                           int proportion) {
    auto* box = new wxStaticBox(parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0);
    auto* group = new wxStaticBoxSizer(box, wxVERTICAL);
    column->Add(group, proportion, wxEXPAND | wxALL, PageBorder());
    return group;
}

} // namespace

// The look of one kind of value row.
struct PedalSetTemplatePanel::RowKind {
    const char* label;
    const char* initialText;
    const wxValidator& validator;
    const char* tooltip; // nullptr: none
};

void PedalSetTemplatePanel::BuildControls() {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    BuildHeader(sizer);

    m_pages = new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0);
    m_pages->SetName("pages");
    sizer->Add(m_pages, 1, wxEXPAND | wxALL, PageBorder());
    BuildSettingsTab();
    BuildCalibrationTab();
    BuildGamesTab();
}

void PedalSetTemplatePanel::BuildHeader(wxBoxSizer* pageSizer) {
    const int border = PageBorder();
    m_headerPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    pageSizer->Add(m_headerPanel, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, border);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    m_headerPanel->SetSizer(sizer);

    m_infoButton =
        new wxBitmapButton(m_headerPanel, wxID_ANY, wxXmlResource::Get()->LoadBitmap("info_btn"),
                           wxDefaultPosition, wxDefaultSize, wxBU_AUTODRAW);
    sizer->Add(m_infoButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    accessibility::SetName(m_infoButton, "Pedal set details");
    m_deviceNameText = new wxStaticText(m_headerPanel, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                        wxDefaultSize, 0);
    m_deviceNameText->SetFont(PageFont(12));
    m_deviceNameText->SetForegroundColour(kTextOnWhitePage);
    sizer->Add(m_deviceNameText, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM | wxRIGHT, border);
    m_unpluggedText = new wxStaticText(m_headerPanel, wxID_ANY, UnpluggedText());
    m_unpluggedText->SetFont(PageFont(12).Bold());
    m_unpluggedText->SetForegroundColour(kTextOnWhitePage);
    m_unpluggedText->Hide();
    // Its room is kept while it is hidden: the window is sized for the layout once, and the
    // text must fit whenever a set goes.
    sizer->Add(m_unpluggedText, 0,
               wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM | wxRIGHT |
                   wxRESERVE_SPACE_EVEN_IF_HIDDEN,
               border);
    AddStretch(sizer, 0);
    // Whether the set's calibration is kept on this computer; shown only where it can be.
    m_keptStatusText = new wxStaticText(m_headerPanel, wxID_ANY, wxEmptyString);
    m_keptStatusText->SetForegroundColour(kTextOnWhitePage);
    m_keptStatusText->Hide();
    sizer->Add(m_keptStatusText, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
}

void PedalSetTemplatePanel::BuildSettingsTab() {
    m_settingsPage =
        new wxPanel(m_pages, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_settingsPage->SetSizer(sizer);
    m_settingsPages = new wxNotebook(m_settingsPage, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0);
    m_settingsPages->SetName("settings_pages");
    sizer->Add(m_settingsPages, 1, wxEXPAND | wxALL, PageBorder());

    // The left columns are as wide as the widest of them (the brake's longer labels), so that
    // the Axis group stands in the same place on every tab. (With shares of the width instead,
    // the brake's wider column would push its Axis group aside, and the tabs' minimum sizes
    // would be inflated to keep the shares.)
    std::vector<wxSizer*> leftColumns;
    for (const Pedal& pedal : Pedals())
        leftColumns.push_back(BuildPedalTab(pedal));
    int leftWidth = 0;
    for (wxSizer* column : leftColumns)
        leftWidth = std::max(leftWidth, column->CalcMin().x);
    for (wxSizer* column : leftColumns)
        column->SetMinSize(leftWidth, -1);
    // Created empty, the notebook measured as a tab-less strip 2 pixels wide. GTK gives a
    // notebook page's children the sizes they hold before the page itself is laid out, so at
    // the first layout it would get less room than its row of tabs needs, and GTK warns.
    // Measured again now that it holds the tabs.
    m_settingsPages->SetInitialSize();

    m_pages->AddPage(m_settingsPage, "Settings", false);
}

// Left, as wide as its rows need on the widest tab: the dead zones and the raw calibration;
// right, taking the rest: the live axis.
wxSizer* PedalSetTemplatePanel::BuildPedalTab(const Pedal& pedal) {
    // Each field gets a copy of its validator that leaves the text alone on focus loss.
    const TextKeepingValidator<unsigned char> deadzone(m_deadzoneValidator);
    const TextKeepingValidator<unsigned char> brakeForce(m_brakeForceValidator);
    const TextKeepingValidator<unsigned short> rawValue(m_rawValueValidator);
    const RowKind bottom{"Bottom (pt)", "", deadzone, "points from bottom"};
    const RowKind top{"Top (pt)", "", deadzone, "points from top"};
    const RowKind force{"Braking force (kg)", "", brakeForce, nullptr};
    const RowKind min{"Min", "0", rawValue, nullptr};
    const RowKind center{"Center", "0", rawValue, nullptr};
    const RowKind max{"Max", "0", rawValue, nullptr};
    const bool brake = pedal.topEnd == calibration::PointEnd::Force;

    const int border = PageBorder();
    wxPanel* page = this->*pedal.tab = new wxPanel(m_settingsPages, wxID_ANY, wxDefaultPosition,
                                                   wxDefaultSize, wxTAB_TRAVERSAL);
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    page->SetSizer(columns);

    auto* left = new wxBoxSizer(wxVERTICAL);
    columns->Add(left, 0, wxEXPAND, 0);
    wxStaticBoxSizer* deadzones = AddGroup(page, left, "Deadzones", 0);
    BuildValueRow(page, deadzones, pedal, pedal.bottom, bottom);
    // The brake's load-cell type sits between its two dead-zone rows: the braking force below
    // is counted in its limit.
    if (brake)
        BuildLoadcellRow(page, deadzones);
    BuildValueRow(page, deadzones, pedal, pedal.top, brake ? force : top);
    wxStaticBoxSizer* raw = AddGroup(page, left, "Raw settings", 0);
    BuildValueRow(page, raw, pedal, pedal.min, min);
    BuildValueRow(page, raw, pedal, pedal.center, center);
    BuildValueRow(page, raw, pedal, pedal.max, max);

    wxStaticBoxSizer* axis = AddGroup(page, columns, "Axis", 1);
    wxSlider* slider = this->*pedal.axisSlider = NewPositionSlider(page);
    axis->Add(slider, 0, wxEXPAND | wxALL, border);
    auto* actions = new wxBoxSizer(wxHORIZONTAL);
    axis->Add(actions, 0, wxEXPAND | wxALL, border);
    wxCheckBox* rawCheck =
        this->*pedal.rawCheck =
            new wxCheckBox(page, wxID_ANY, "Raw", wxDefaultPosition, wxDefaultSize, 0);
    rawCheck->SetValue(false);
    actions->Add(rawCheck, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, border);
    AddStretch(actions, border);
    wxButton* reset = this->*pedal.resetButton = new wxButton(page, wxID_ANY, "Reset calibration",
                                                              wxDefaultPosition, wxDefaultSize, 0);
    actions->Add(reset, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border);

    using accessibility::PedalControlName;
    accessibility::SetName(slider, PedalControlName(pedal.name, "Axis"));
    accessibility::SetName(rawCheck, PedalControlName(pedal.name, rawCheck->GetLabel()));
    accessibility::SetName(reset, PedalControlName(pedal.name, reset->GetLabel()));

    m_settingsPages->AddPage(page, pedal.name, false);
    return left;
}

// A pedal's live position over the whole range of counts; the Axis groups and the calibration
// wizard's pages show the same.
wxSlider* PedalSetTemplatePanel::NewPositionSlider(wxWindow* parent) {
    auto* slider =
        new wxSlider(parent, wxID_ANY, kSliderBeforeFirstPoll, 0, calibration::kFullScale,
                     wxDefaultPosition, wxDefaultSize, kPositionSliderStyle);
    // Each poll moves it: only the slider is drawn again, not the notebooks around it.
    platform::LayOutOnItsOwn(slider);
    return slider;
}

// label, stretch, then "-", the field and "+" touching each other
void PedalSetTemplatePanel::BuildValueRow(wxWindow* parent, wxSizer* group, const Pedal& pedal,
                                          const RowMembers& row, const RowKind& kind) {
    const int border = PageBorder();
    auto* line = new wxBoxSizer(wxHORIZONTAL);
    group->Add(line, 0, wxEXPAND, 0);
    wxStaticText* label = this->*row.label = new wxStaticText(parent, wxID_ANY, kind.label,
                                                              wxDefaultPosition, wxDefaultSize, 0);
    line->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    AddStretch(line, border);

    auto* stepper = new wxBoxSizer(wxHORIZONTAL);
    line->Add(stepper, 0, wxALL, border);
    wxButton* minus = this->*row.minus = new wxButton(parent, wxID_ANY, "-", wxDefaultPosition,
                                                      kStepButtonSize, 0);
    wxTextCtrl* text = this->*row.text =
                           new wxTextCtrl(parent, wxID_ANY, kind.initialText, wxDefaultPosition,
                                          kValueFieldSize, wxTE_CENTRE, kind.validator);
    const wxSize fieldSize = ValueFieldSize(text);
    text->SetInitialSize(fieldSize);
    if (kind.tooltip != nullptr)
        text->SetToolTip(kind.tooltip);
    wxButton* plus = this->*row.plus =
                         new wxButton(parent, wxID_ANY, "+", wxDefaultPosition, kStepButtonSize, 0);
    // The buttons are as tall as the field beside them.
    const wxSize buttonSize(kStepButtonSize.x, std::max(kStepButtonSize.y, fieldSize.y));
    minus->SetInitialSize(buttonSize);
    plus->SetInitialSize(buttonSize);
    const std::initializer_list<wxWindow*> items = {minus, text, plus};
    for (wxWindow* item : items)
        stepper->Add(item, 0, wxALIGN_CENTER_VERTICAL, 0);
    platform::FitStepper(items);

    const wxString name = accessibility::PedalControlName(pedal.name, kind.label);
    accessibility::SetName(text, name);
    accessibility::SetName(minus, accessibility::DecreaseName(name));
    accessibility::SetName(plus, accessibility::IncreaseName(name));
}

// A line, then the load-cell type, whose force limit the braking force below is counted in.
void PedalSetTemplatePanel::BuildLoadcellRow(wxWindow* parent, wxSizer* group) {
    const int border = PageBorder();
    m_brakeSeparator =
        new wxStaticLine(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL);
    group->Add(m_brakeSeparator, 0, wxEXPAND | wxALL, border);

    auto* line = new wxBoxSizer(wxHORIZONTAL);
    group->Add(line, 0, wxEXPAND, 0);
    m_loadcellLabel =
        new wxStaticText(parent, wxID_ANY, "Loadcell type", wxDefaultPosition, wxDefaultSize, 0);
    line->Add(m_loadcellLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    AddStretch(line, border);
    wxArrayString types;
    for (const char* type : kLoadcellNames)
        types.Add(type);
    m_loadcellChoice = new wxChoice(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, types, 0);
    m_loadcellChoice->SetSelection(m_loadcellType);
    line->Add(m_loadcellChoice, 0, wxALL, border);

    accessibility::SetName(m_loadcellChoice, accessibility::PedalControlName(
                                                 pedal_set::kAxes[calibration::kBrakeAxis].name,
                                                 m_loadcellLabel->GetLabel()));
}

void PedalSetTemplatePanel::BuildCalibrationTab() {
    m_calibrationPage =
        new wxPanel(m_pages, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_calibrationPage->SetSizer(sizer);
    m_calibrationPages = new wxSimplebook(m_calibrationPage, wxID_ANY);
    m_calibrationPages->SetName("calibration_pages");
    sizer->Add(m_calibrationPages, 1, wxEXPAND | wxALL, PageBorder());
    BuildCalibrationPages();

    m_pages->AddPage(m_calibrationPage, "Calibration", false);
}
