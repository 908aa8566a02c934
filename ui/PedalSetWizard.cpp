// The calibration wizard's pages on the Calibration tab: a start page, then a rest page and a
// full-press page for each pedal, each with the pedal's picture, its live position, what to do
// and the buttons that move on.
#include "ui/Accessibility.h"
#include "ui/PageStyle.h"
#include "ui/PedalSetTemplatePanel.h"
#include "ui/platform/WindowPlatform.h"

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/xrc/xmlres.h>

#include <utility>

namespace {

// The pictures are 225 pixels high; a missing one must not let the page collapse.
const wxSize kPictureSize(-1, 225);
constexpr int kInstructionPointSize = 12;

// A text in the page font. GTK applies a font to a label only once the label is showing, and the
// wizard's tab is usually hidden when the window is first laid out: measured then, in the
// default font, the text would be cut off. So it is measured again once GTK has applied the font.
wxStaticText* NewPageText(wxWindow* parent, const wxString& text) {
    auto* label = new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0);
    label->SetFont(PageFont(kInstructionPointSize));
    label->SetForegroundColour(kTextOnWhitePage);
    platform::RemeasureWhenStyled(label);
    return label;
}

wxPanel* NewWizardPage(wxWindow* book) {
    auto* page = new wxPanel(book, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    page->SetBackgroundColour(kWhitePageBackground);
    return page;
}

} // namespace

// A rest page and a full-press page for each pedal, in the pedals' order. Both of a pedal's
// pages show its picture, decoded once: a bitmap shares its pixels with its copies.
void PedalSetTemplatePanel::BuildCalibrationPages() {
    BuildStartPage();
    for (const Pedal& pedal : Pedals()) {
        const wxBitmap picture = wxXmlResource::Get()->LoadBitmap(pedal.picture);
        BuildStepPage(pedal, pedal.rest, "rest", picture);
        BuildStepPage(pedal, pedal.push, "push", picture);
    }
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
// page, what to do, and the buttons at the bottom right: "Back" where there is a page before,
// "Next" or, on the last page, "Finish calibration", and "Cancel".
void PedalSetTemplatePanel::BuildStepPage(const Pedal& pedal, const StepMembers& step,
                                          const char* stepName, const wxBitmap& picture) {
    const int border = PageBorder();
    wxPanel* page = this->*step.page = NewWizardPage(m_calibrationPages);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    page->SetSizer(sizer);

    auto* pictureBox = new wxBoxSizer(wxVERTICAL);
    sizer->Add(pictureBox, 1, wxEXPAND | wxALL, border);
    AddStretch(pictureBox, border);
    wxStaticBitmap* image =
        this->*step.image =
            new wxStaticBitmap(page, wxID_ANY, picture, wxDefaultPosition, kPictureSize, 0);
    pictureBox->Add(image, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 0);
    AddStretch(pictureBox, border);

    auto* sliderBox = new wxBoxSizer(wxVERTICAL);
    sizer->Add(sliderBox, 0, wxEXPAND | wxALL, border);
    wxSlider* slider = this->*step.slider = NewPositionSlider(page);
    // Its value and range labels stand on the white page too.
    slider->SetForegroundColour(kTextOnWhitePage);
    sliderBox->Add(slider, 0, wxEXPAND | wxALL, border);

    auto* textBox = new wxBoxSizer(wxVERTICAL);
    sizer->Add(textBox, 0, wxEXPAND | wxALL, border);
    wxStaticText* text = this->*step.text = NewPageText(page, step.instruction);
    textBox->Add(text, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, border);

    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(buttonRow, 0, wxALIGN_RIGHT | wxALL, border);
    const bool last = step.next == &Page::m_finishCalibrationButton;
    const std::pair<wxButton * Page::*, const char*> buttons[] = {
        {step.back, "Back"},
        {step.next, last ? "Finish calibration" : "Next"},
        {step.cancel, "Cancel"},
    };
    for (const auto& [member, label] : buttons) {
        if (member == nullptr)
            continue;
        this->*member = new wxButton(page, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0);
        buttonRow->Add(this->*member, 0, wxALL, border);
    }

    // "Throttle rest", "Throttle push", ...: the slider is the pedal's position at that step.
    accessibility::SetName(slider, accessibility::PedalControlName(pedal.name, stepName));

    m_calibrationPages->AddPage(page, "Page", false);
}
