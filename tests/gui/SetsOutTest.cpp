// A page whose set is out stays that set's page: a calibration run that ends while the set is
// unplugged leaves the page unplugged, its fields as they were, and gives the controls back as
// they were once the set returns; a calibration kept from a sibling set reaches a set that is
// out only once it is back, and its typed values stay.
#include "support/AnswerQuestion.h"
#include "support/FakeKeeper.h"
#include "support/FrameActions.h"
#include "support/FrameDependencies.h"
#include "support/PageControls.h"
#include "support/PedalPageFixture.h"
#include "ui/MainFrame.h"
#include "ui/MainMenuBar.h"

#include <wx/choice.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/simplebook.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/testing.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Page = PedalSetTemplatePanel;

// Every text field of the page, from its pedal tabs.
std::vector<wxTextCtrl*> Fields(const Page* page) {
    std::vector<wxTextCtrl*> fields;
    for (const Pedal& pedal : Pedal::All())
        for (wxTextCtrl* field : FieldsOf(page->Tab(pedal)))
            fields.push_back(field);
    return fields;
}

std::string Text(const wxTextCtrl* field) {
    return field->GetValue().utf8_string();
}

std::vector<std::string> Texts(const Page* page) {
    std::vector<std::string> texts;
    for (const wxTextCtrl* field : Fields(page))
        texts.push_back(Text(field));
    return texts;
}

// Answers a message dialog after something happened while it was open.
class AnswerAfter : public wxExpectModalBase<wxMessageDialog, AnswerAfter> {
public:
    AnswerAfter(std::function<void()> meanwhile, int answer)
        : m_meanwhile(std::move(meanwhile)), m_answer(answer) {}

protected:
    int OnInvoked(wxMessageDialog*) const override {
        m_meanwhile();
        return m_answer;
    }

private:
    std::function<void()> m_meanwhile;
    int m_answer;
};

class UnpluggedWizardTest : public PedalPageTest {
protected:
    void SetUp() override {
        controller = AddPedalSet(L"PX7");
        page = OpenSelectedPage();
        page->Pages()->ChangeSelection(1);
    }

    void Poll(LONG position) {
        script->SetState(controller, position, position, position);
        ASSERT_TRUE(thread.pollOnce());
        ASSERT_TRUE(PumpUntil(
            [&] { return page->Wizard().PushStep(Clutch()).slider->GetValue() == position; }));
        HoldStill(page, position, position, position);
    }

    // From the start page to the summary, each pedal moved by `travel`.
    void RunToLastPage(LONG travel) {
        Press(page->Wizard().StartButton());
        for (const Pedal& pedal : Pedal::All()) {
            Poll(1000);
            Press(page->Wizard().RestStep(pedal).next);
            Poll(1000 + travel);
            Press(page->Wizard().PushStep(pedal).next);
        }
    }

    // The set goes; the page hears of it as the frame tells it.
    void Unplug() {
        script->SetAttached(controller, false);
        page->SetUnplugged(true);
    }

    int controller = -1;
    Page* page = nullptr;
};

// However the run ends while the set is out (the question answered, or Finish pressed before the
// page heard that the set went), the page is an unplugged page: every control that needs the set
// disabled and the fields as they were, typed value included. Back, each control is as it was.
TEST_F(UnpluggedWizardTest, ARunEndingWhileTheSetIsOutLeavesAnUnpluggedPage) {
    struct Case {
        const char* how;
        LONG travel;
        std::function<void()> end;
    };
    const Case cases[] = {
        {"cancel answered OK", 20000,
         [this] {
             wxTEST_DIALOG(PressAndHandle(page->Wizard().Summary().Cancel()),
                           AnswerAfter([this] { Unplug(); }, wxID_OK));
         }},
        {"finished before the page heard", 20000,
         [this] {
             script->SetAttached(controller, false);
             PressAndHandle(page->Wizard().FinishButton());
             page->SetUnplugged(true);
         }},
        // Too short to finish: the summary's Cancel ends it.
        {"too short, cancelled", 100,
         [this] {
             wxTEST_DIALOG(PressAndHandle(page->Wizard().Summary().Cancel()),
                           AnswerAfter([this] { Unplug(); }, wxID_OK));
         }},
    };
    // As they were: one control disabled, one box ticked.
    page->Tab(Brake()).ResetButton()->Disable();
    Tick(page->Tab(Throttle()).RawCheck(), true);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.how);
        RunToLastPage(test.travel);
        page->Tab(Clutch()).Max().text->ChangeValue("12345"); // typed meanwhile
        const std::vector<std::string> before = Texts(page);
        script->ClearCalls();

        test.end();

        EXPECT_FALSE(page->IsCalibrating());
        EXPECT_TRUE(page->IsUnplugged());
        for (wxWindow* control : SetControlsOf(page))
            EXPECT_FALSE(control->IsEnabled()) << control->GetLabel().utf8_string();
        EXPECT_EQ(Texts(page), before);
        EXPECT_TRUE(page->HasUnwrittenValues()) << "the typed Max is still to be written";
        EXPECT_TRUE(page->Tab(Throttle()).RawCheck()->GetValue());
        for (const DiCallRecord& write : Writes())
            EXPECT_TRUE(FAILED(write.result)) << "nothing reached the set";

        script->SetAttached(controller, true);
        page->SetUnplugged(false);
        for (wxWindow* control : SetControlsOf(page))
            EXPECT_EQ(control->IsEnabled(), control != page->Tab(Brake()).ResetButton())
                << control->GetLabel().utf8_string();
        EXPECT_EQ(Texts(page), before);
        TestLog().Clear();
    }
}

// A reload that cannot read keeps what the fields show and says so; the page's first load, with
// nothing shown yet, leaves the fields of an axis it cannot read empty.
TEST_F(UnpluggedWizardTest, AReloadThatCannotReadKeepsTheFieldsAndSaysSo) {
    RunToLastPage(20000);
    const std::vector<std::string> before = Texts(page);
    script->Script(DiCall::GetCalibration, {E_FAIL, S_OK, E_FAIL}, controller);
    // The ends moved in by two points, not by the dead zones suggested.
    Tick(page->Wizard().Summary().UseSuggested(), false);
    PressAndHandle(page->Wizard().FinishButton());
    const std::vector<std::string> after = Texts(page);
    // Throttle first (fields 0..4), brake, clutch: the brake shows what the set now holds.
    for (std::size_t field = 0; field < before.size(); ++field) {
        if (field < 5 || field >= 10) {
            EXPECT_EQ(after[field], before[field]) << "field " << field;
        }
    }
    EXPECT_EQ(after[7], "1514") << "the brake's new min";
    EXPECT_TRUE(TestLog().Contains("The throttle, clutch calibration of PX7 could not be read "
                                   "again: the fields keep what they showed"));
}

// ---- a calibration kept while a sibling set is out ----------------------------------------

class KeepWithASetOutTest : public ScriptedDirectInputTest {
public:
    ~KeepWithASetOutTest() override { DestroyFrame(frame); }
    KeepWithASetOutTest(const KeepWithASetOutTest&) = delete;
    KeepWithASetOutTest& operator=(const KeepWithASetOutTest&) = delete;

protected:
    KeepWithASetOutTest() = default;

    void OpenFrame() {
        MainFrameDependencies dependencies = TestFrameDependencies(FakeKeepers(keeper));
        dependencies.makeDeviceThread = [this](wxEvtHandler* handler, HWND window) {
            auto made = std::make_unique<QuietThread>(handler, window);
            thread = made.get();
            return std::unique_ptr<DIHandlerThread>(std::move(made));
        };
        frame = new MainFrame(std::move(dependencies));
        frame->Show();
        thread->Discover();
        // Every set's page, built a part per turn.
        ASSERT_TRUE(PumpUntil(
            [this] { return frame->GetShownPedalPage() != nullptr && frame->AllPagesBuilt(); }));
    }

    Page* PageAt(std::size_t position) const {
        return static_cast<Page*>(frame->GetDevicePages().at(position).second);
    }

    void Plug(int controller, bool in) {
        script->SetAttached(controller, in);
        thread->rescanDevices();
        wxTheApp->ProcessPendingEvents();
    }

    std::shared_ptr<FakeKeeper::Record> keeper = std::make_shared<FakeKeeper::Record>();
    QuietThread* thread = nullptr;
    MainFrame* frame = nullptr;
};

TEST_F(KeepWithASetOutTest, ASetThatIsOutTakesTheKeptCalibrationOnceBackAndKeepsWhatWasTyped) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows keeps DirectInput's calibration itself: the program keeps nothing";
#endif
    const int first = AddKernelSet(*script, L"PX7 A", kVidPid22D0, L"/dev/input/event5");
    const int second = AddKernelSet(*script, L"PX7 B", kVidPid22D0, L"/dev/input/event6");
    script->SetCalibration(second, kBrakeObject, 500, 20000, 60000);
    OpenFrame();
    Page* other = PageAt(2);
    other->Tab(Throttle()).Min().text->ChangeValue("4321");
    Plug(second, false);
    ASSERT_TRUE(other->IsUnplugged());
    const std::vector<std::string> before = Texts(other);

    PageAt(1)->Tab(Brake()).Min().text->SetValue("1234");
    auto* bar = static_cast<MainMenuBar*>(frame->GetMenuBar());
    bar->GetMenu(0)->SendEvent(bar->GetSaveItem()->GetId());
    wxTheApp->ProcessPendingEvents();
    ASSERT_EQ(keeper->running.size(), 1u);
    script->ClearCalls();
    TestLog().Clear();
    Asked told;
    wxTEST_DIALOG(
        {
            keeper->End(CalibrationKeeper::Outcome::Kept, 0);
            wxTheApp->ProcessPendingEvents();
        },
        AnswerQuestion(told, wxID_OK));
    EXPECT_EQ(told.message.Find("attached now use it"), wxNOT_FOUND)
        << "the set that is out does not use it yet: " << told.message;

    EXPECT_EQ(script->Count(DiCall::SetCalibration, second), 0) << "nothing to write to";
    EXPECT_EQ(script->Count(DiCall::GetCalibration, second), 0);
    EXPECT_EQ(Texts(other), before) << "its page stays as it was";
    EXPECT_TRUE(TestLog().Messages().empty());
    EXPECT_EQ(script->Calibration(first, kBrakeObject), (Calibration{1234, 32767, 65535}));

    Plug(second, true);
    EXPECT_EQ(script->Count(DiCall::SetCalibration, second), 3);
    EXPECT_EQ(script->Calibration(second, kBrakeObject), (Calibration{1234, 32767, 65535}));
    EXPECT_EQ(Text(other->Tab(Brake()).Min().text), "1234") << "its page shows what the set holds";
    EXPECT_EQ(Text(other->Tab(Throttle()).Min().text), "4321") << "the typed value stays";
    EXPECT_TRUE(other->HasUnwrittenValues(Throttle()));
    EXPECT_FALSE(other->HasUnwrittenValues(Brake()));
    EXPECT_TRUE(TestLog().Messages().empty());
}

} // namespace
