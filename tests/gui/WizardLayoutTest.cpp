// The calibration wizard's pages as they look: which opens first, the frame every step shares,
// texts shown whole, pictures missing from the resources, and the step sliders' names.
#include "support/AccessibleName.h"
#include "support/AnswerQuestion.h"
#include "support/FakeKeeper.h"
#include "support/FrameActions.h"
#include "support/PageFonts.h"
#include "support/PedalPageFixture.h"
#include "support/WizardFixture.h"
#include "ui/PageStyle.h"

#include <wx/modalhook.h>
#include <wx/simplebook.h>
#include <wx/slider.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/toplevel.h>
#include <wx/xrc/xmlres.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <vector>

namespace {

using namespace wizard_test;

// One step page of the wizard. The pointers are the live controls, owned by their parent windows,
// so an entry is of use only while its page exists. The fields from instruction on are what the
// test expects of them. StepsOf fills the struct by position, and number, text and status share
// one type: swapped there, they would still compile and the tests would look at the wrong control.
struct StepLayout {
    wxPanel* panel;
    wxStaticBitmap* image;
    wxSlider* slider;
    wxStaticText* number;
    wxStaticText* text;
    wxStaticText* status;
    // In the order the button row holds them from left to right; the row's windows are compared
    // with this list item by item, and the last entry is taken as the one in the corner.
    std::vector<wxButton*> buttons;
    const char* instruction;
    // Captions without mnemonic marks, one for each entry of buttons and in the same order.
    std::vector<std::string> labels;
    // Size of the bitmap itself, not of the control showing it: the widths differ from pedal to
    // pedal, the height is 225 throughout.
    wxSize picture;
};

// The six steps in the order the wizard takes them: throttle, brake, clutch, each at rest and then
// pushed. Callers rely on this order, since entry i is expected on book page i + 1, behind the
// start page: the brake's rest is entry 2 and page 3. Only the first entry has no back button.
// Needs a page that is already built.
std::vector<StepLayout> StepsOf(Page* page) {
    return {
        {page->Wizard().RestStep(Throttle()).page,
         page->Wizard().RestStep(Throttle()).image,
         page->Wizard().RestStep(Throttle()).slider,
         page->Wizard().RestStep(Throttle()).number,
         page->Wizard().RestStep(Throttle()).text,
         page->Wizard().RestStep(Throttle()).status,
         {page->Wizard().RestStep(Throttle()).next, page->Wizard().RestStep(Throttle()).cancel},
         "Make sure throttle pedal is in rest position",
         {"Next", "Cancel"},
         {226, 225}},
        {page->Wizard().PushStep(Throttle()).page,
         page->Wizard().PushStep(Throttle()).image,
         page->Wizard().PushStep(Throttle()).slider,
         page->Wizard().PushStep(Throttle()).number,
         page->Wizard().PushStep(Throttle()).text,
         page->Wizard().PushStep(Throttle()).status,
         {page->Wizard().PushStep(Throttle()).back, page->Wizard().PushStep(Throttle()).next,
          page->Wizard().PushStep(Throttle()).cancel},
         "Push the throttle pedal all the way down",
         {"Back", "Next", "Cancel"},
         {226, 225}},
        {page->Wizard().RestStep(Brake()).page,
         page->Wizard().RestStep(Brake()).image,
         page->Wizard().RestStep(Brake()).slider,
         page->Wizard().RestStep(Brake()).number,
         page->Wizard().RestStep(Brake()).text,
         page->Wizard().RestStep(Brake()).status,
         {page->Wizard().RestStep(Brake()).back, page->Wizard().RestStep(Brake()).next,
          page->Wizard().RestStep(Brake()).cancel},
         "Make sure brake pedal is in rest position",
         {"Back", "Next", "Cancel"},
         {205, 225}},
        {page->Wizard().PushStep(Brake()).page,
         page->Wizard().PushStep(Brake()).image,
         page->Wizard().PushStep(Brake()).slider,
         page->Wizard().PushStep(Brake()).number,
         page->Wizard().PushStep(Brake()).text,
         page->Wizard().PushStep(Brake()).status,
         {page->Wizard().PushStep(Brake()).back, page->Wizard().PushStep(Brake()).next,
          page->Wizard().PushStep(Brake()).cancel},
         "Push the brake pedal with desired maximum force",
         {"Back", "Next", "Cancel"},
         {205, 225}},
        {page->Wizard().RestStep(Clutch()).page,
         page->Wizard().RestStep(Clutch()).image,
         page->Wizard().RestStep(Clutch()).slider,
         page->Wizard().RestStep(Clutch()).number,
         page->Wizard().RestStep(Clutch()).text,
         page->Wizard().RestStep(Clutch()).status,
         {page->Wizard().RestStep(Clutch()).back, page->Wizard().RestStep(Clutch()).next,
          page->Wizard().RestStep(Clutch()).cancel},
         "Make sure clutch pedal is in rest position",
         {"Back", "Next", "Cancel"},
         {231, 225}},
        {page->Wizard().PushStep(Clutch()).page,
         page->Wizard().PushStep(Clutch()).image,
         page->Wizard().PushStep(Clutch()).slider,
         page->Wizard().PushStep(Clutch()).number,
         page->Wizard().PushStep(Clutch()).text,
         page->Wizard().PushStep(Clutch()).status,
         {page->Wizard().PushStep(Clutch()).back, page->Wizard().PushStep(Clutch()).next,
          page->Wizard().PushStep(Clutch()).cancel},
         "Push the clutch pedal all the way down",
         {"Back", "Next", "Cancel"},
         {231, 225}},
    };
}

// The windows a sizer holds directly, in sizer order. Spacers and nested sizers have no window and
// are passed over, so a comparison with the result does not notice them.
std::vector<wxWindow*> WindowsOf(wxSizer* sizer) {
    std::vector<wxWindow*> windows;
    for (std::size_t i = 0; i < sizer->GetItemCount(); ++i)
        if (wxWindow* window = sizer->GetItem(i)->GetWindow())
            windows.push_back(window);
    return windows;
}

// A page whose pedals look unset opens on the Calibration tab, and the wizard on its start page.
TEST_F(WizardTest, StartPageShowsFirst) {
    // The throttle spans the whole axis, 0 to 65535, with its middle value at half of that, 65535
    // / 2 = 32767. TextsShowWhole adds its set without such values and starts on tab 0 instead.
    AddPedalSet(L"PX7", {{kThrottleObject, {0, 32767, 65535}}});
    page = OpenPage();

    EXPECT_EQ(page->Pages()->GetSelection(), 1);
    EXPECT_EQ(CurrentStep(), 0);
    EXPECT_EQ(page->Wizard().Book()->GetName(), "calibration_pages");
    EXPECT_EQ(page->Wizard().StartText()->GetLabel(),
              "To continue with calibration click the button below");
    EXPECT_TRUE(IsSystemFontScaled(page->Wizard().StartText()->GetFont(), kProminentText));
    // GetLabelText drops the mnemonic's ampersand, which GetLabel would keep, so the caption
    // compares equal whichever letter is marked.
    EXPECT_EQ(page->Wizard().StartButton()->GetLabelText(), "Start calibration");
    EXPECT_EQ(page->Wizard().StartButton()->GetParent(), page->Wizard().StartPage());
    EXPECT_EQ(page->Wizard().StartPage()->GetBackgroundColour(), wxColour(255, 255, 255, 255));
}

// Picture, live slider, the step's number, instruction and what is measured, and buttons at the
// bottom right, on white; page 1 has no "Back", and the summary follows page 6.
TEST_F(WizardTest, StepPagesShareOneFrame) {
    AddPedalSet(L"PX7");
    // The toolkit's own controls here are taller than the pictures leave room for in the
    // program's window; where room runs short the picture gives.
    Frame()->SetSize(700, 700);
    page = OpenPage();
    wxSimplebook* book = page->Wizard().Book();
    // One start page, six steps and the summary. The fixed indices below are meaningless with
    // another count, so the test stops here if it differs.
    ASSERT_EQ(book->GetPageCount(), 8u);
    EXPECT_EQ(book->GetPage(7), &page->Wizard().Summary());
    EXPECT_EQ(book->GetPage(0), page->Wizard().StartPage());
    // All pages carry the same text, so a page can be told apart by its index or its window, not
    // by its text.
    for (std::size_t i = 0; i < book->GetPageCount(); ++i)
        EXPECT_EQ(book->GetPageText(i), "Page");

    const std::vector<StepLayout> steps = StepsOf(page);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const StepLayout& step = steps[i];
        SCOPED_TRACE(step.instruction);
        // Page 0 is the start page, so the first step is page 1 and reads "Step 1 of 6", the last
        // is page 6. The same number serves as book index and as the number shown.
        const std::size_t index = i + 1;
        EXPECT_EQ(book->GetPage(index), step.panel);
        EXPECT_EQ(step.panel->GetBackgroundColour(), wxColour(255, 255, 255, 255));

        wxSizer* sizer = step.panel->GetSizer();
        // Picture, slider, texts and button row, from top to bottom; items 0 to 3 are used below,
        // so a missing one ends the test here.
        ASSERT_EQ(sizer->GetItemCount(), 4u);
        // The index is spelled as a std::size_t because a plain 0 also converts to a null pointer,
        // which makes the call ambiguous with GetItem's window and sizer overloads. The other
        // indices have no such trouble.
        EXPECT_EQ(sizer->GetItem(std::size_t{0})->GetProportion(), 1) << "the picture stretches";
        EXPECT_EQ(WindowsOf(sizer->GetItem(std::size_t{0})->GetSizer()),
                  std::vector<wxWindow*>{step.image});
        EXPECT_EQ(WindowsOf(sizer->GetItem(1)->GetSizer()), std::vector<wxWindow*>{step.slider});
        EXPECT_EQ(WindowsOf(sizer->GetItem(2)->GetSizer()),
                  (std::vector<wxWindow*>{step.number, step.text, step.status}));
        EXPECT_EQ(step.number->GetLabel(), wxString::Format("Step %zu of 6", index));
        wxSizerItem* row = sizer->GetItem(3);
        EXPECT_NE(row->GetFlag() & wxALIGN_RIGHT, 0);
        EXPECT_EQ(WindowsOf(row->GetSizer()),
                  std::vector<wxWindow*>(step.buttons.begin(), step.buttons.end()));

        std::vector<std::string> labels;
        for (const wxButton* button : step.buttons)
            labels.push_back(button->GetLabelText().utf8_string());
        EXPECT_EQ(labels, step.labels);
        EXPECT_EQ(step.text->GetLabel(), step.instruction);
        EXPECT_TRUE(IsSystemFontScaled(step.text->GetFont(), kProminentText));
        EXPECT_EQ(step.image->GetBitmap().GetSize(), step.picture);
        EXPECT_EQ(step.slider->GetMin(), 0);
        EXPECT_EQ(step.slider->GetMax(), 65535);
        EXPECT_EQ(step.slider->GetValue(), 25957);
        // Masked before comparing: each of these style bits must be set, while further bits in the
        // slider's style do no harm.
        EXPECT_EQ(step.slider->GetWindowStyleFlag() & 0x6284, 0x6284);

        // Shown with room enough, the picture is 225 pixels high, centred, and the buttons sit in
        // the bottom right corner, a border of the row and one of the button away from the edges.
        EXPECT_EQ(step.image->GetMinSize().GetHeight(), 225);
        // ChangeSelection turns the page without sending page change events, and Layout then
        // places the controls at once, so the rectangles read below are current without running
        // the event loop.
        book->ChangeSelection(index);
        step.panel->Layout();
        const wxRect picture = step.image->GetRect();
        const wxSize client = step.panel->GetClientSize();
        EXPECT_EQ(picture.GetHeight(), 225);
        // GetRight is the last pixel inside, so left + right + 1 is twice the left margin plus the
        // width, which equals the client width when both margins match. An odd remainder may be
        // off by one: 226 pixels in 601 start at 187 and end at 412, giving 600.
        EXPECT_LE(std::abs(picture.GetLeft() + picture.GetRight() + 1 - client.x), 1);
        const wxRect last = step.buttons.back()->GetRect();
        // GetRight() + 1 is the first pixel past the button, followed by the two borders. With a
        // border of 5 in a client area 600 wide, the button's last pixel is 589.
        EXPECT_EQ(last.GetRight() + 1 + 2 * PageBorder(), client.x);
        EXPECT_EQ(last.GetBottom() + 1 + 2 * PageBorder(), client.y);
    }
}

// The texts are wide enough for their words in the page font, although the tab was hidden when
// the window was first laid out.
TEST_F(WizardTest, TextsShowWhole) {
    AddPedalSet(L"PX7");
    page = OpenPage();
    // The test is about a wizard hidden during the first layout; were its tab open already, the
    // check below would prove nothing about that. Pumping events next lets that layout happen
    // before the tab is switched.
    ASSERT_EQ(page->Pages()->GetSelection(), 0);
    PumpFor(20);

    page->Pages()->SetSelection(1);

    // The start page's text comes first and the steps follow in wizard order, so an index into
    // texts is also the book page that shows it.
    std::vector<wxStaticText*> texts = {page->Wizard().StartText()};
    for (const StepLayout& step : StepsOf(page))
        texts.push_back(step.text);
    for (std::size_t index = 0; index < texts.size(); ++index) {
        wxStaticText* text = texts[index];
        SCOPED_TRACE(text->GetLabel());
        page->Wizard().Book()->ChangeSelection(index);
        // The new width may come only with later events, hence waiting instead of a single look.
        // The needed width is measured in the control's own font, so it follows the system's font
        // size.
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
    // Set returns the resources in use until now. The empty ones stay owned by the unique_ptr, so
    // the old ones must be back in place before it goes out of scope, or the global pointer would
    // dangle.
    wxXmlResource* const resources = wxXmlResource::Set(empty.get());
    Frame()->SetSize(700, 700);
    page = OpenPage();
    // The pictures are looked up while the page is built, so the empty resources are needed only
    // around OpenPage.
    wxXmlResource::Set(resources);

    for (const StepLayout& step : StepsOf(page)) {
        SCOPED_TRACE(step.instruction);
        EXPECT_FALSE(step.image->GetBitmap().IsOk());
        // The minimum height is checked apart from the laid-out one below: it must hold without a
        // bitmap to derive it from.
        EXPECT_EQ(step.image->GetMinSize().GetHeight(), 225);
        page->Wizard().Book()->ChangeSelection(
            static_cast<std::size_t>(page->Wizard().Book()->FindPage(step.panel)));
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
    // Each name joins pedal and step, so that the two sliders of one pedal can be told apart by
    // name alone.
    const std::pair<wxSlider*, const char*> named[] = {
        {page->Wizard().RestStep(Throttle()).slider, "Throttle rest"},
        {page->Wizard().PushStep(Throttle()).slider, "Throttle push"},
        {page->Wizard().RestStep(Brake()).slider, "Brake rest"},
        {page->Wizard().PushStep(Brake()).slider, "Brake push"},
        {page->Wizard().RestStep(Clutch()).slider, "Clutch rest"},
        {page->Wizard().PushStep(Clutch()).slider, "Clutch push"},
    };
    for (const auto& [slider, name] : named)
        EXPECT_EQ(AccessibleNameOf(slider), name);
#endif
}

} // namespace
