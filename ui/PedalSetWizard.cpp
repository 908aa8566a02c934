// The calibration wizard's pages on the Calibration tab: a start page, then a rest page and a
// full-press page for each pedal, each with the pedal's picture, its live position, what to do
// and the buttons that move on.
#include "ui/Accessibility.h"
#include "ui/PageStyle.h"
#include "ui/PedalSetTemplatePanel.h"

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/xrc/xmlres.h>

#include <vector>

#ifdef __WXGTK3__
#include <gtk/gtk.h>
#endif

namespace {

// The pictures are 225 pixels high; a missing one must not let the page collapse.
const wxSize kPictureSize(-1, 225);
const wxColour kWizardBackground(255, 255, 255, 255);
constexpr int kInstructionPointSize = 12;

#ifdef __WXGTK3__
void MeasureAgain(GtkWidget*, gpointer window) {
    auto* label = static_cast<wxWindow*>(window);
    label->InvalidateBestSize();
    label->GetParent()->Layout();
}
#endif

// A text in the page font. GTK applies a font to a label only once the label is showing, and the
// wizard's tab is usually hidden when the window is first laid out: measured then, in the
// default font, the text would be cut off. So it is measured again once GTK has applied the font.
wxStaticText* NewPageText(wxWindow* parent, const wxString& text) {
    auto* label = new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0);
    label->SetFont(PageFont(kInstructionPointSize));
#ifdef __WXGTK3__
    GtkWidget* widget = label->GetHandle();
    const gulong handler =
        g_signal_connect(widget, "style-updated", G_CALLBACK(MeasureAgain), label);
    label->Bind(wxEVT_DESTROY, [widget, handler](wxWindowDestroyEvent& event) {
        g_signal_handler_disconnect(widget, handler);
        event.Skip();
    });
#endif
    return label;
}

wxPanel* NewWizardPage(wxWindow* book) {
    auto* page = new wxPanel(book, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    page->SetBackgroundColour(kWizardBackground);
    return page;
}

} // namespace

struct PedalSetTemplatePanel::StepButton {
    wxButton*& button;
    const char* label;
};

struct PedalSetTemplatePanel::StepPage {
    const char* picture; // bitmap in the embedded resources
    const char* instruction;
    const char* pedal; // names the slider for the accessibility layer
    const char* step;
    wxPanel*& page;
    wxStaticBitmap*& image;
    wxSlider*& slider;
    wxStaticText*& text;
    std::vector<StepButton> buttons; // left to right
};

void PedalSetTemplatePanel::BuildCalibrationPages() {
    BuildStartPage();

    const StepPage steps[] = {
        {"software-calibration-throttle",
         "Make sure throttle pedal is in rest position",
         "Throttle",
         "rest",
         m_throttleRestPage,
         m_throttleRestImage,
         m_throttleRestSlider,
         m_throttleRestText,
         {{m_throttleRestNext, "Next"}, {m_throttleRestCancel, "Cancel"}}},
        {"software-calibration-throttle",
         "Push the throttle pedal all the way down",
         "Throttle",
         "push",
         m_throttlePushPage,
         m_throttlePushImage,
         m_throttlePushSlider,
         m_throttlePushText,
         {{m_throttlePushBack, "Back"},
          {m_throttlePushNext, "Next"},
          {m_throttlePushCancel, "Cancel"}}},
        {"software-calibration-brake",
         "Make sure brake pedal is in rest position",
         "Brake",
         "rest",
         m_brakeRestPage,
         m_brakeRestImage,
         m_brakeRestSlider,
         m_brakeRestText,
         {{m_brakeRestBack, "Back"}, {m_brakeRestNext, "Next"}, {m_brakeRestCancel, "Cancel"}}},
        {"software-calibration-brake",
         "Push the brake pedal with desired maximum force",
         "Brake",
         "push",
         m_brakePushPage,
         m_brakePushImage,
         m_brakePushSlider,
         m_brakePushText,
         {{m_brakePushBack, "Back"}, {m_brakePushNext, "Next"}, {m_brakePushCancel, "Cancel"}}},
        {"software-calibration-clutch",
         "Make sure clutch pedal is in rest position",
         "Clutch",
         "rest",
         m_clutchRestPage,
         m_clutchRestImage,
         m_clutchRestSlider,
         m_clutchRestText,
         {{m_clutchRestBack, "Back"}, {m_clutchRestNext, "Next"}, {m_clutchRestCancel, "Cancel"}}},
        {"software-calibration-clutch",
         "Push the clutch pedal all the way down",
         "Clutch",
         "push",
         m_clutchPushPage,
         m_clutchPushImage,
         m_clutchPushSlider,
         m_clutchPushText,
         {{m_clutchPushBack, "Back"},
          {m_finishCalibrationButton, "Finish calibration"},
          {m_clutchPushCancel, "Cancel"}}},
    };
    for (const StepPage& step : steps)
        BuildStepPage(step);
}

// The text and the button centred in the middle of the page.
void PedalSetTemplatePanel::BuildStartPage() {
    const int border = PageBorder();
    m_calibrationStartPage = NewWizardPage(m_calibrationPages);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_calibrationStartPage->SetSizer(sizer);
    AddStretch(sizer, border);

    auto* middle = new wxBoxSizer(wxVERTICAL);
    sizer->Add(middle, 0, wxEXPAND | wxALL, border);
    m_calibrationStartText =
        NewPageText(m_calibrationStartPage, "To continue with calibration click the button below");
    middle->Add(m_calibrationStartText, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, border);
    m_startCalibrationButton = new wxButton(m_calibrationStartPage, wxID_ANY, "Start calibration",
                                            wxDefaultPosition, wxDefaultSize, 0);
    middle->Add(m_startCalibrationButton, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, border);

    AddStretch(sizer, border);
    m_calibrationPages->AddPage(m_calibrationStartPage, "Page", false);
}

// The picture takes the free height, centred; below it the pedal's live position across the
// page, what to do, and the buttons at the bottom right.
void PedalSetTemplatePanel::BuildStepPage(const StepPage& step) {
    const int border = PageBorder();
    wxPanel* page = step.page = NewWizardPage(m_calibrationPages);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    page->SetSizer(sizer);

    auto* pictureBox = new wxBoxSizer(wxVERTICAL);
    sizer->Add(pictureBox, 1, wxEXPAND | wxALL, border);
    AddStretch(pictureBox, border);
    step.image = new wxStaticBitmap(page, wxID_ANY, wxXmlResource::Get()->LoadBitmap(step.picture),
                                    wxDefaultPosition, kPictureSize, 0);
    pictureBox->Add(step.image, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 0);
    AddStretch(pictureBox, border);

    auto* sliderBox = new wxBoxSizer(wxVERTICAL);
    sizer->Add(sliderBox, 0, wxEXPAND | wxALL, border);
    step.slider = NewPositionSlider(page);
    sliderBox->Add(step.slider, 0, wxEXPAND | wxALL, border);

    auto* textBox = new wxBoxSizer(wxVERTICAL);
    sizer->Add(textBox, 0, wxEXPAND | wxALL, border);
    step.text = NewPageText(page, step.instruction);
    textBox->Add(step.text, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, border);

    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(buttonRow, 0, wxALIGN_RIGHT | wxALL, border);
    for (const StepButton& button : step.buttons) {
        button.button =
            new wxButton(page, wxID_ANY, button.label, wxDefaultPosition, wxDefaultSize, 0);
        buttonRow->Add(button.button, 0, wxALL, border);
    }

    // "Throttle rest", "Throttle push", ...: the slider is the pedal's position at that step.
    accessibility::SetName(step.slider, accessibility::PedalControlName(step.pedal, step.step));

    m_calibrationPages->AddPage(page, "Page", false);
}
