// The calibration wizard from the keyboard: each step puts the focus on its forward button and
// makes it the window's default, so that Enter and Space go on; every button has a mnemonic the
// menus leave free and a tooltip.
#include "support/PedalPageFixture.h"

#include <gmock/gmock.h>

#include <wx/simplebook.h>
#include <wx/tooltip.h>
#include <wx/toplevel.h>

#include <gtk/gtk.h>

#include <array>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using Page = PedalSetTemplatePanel;
using Button = ControlOf<wxButton>;

class WizardKeyboardTest : public PedalPageTest {
public:
    // Enter as the window takes it: its default widget (or a focused one that takes Enter
    // itself) is activated. A button activated so shows itself pressed a moment before it
    // clicks: the wizard's page turns then.
    void Enter() const { Activate(gtk_window_activate_default); }
    // Space as the focused button takes it.
    void Space() const { Activate(gtk_window_activate_focus); }
    void PressStart() const { PressAndHandle(page->Wizard().StartButton()); }

protected:
    void OpenWizard() {
        controller = AddPedalSet(L"PX7");
        page = OpenSelectedPage();
        page->Pages()->SetSelection(1);
        PumpFor(50);
    }

    // The pedals where the device reports them, delivered to the page by one poll cycle.
    void Poll(LONG clutch, LONG brake, LONG throttle) {
        script->SetState(controller, clutch, brake, throttle);
        ASSERT_TRUE(thread.pollOnce());
        ASSERT_TRUE(PumpUntil([&] {
            return page->Wizard().PushStep(Clutch()).slider->GetValue() == clutch &&
                   page->Wizard().PushStep(Brake()).slider->GetValue() == brake &&
                   page->Wizard().PushStep(Throttle()).slider->GetValue() == throttle;
        }));
        HoldStill(page, clutch, brake, throttle);
    }

    GtkWindow* Window() const { return GTK_WINDOW(frame->m_widget); }

    void Activate(gboolean (*activate)(GtkWindow*)) const {
        const wxWindow* before = page->Wizard().Book()->GetCurrentPage();
        ASSERT_TRUE(activate(Window())) << "nothing took the key";
        EXPECT_TRUE(PumpUntil([&] { return page->Wizard().Book()->GetCurrentPage() != before; }));
    }
    wxTopLevelWindow* TopLevel() const { return frame; }

    int controller = -1;
    Page* page = nullptr;
};

constexpr LONG kRest = 2000;
constexpr LONG kPush = 60000;

// Each key or press in turn, with the pedals as they stand while it is made; after it, the
// focus and the default are on the forward button of the step shown.
TEST_F(WizardKeyboardTest, FocusAndTheDefaultFollowTheStepShown) {
    struct Move {
        const char* what;
        void (WizardKeyboardTest::*act)() const;
        std::array<LONG, 3> pedals; // clutch, brake, throttle, while it is made
        Button forward;             // shown after it
    };
    const Move moves[] = {
        {"Start calibration",
         &WizardKeyboardTest::PressStart,
         {kRest, kRest, kRest},
         RestButtonOf(Throttle(), &CalibrationWizard::Step::next)},
        {"Enter at the throttle's rest",
         &WizardKeyboardTest::Enter,
         {kRest, kRest, kRest},
         PushButtonOf(Throttle(), &CalibrationWizard::Step::next)},
        {"Space at the throttle's push",
         &WizardKeyboardTest::Space,
         {kRest, kRest, kPush},
         RestButtonOf(Brake(), &CalibrationWizard::Step::next)},
        {"Enter at the brake's rest",
         &WizardKeyboardTest::Enter,
         {kRest, kRest, kRest},
         PushButtonOf(Brake(), &CalibrationWizard::Step::next)},
        {"Enter at the brake's push",
         &WizardKeyboardTest::Enter,
         {kRest, kPush, kRest},
         RestButtonOf(Clutch(), &CalibrationWizard::Step::next)},
        {"Enter at the clutch's rest",
         &WizardKeyboardTest::Enter,
         {kRest, kRest, kRest},
         PushButtonOf(Clutch(), &CalibrationWizard::Step::next)},
        {"Enter at the clutch's push",
         &WizardKeyboardTest::Enter,
         {kPush, kRest, kRest},
         [](const Page* shown) { return shown->Wizard().FinishButton(); }},
    };
    OpenWizard();
    for (const Move& move : moves) {
        SCOPED_TRACE(move.what);
        Poll(move.pedals[0], move.pedals[1], move.pedals[2]);
        (this->*move.act)();
        wxButton* forward = move.forward(page);
        ASSERT_EQ(page->Wizard().Book()->GetCurrentPage(), forward->GetParent());
        EXPECT_EQ(gtk_window_get_focus(Window()), forward->GetHandle());
        EXPECT_EQ(TopLevel()->GetDefaultItem(), forward);
        EXPECT_TRUE(gtk_widget_has_default(forward->GetHandle()));
    }
    EXPECT_EQ(page->Wizard().FinishButton()->GetParent(), &page->Wizard().Summary());

    // "Back" from the summary: the clutch's push page goes on from its Next.
    PressAndHandle(page->Wizard().Summary().Back());
    wxButton* pushNext = page->Wizard().PushStep(Clutch()).next;
    EXPECT_EQ(gtk_window_get_focus(Window()), pushNext->GetHandle());
    EXPECT_EQ(TopLevel()->GetDefaultItem(), pushNext);
    Poll(kPush, kRest, kRest);
    Enter();
    EXPECT_EQ(gtk_window_get_focus(Window()), page->Wizard().FinishButton()->GetHandle());

    // On another tab, Enter takes no step nobody sees; back on the wizard's, it goes on again.
    page->Pages()->SetSelection(0);
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(TopLevel()->GetDefaultItem(), nullptr);
    EXPECT_FALSE(gtk_window_activate_default(Window()));
    page->Pages()->SetSelection(1);
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(TopLevel()->GetDefaultItem(), page->Wizard().FinishButton());
    EXPECT_EQ(gtk_window_get_focus(Window()), page->Wizard().FinishButton()->GetHandle());

    // Enter on the last page finishes: the calibration goes to the set, and on the start page
    // no wizard button is left the default, so Enter elsewhere starts nothing.
    Poll(kPush, kRest, kRest);
    script->ClearCalls();
    Enter();
    EXPECT_EQ(Writes().size(), 3U);
    EXPECT_FALSE(page->IsCalibrating());
    EXPECT_EQ(TopLevel()->GetDefaultItem(), nullptr);
    EXPECT_EQ(gtk_window_get_default_widget(Window()), nullptr);
    EXPECT_FALSE(gtk_window_activate_default(Window()));
}

// Every wizard button has a mnemonic, none of the menus' (File, Edit, Devices, Help) and no two
// alike on one page, and a tooltip of one sentence.
TEST_F(WizardKeyboardTest, ButtonsHaveFreeMnemonicsAndTooltips) {
    OpenWizard();
    const CalibrationWizard& wizard = page->Wizard();
    std::vector<std::vector<wxButton*>> pages = {{wizard.StartButton()}};
    for (const Pedal& pedal : Pedal::All())
        for (const CalibrationWizard::Step* step :
             {&wizard.RestStep(pedal), &wizard.PushStep(pedal)})
            pages.push_back(ButtonsOf(*step));
    pages.push_back(ButtonsOf(wizard.Summary()));
    for (const std::vector<wxButton*>& buttons : pages) {
        std::set<wxUniChar> keys;
        for (wxButton* button : buttons) {
            const wxString label = button->GetLabel();
            SCOPED_TRACE(label.utf8_string());
            const int mark = label.Find('&');
            ASSERT_NE(mark, wxNOT_FOUND);
            ASSERT_LT(static_cast<std::size_t>(mark) + 1, label.size());
            const wxUniChar key = wxToupper(label[static_cast<std::size_t>(mark) + 1]);
            EXPECT_THAT(std::string("FEDH"),
                        ::testing::Not(::testing::Contains(static_cast<char>(key.GetValue()))));
            EXPECT_TRUE(keys.insert(key).second) << "a second button of the page on it";
            ASSERT_NE(button->GetToolTip(), nullptr);
            const wxString tip = button->GetToolTip()->GetTip();
            EXPECT_TRUE(tip.EndsWith("."));
            EXPECT_EQ(tip.Find(". "), wxNOT_FOUND) << "one sentence";
            EXPECT_GT(tip.size(), 20U);
        }
    }
}

} // namespace
