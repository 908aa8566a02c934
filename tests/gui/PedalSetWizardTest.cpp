// The calibration wizard's pages on the Calibration tab.
#include "support/PedalPageFixture.h"
#include "ui/PageStyle.h"

#include <wx/simplebook.h>
#include <wx/slider.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/xrc/xmlres.h>

#include <cstdlib>
#include <memory>

#ifdef __WXGTK__
// The two ATK calls the test needs, declared here because the tests are not built against GTK's
// headers; both libraries are linked through the toolkit.
extern "C" {
struct _AtkObject; // NOLINT(bugprone-reserved-identifier): ATK's own name for AtkObject
_AtkObject* gtk_widget_get_accessible(GtkWidget* widget);
const char* atk_object_get_name(_AtkObject* accessible);
}
#endif

namespace {

using Page = PedalSetTemplatePanel;

class WizardTest : public PedalPageTest {
protected:
    Page* page = nullptr;
};

struct StepLayout {
    wxPanel* panel;
    wxStaticBitmap* image;
    wxSlider* slider;
    wxStaticText* text;
    std::vector<wxButton*> buttons;
    const char* instruction;
    std::vector<std::string> labels;
    wxSize picture;
};

std::vector<StepLayout> StepsOf(Page* page) {
    return {
        {page->m_throttleRestPage,
         page->m_throttleRestImage,
         page->m_throttleRestSlider,
         page->m_throttleRestText,
         {page->m_throttleRestNext, page->m_throttleRestCancel},
         "Make sure throttle pedal is in rest position",
         {"Next", "Cancel"},
         {226, 225}},
        {page->m_throttlePushPage,
         page->m_throttlePushImage,
         page->m_throttlePushSlider,
         page->m_throttlePushText,
         {page->m_throttlePushBack, page->m_throttlePushNext, page->m_throttlePushCancel},
         "Push the throttle pedal all the way down",
         {"Back", "Next", "Cancel"},
         {226, 225}},
        {page->m_brakeRestPage,
         page->m_brakeRestImage,
         page->m_brakeRestSlider,
         page->m_brakeRestText,
         {page->m_brakeRestBack, page->m_brakeRestNext, page->m_brakeRestCancel},
         "Make sure brake pedal is in rest position",
         {"Back", "Next", "Cancel"},
         {205, 225}},
        {page->m_brakePushPage,
         page->m_brakePushImage,
         page->m_brakePushSlider,
         page->m_brakePushText,
         {page->m_brakePushBack, page->m_brakePushNext, page->m_brakePushCancel},
         "Push the brake pedal with desired maximum force",
         {"Back", "Next", "Cancel"},
         {205, 225}},
        {page->m_clutchRestPage,
         page->m_clutchRestImage,
         page->m_clutchRestSlider,
         page->m_clutchRestText,
         {page->m_clutchRestBack, page->m_clutchRestNext, page->m_clutchRestCancel},
         "Make sure clutch pedal is in rest position",
         {"Back", "Next", "Cancel"},
         {231, 225}},
        {page->m_clutchPushPage,
         page->m_clutchPushImage,
         page->m_clutchPushSlider,
         page->m_clutchPushText,
         {page->m_clutchPushBack, page->m_finishCalibrationButton, page->m_clutchPushCancel},
         "Push the clutch pedal all the way down",
         {"Back", "Finish calibration", "Cancel"},
         {231, 225}},
    };
}

std::vector<wxWindow*> WindowsOf(wxSizer* sizer) {
    std::vector<wxWindow*> windows;
    for (std::size_t i = 0; i < sizer->GetItemCount(); ++i)
        if (wxWindow* window = sizer->GetItem(i)->GetWindow())
            windows.push_back(window);
    return windows;
}

// A page whose pedals look unset opens on the Calibration tab, and the wizard on its start page.
TEST_F(WizardTest, StartPageShowsFirst) {
    AddPedalSet(L"PX7", {{kThrottleObject, {0, 32767, 65535}}});
    page = OpenPage();

    EXPECT_EQ(page->m_pages->GetSelection(), 1);
    EXPECT_EQ(page->m_calibrationPages->GetSelection(), 0);
    EXPECT_EQ(page->m_calibrationPages->GetName(), "calibration_pages");
    EXPECT_EQ(page->m_calibrationStartText->GetLabel(),
              "To continue with calibration click the button below");
    EXPECT_EQ(page->m_calibrationStartText->GetFont().GetFaceName(), "Segoe UI");
    EXPECT_EQ(page->m_calibrationStartText->GetFont().GetPointSize(), 12);
    EXPECT_EQ(page->m_startCalibrationButton->GetLabel(), "Start calibration");
    EXPECT_EQ(page->m_startCalibrationButton->GetParent(), page->m_calibrationStartPage);
    EXPECT_EQ(page->m_calibrationStartPage->GetBackgroundColour(), wxColour(255, 255, 255, 255));
}

// Picture, live slider, instruction and buttons at the bottom right, on white; page 1 has no
// "Back" and page 6 finishes.
TEST_F(WizardTest, StepPagesShareOneFrame) {
    AddPedalSet(L"PX7");
    // The toolkit's own controls here are taller than the pictures leave room for in the
    // program's window; where room runs short the picture gives.
    Frame()->SetSize(700, 700);
    page = OpenPage();
    wxSimplebook* book = page->m_calibrationPages;
    ASSERT_EQ(book->GetPageCount(), 7u);
    EXPECT_EQ(book->GetPage(0), page->m_calibrationStartPage);
    for (std::size_t i = 0; i < book->GetPageCount(); ++i)
        EXPECT_EQ(book->GetPageText(i), "Page");

    const std::vector<StepLayout> steps = StepsOf(page);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const StepLayout& step = steps[i];
        SCOPED_TRACE(step.instruction);
        const std::size_t index = i + 1;
        EXPECT_EQ(book->GetPage(index), step.panel);
        EXPECT_EQ(step.panel->GetBackgroundColour(), wxColour(255, 255, 255, 255));

        wxSizer* sizer = step.panel->GetSizer();
        ASSERT_EQ(sizer->GetItemCount(), 4u);
        EXPECT_EQ(sizer->GetItem(std::size_t{0})->GetProportion(), 1) << "the picture stretches";
        EXPECT_EQ(WindowsOf(sizer->GetItem(std::size_t{0})->GetSizer()),
                  std::vector<wxWindow*>{step.image});
        EXPECT_EQ(WindowsOf(sizer->GetItem(1)->GetSizer()), std::vector<wxWindow*>{step.slider});
        EXPECT_EQ(WindowsOf(sizer->GetItem(2)->GetSizer()), std::vector<wxWindow*>{step.text});
        wxSizerItem* row = sizer->GetItem(3);
        EXPECT_NE(row->GetFlag() & wxALIGN_RIGHT, 0);
        EXPECT_EQ(WindowsOf(row->GetSizer()),
                  std::vector<wxWindow*>(step.buttons.begin(), step.buttons.end()));

        std::vector<std::string> labels;
        for (const wxButton* button : step.buttons)
            labels.push_back(button->GetLabel().utf8_string());
        EXPECT_EQ(labels, step.labels);
        EXPECT_EQ(step.text->GetLabel(), step.instruction);
        EXPECT_EQ(step.text->GetFont().GetFaceName(), "Segoe UI");
        EXPECT_EQ(step.text->GetFont().GetPointSize(), 12);
        EXPECT_EQ(step.image->GetBitmap().GetSize(), step.picture);
        EXPECT_EQ(step.slider->GetMin(), 0);
        EXPECT_EQ(step.slider->GetMax(), 65535);
        EXPECT_EQ(step.slider->GetValue(), 25957);
        EXPECT_EQ(step.slider->GetWindowStyleFlag() & 0x6284, 0x6284);

        // Shown with room enough, the picture is 225 pixels high, centred, and the buttons sit in
        // the bottom right corner, a border of the row and one of the button away from the edges.
        EXPECT_EQ(step.image->GetMinSize().GetHeight(), 225);
        book->ChangeSelection(index);
        step.panel->Layout();
        const wxRect picture = step.image->GetRect();
        const wxSize client = step.panel->GetClientSize();
        EXPECT_EQ(picture.GetHeight(), 225);
        EXPECT_LE(std::abs(picture.GetLeft() + picture.GetRight() + 1 - client.x), 1);
        const wxRect last = step.buttons.back()->GetRect();
        EXPECT_EQ(last.GetRight() + 1 + 2 * PageBorder(), client.x);
        EXPECT_EQ(last.GetBottom() + 1 + 2 * PageBorder(), client.y);
    }
}

// The texts are wide enough for their words in the page font, although the tab was hidden when
// the window was first laid out.
TEST_F(WizardTest, TextsShowWhole) {
    AddPedalSet(L"PX7");
    page = OpenPage();
    ASSERT_EQ(page->m_pages->GetSelection(), 0);
    PumpFor(20);

    page->m_pages->SetSelection(1);

    std::vector<wxStaticText*> texts = {page->m_calibrationStartText};
    for (const StepLayout& step : StepsOf(page))
        texts.push_back(step.text);
    for (std::size_t index = 0; index < texts.size(); ++index) {
        wxStaticText* text = texts[index];
        SCOPED_TRACE(text->GetLabel());
        page->m_calibrationPages->ChangeSelection(index);
        EXPECT_TRUE(PumpUntil([text] {
            return text->GetSize().x >= text->GetTextExtent(text->GetLabel()).x;
        })) << text->GetSize().x
            << " pixels for " << text->GetTextExtent(text->GetLabel()).x;
    }
}

// A picture missing from the resources leaves an empty bitmap that keeps its height.
TEST_F(WizardTest, MissingPicturesKeepTheirHeight) {
    AddPedalSet(L"PX7");
    const std::unique_ptr<wxXmlResource> empty(new wxXmlResource(wxXRC_USE_LOCALE));
    wxXmlResource* const resources = wxXmlResource::Set(empty.get());
    Frame()->SetSize(700, 700);
    page = OpenPage();
    wxXmlResource::Set(resources);

    for (const StepLayout& step : StepsOf(page)) {
        SCOPED_TRACE(step.instruction);
        EXPECT_FALSE(step.image->GetBitmap().IsOk());
        EXPECT_EQ(step.image->GetMinSize().GetHeight(), 225);
        page->m_calibrationPages->ChangeSelection(
            static_cast<std::size_t>(page->m_calibrationPages->FindPage(step.panel)));
        step.panel->Layout();
        EXPECT_EQ(step.image->GetSize().GetHeight(), 225);
    }
    EXPECT_FALSE(TestLog().Messages().empty()) << "the missing pictures are reported";
}

// The step sliders are named after the pedal and the step, as the Settings tab's controls are.
TEST_F(WizardTest, StepSlidersCarryAccessibleNames) {
#ifndef __WXGTK__
    GTEST_SKIP() << "no accessible names set outside GTK";
#else
    AddPedalSet(L"PX7");
    page = OpenPage();
    const std::pair<wxSlider*, const char*> named[] = {
        {page->m_throttleRestSlider, "Throttle rest"},
        {page->m_throttlePushSlider, "Throttle push"},
        {page->m_brakeRestSlider, "Brake rest"},
        {page->m_brakePushSlider, "Brake push"},
        {page->m_clutchRestSlider, "Clutch rest"},
        {page->m_clutchPushSlider, "Clutch push"},
    };
    for (const auto& [slider, name] : named) {
        // The scale inside the slider's box takes the focus and carries the value.
        EXPECT_STREQ(atk_object_get_name(gtk_widget_get_accessible(slider->m_scale)), name);
    }
#endif
}

} // namespace
