// The pedal set page's windows, built in code: header, Settings tab with one tab per pedal, and
// the Calibration tab.
#include "ui/Accessibility.h"
#include "ui/CalibrationMath.h"
#include "ui/PageStyle.h"
#include "ui/PedalSetTemplatePanel.h"
#include "ui/TextKeepingValidator.h"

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

#include <initializer_list>

#ifdef __WXGTK3__
#include <gtk/gtk.h>
#endif

namespace {

// What an axis slider shows until the first position arrives from the device.
constexpr int kSliderBeforeFirstPoll = 25957;
constexpr long kSliderStyle =
    wxSL_HORIZONTAL | wxSL_TOP | wxSL_BOTTOM | wxSL_MIN_MAX_LABELS | wxSL_VALUE_LABEL;
const wxSize kStepButtonSize(25, 25);
const wxSize kValueFieldSize(55, 23);
// Load-cell types, in the order of calibration::kForceLimits.
const char* const kLoadcellNames[calibration::kLoadcellTypes] = {"100kg", "150kg", "200kg"};

// GTK's theme pads buttons and entries for larger controls than the row's fixed pixel sizes: the
// padding would hide "-" and "+" and the fifth digit of a raw value. Elsewhere the native
// controls fit as they are.
void FitStepper(std::initializer_list<wxWindow*> windows) {
#ifdef __WXGTK3__
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(
        provider, "button { padding: 0; } entry { padding-left: 2px; padding-right: 2px; }", -1,
        nullptr);
    for (wxWindow* window : windows)
        gtk_style_context_add_provider(gtk_widget_get_style_context(window->GetHandle()),
                                       reinterpret_cast<GtkStyleProvider*>(provider),
                                       GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);
#else
    static_cast<void>(windows);
#endif
}

wxStaticBoxSizer* AddGroup(wxWindow* parent, wxSizer* column, const wxString& label,
                           int proportion) {
    auto* box = new wxStaticBox(parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0);
    auto* group = new wxStaticBoxSizer(box, wxVERTICAL);
    column->Add(group, proportion, wxEXPAND | wxALL, PageBorder());
    return group;
}

} // namespace

struct PedalSetTemplatePanel::RowKind {
    const char* label;
    const char* initialText;
    const wxValidator& validator;
    const char* tooltip; // nullptr: none
};

struct PedalSetTemplatePanel::ValueRow {
    const RowKind& kind;
    wxStaticText*& label;
    wxButton*& minus;
    wxTextCtrl*& text;
    wxButton*& plus;
};

struct PedalSetTemplatePanel::PedalTab {
    const char* pedal;
    wxPanel*& page;
    ValueRow bottom;
    bool loadcell; // the brake's load-cell type sits between its two dead-zone rows
    ValueRow end;  // the top dead zone, or the brake's braking force
    ValueRow min;
    ValueRow center;
    ValueRow max;
    wxSlider*& axisSlider;
    wxCheckBox*& rawCheck;
    wxButton*& resetButton;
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
    m_deviceNameText = new wxStaticText(m_headerPanel, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                        wxDefaultSize, 0);
    m_deviceNameText->SetFont(PageFont(12));
    sizer->Add(m_deviceNameText, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM | wxRIGHT, border);
    AddStretch(sizer, 0);
}

void PedalSetTemplatePanel::BuildSettingsTab() {
    m_settingsPage =
        new wxPanel(m_pages, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_settingsPage->SetSizer(sizer);
    m_settingsPages = new wxNotebook(m_settingsPage, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0);
    m_settingsPages->SetName("settings_pages");
    sizer->Add(m_settingsPages, 1, wxEXPAND | wxALL, PageBorder());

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

    const PedalTab tabs[] = {
        {"Throttle",
         m_throttlePage,
         {bottom, m_throttleBottomLabel, m_throttleBottomMinus, m_throttleBottomText,
          m_throttleBottomPlus},
         false,
         {top, m_throttleTopLabel, m_throttleTopMinus, m_throttleTopText, m_throttleTopPlus},
         {min, m_throttleMinLabel, m_throttleMinMinus, m_throttleMinText, m_throttleMinPlus},
         {center, m_throttleCenterLabel, m_throttleCenterMinus, m_throttleCenterText,
          m_throttleCenterPlus},
         {max, m_throttleMaxLabel, m_throttleMaxMinus, m_throttleMaxText, m_throttleMaxPlus},
         m_throttleAxisSlider,
         m_throttleRawCheck,
         m_throttleResetButton},
        {"Brake",
         m_brakePage,
         {bottom, m_brakeBottomLabel, m_brakeBottomMinus, m_brakeBottomText, m_brakeBottomPlus},
         true,
         {force, m_brakeForceLabel, m_brakeForceMinus, m_brakeForceText, m_brakeForcePlus},
         {min, m_brakeMinLabel, m_brakeMinMinus, m_brakeMinText, m_brakeMinPlus},
         {center, m_brakeCenterLabel, m_brakeCenterMinus, m_brakeCenterText, m_brakeCenterPlus},
         {max, m_brakeMaxLabel, m_brakeMaxMinus, m_brakeMaxText, m_brakeMaxPlus},
         m_brakeAxisSlider,
         m_brakeRawCheck,
         m_brakeResetButton},
        {"Clutch",
         m_clutchPage,
         {bottom, m_clutchBottomLabel, m_clutchBottomMinus, m_clutchBottomText, m_clutchBottomPlus},
         false,
         {top, m_clutchTopLabel, m_clutchTopMinus, m_clutchTopText, m_clutchTopPlus},
         {min, m_clutchMinLabel, m_clutchMinMinus, m_clutchMinText, m_clutchMinPlus},
         {center, m_clutchCenterLabel, m_clutchCenterMinus, m_clutchCenterText, m_clutchCenterPlus},
         {max, m_clutchMaxLabel, m_clutchMaxMinus, m_clutchMaxText, m_clutchMaxPlus},
         m_clutchAxisSlider,
         m_clutchRawCheck,
         m_clutchResetButton},
    };
    for (const PedalTab& tab : tabs)
        BuildPedalTab(tab);

    m_pages->AddPage(m_settingsPage, "Settings", false);
}

// Left, a third of the width: the dead zones and the raw calibration; right: the live axis.
void PedalSetTemplatePanel::BuildPedalTab(const PedalTab& tab) {
    const int border = PageBorder();
    wxPanel* page = tab.page =
        new wxPanel(m_settingsPages, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    page->SetSizer(columns);

    auto* left = new wxBoxSizer(wxVERTICAL);
    columns->Add(left, 4, wxEXPAND, 0);
    wxStaticBoxSizer* deadzones = AddGroup(page, left, "Deadzones", 0);
    BuildValueRow(page, deadzones, tab.pedal, tab.bottom);
    if (tab.loadcell)
        BuildLoadcellRow(page, deadzones);
    BuildValueRow(page, deadzones, tab.pedal, tab.end);
    wxStaticBoxSizer* raw = AddGroup(page, left, "Raw settings", 0);
    for (const ValueRow* row : {&tab.min, &tab.center, &tab.max})
        BuildValueRow(page, raw, tab.pedal, *row);

    wxStaticBoxSizer* axis = AddGroup(page, columns, "Axis", 8);
    tab.axisSlider = NewPositionSlider(page);
    axis->Add(tab.axisSlider, 0, wxEXPAND | wxALL, border);
    auto* actions = new wxBoxSizer(wxHORIZONTAL);
    axis->Add(actions, 0, wxEXPAND | wxALL, border);
    tab.rawCheck = new wxCheckBox(page, wxID_ANY, "Raw", wxDefaultPosition, wxDefaultSize, 0);
    tab.rawCheck->SetValue(false);
    actions->Add(tab.rawCheck, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, border);
    AddStretch(actions, border);
    tab.resetButton =
        new wxButton(page, wxID_ANY, "Reset calibration", wxDefaultPosition, wxDefaultSize, 0);
    actions->Add(tab.resetButton, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border);

    using accessibility::PedalControlName;
    accessibility::SetName(tab.axisSlider, PedalControlName(tab.pedal, "Axis"));
    accessibility::SetName(tab.rawCheck, PedalControlName(tab.pedal, tab.rawCheck->GetLabel()));
    accessibility::SetName(tab.resetButton,
                           PedalControlName(tab.pedal, tab.resetButton->GetLabel()));

    m_settingsPages->AddPage(page, tab.pedal, false);
}

// A pedal's live position over the whole range of counts; the Axis groups and the calibration
// wizard's pages show the same.
wxSlider* PedalSetTemplatePanel::NewPositionSlider(wxWindow* parent) {
    return new wxSlider(parent, wxID_ANY, kSliderBeforeFirstPoll, 0, calibration::kFullScale,
                        wxDefaultPosition, wxDefaultSize, kSliderStyle);
}

// label, stretch, then "-", the field and "+" touching each other
void PedalSetTemplatePanel::BuildValueRow(wxWindow* parent, wxSizer* group, const wxString& pedal,
                                          const ValueRow& row) {
    const int border = PageBorder();
    auto* line = new wxBoxSizer(wxHORIZONTAL);
    group->Add(line, 0, wxEXPAND, 0);
    row.label =
        new wxStaticText(parent, wxID_ANY, row.kind.label, wxDefaultPosition, wxDefaultSize, 0);
    line->Add(row.label, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    AddStretch(line, border);

    auto* stepper = new wxBoxSizer(wxHORIZONTAL);
    line->Add(stepper, 0, wxALL, border);
    row.minus = new wxButton(parent, wxID_ANY, "-", wxDefaultPosition, kStepButtonSize, 0);
    row.text = new wxTextCtrl(parent, wxID_ANY, row.kind.initialText, wxDefaultPosition,
                              kValueFieldSize, wxTE_CENTRE, row.kind.validator);
    if (row.kind.tooltip != nullptr)
        row.text->SetToolTip(row.kind.tooltip);
    row.plus = new wxButton(parent, wxID_ANY, "+", wxDefaultPosition, kStepButtonSize, 0);
    const std::initializer_list<wxWindow*> items = {row.minus, row.text, row.plus};
    for (wxWindow* item : items)
        stepper->Add(item, 0, wxALIGN_CENTER_VERTICAL, 0);
    FitStepper(items);

    const wxString name = accessibility::PedalControlName(pedal, row.kind.label);
    accessibility::SetName(row.text, name);
    accessibility::SetName(row.minus, accessibility::DecreaseName(name));
    accessibility::SetName(row.plus, accessibility::IncreaseName(name));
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

    accessibility::SetName(m_loadcellChoice,
                           accessibility::PedalControlName("Brake", m_loadcellLabel->GetLabel()));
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
