// What the page promises when the set or the user does not go along: an axis the set refuses is
// not written, kept or shown as kept; the user is asked one thing at a time; nothing writes while
// the wizard captures raw positions; steps stop at the ends (the settings tables); and sets of
// one model hold the calibration kept for them.
#include "device/DeviceSeams.h"
#include "support/AnswerQuestion.h"
#include "support/FakeKeeper.h"
#include "support/FrameActions.h"
#include "support/FrameDependencies.h"
#include "support/PedalPageFixture.h"
#include "ui/MainFrame.h"
#include "ui/MainMenuBar.h"

#include <wx/simplebook.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/testing.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Page = PedalSetTemplatePanel;

// Every control of the Settings tab that writes to the set or changes a mode.
std::vector<wxWindow*> Writers(const Page* page) {
    // The text fields are left out on purpose: setting one writes nothing by itself, the set gets
    // the value with a later button press or Save. The pointers belong to the page, so the list
    // must not outlive it.
    std::vector<wxWindow*> writers;
    for (const Pedal& pedal : Pedal::All()) {
        const PedalTab& tab = page->Tab(pedal);
        for (wxButton* button : SteppersOf(tab))
            writers.push_back(button);
        writers.push_back(tab.RawCheck());
        writers.push_back(tab.ResetButton());
    }
    return writers;
}

// ---- a refused write is not a write --------------------------------------------------------

TEST_F(PedalPageTest, ARefusedAxisStaysUnwrittenAndTheLogGivesTheSetsReason) {
    struct Case {
        HRESULT result;
        const char* name;
    };
    // The cast is needed because DIERR_UNPLUGGED is a plain number too large for the signed
    // HRESULT, and an initializer in braces rejects a narrowing conversion.
    const Case cases[] = {{static_cast<HRESULT>(DIERR_UNPLUGGED), "DIERR_UNPLUGGED"},
                          {E_ACCESSDENIED, "E_ACCESSDENIED"},
                          {DIERR_INVALIDPARAM, "DIERR_INVALIDPARAM"},
                          {E_FAIL, "E_FAIL"}};
    // One set and one page serve all four cases. As each case has its brake write refused, the set
    // must still hold the brake's starting 0, 24050, 48100 on every pass, while the typed 30000
    // stays pending from one pass to the next.
    const int controller = AddPedalSet(L"PX7");
    Page* page = OpenSelectedPage();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        TestLog().Clear();
        page->Tab(Brake()).Center().text->SetValue("30000");
        // Throttle, brake, clutch: the brake is refused.
        script->Script(DiCall::SetCalibration, {DI_OK, test.result, DI_OK});

        // A single step on the throttle writes all three axes, so the second scripted answer meets
        // the brake although the brake's own buttons are not touched.
        Press(page->Tab(Throttle()).Min().plus);

        // The whole log is compared, not searched: the two axes that were taken must add no
        // message, and the refused one exactly one. That is why the log is cleared at the start of
        // each case.
        EXPECT_EQ(TestLog().Messages(),
                  std::vector<std::string>{std::string("Failed calibrating the brake axis: ") +
                                           test.name});
        EXPECT_EQ(script->Calibration(controller, kBrakeObject), (Calibration{0, 24050, 48100}));
        EXPECT_TRUE(page->HasUnwrittenValues(Brake())) << "the refused brake is still unwritten";
        EXPECT_FALSE(page->HasUnwrittenValues(Throttle())) << "the throttle was taken";
        EXPECT_EQ(Text(page->Tab(Brake()).Center().text), "30000") << "the typed value stays";
    }
    // The next write that the set takes counts.
    Press(page->Tab(Throttle()).Min().minus);
    // The script has no answers left, so this write is taken. The brake's centre goes from 24050
    // to the 30000 typed earlier, without being typed again, because the refusals left it marked
    // as unwritten.
    EXPECT_EQ(script->Calibration(controller, kBrakeObject), (Calibration{0, 30000, 48100}));
    EXPECT_FALSE(page->HasUnwrittenValues());
}

TEST_F(PedalPageTest, ARefusedModePutsItsBoxBack) {
    const int controller = AddPedalSet(L"PX7");
    Page* page = OpenSelectedPage();
    // Only one answer is scripted: it refuses the first tick, and the second tick below goes
    // through.
    script->Script(DiCall::SetCalibrationMode, {E_ACCESSDENIED});

    Tick(page->Tab(Clutch()).RawCheck(), true);

    EXPECT_FALSE(page->Tab(Clutch()).RawCheck()->GetValue())
        << "the axis still reports cooked values";
    EXPECT_EQ(script->Mode(controller, kClutchObject), DWORD{DIPROPCALIBRATIONMODE_COOKED});
    EXPECT_EQ(TestLog().Messages(),
              std::vector<std::string>{
                  "Failed setting the calibration mode of the clutch axis: E_ACCESSDENIED"});
    // The same box is ticked again to show that a refusal leaves nothing behind: once the set
    // agrees, the box and the axis's mode change together.
    Tick(page->Tab(Clutch()).RawCheck(), true);
    EXPECT_TRUE(page->Tab(Clutch()).RawCheck()->GetValue());
    EXPECT_EQ(script->Mode(controller, kClutchObject), DWORD{DIPROPCALIBRATIONMODE_RAW});
}

// ---- the wizard alone while it runs --------------------------------------------------------

class WizardLockTest : public PedalPageTest {
protected:
    void SetUp() override {
        controller = AddPedalSet(L"PX7");
        page = OpenSelectedPage();
        // ChangeSelection, unlike SetSelection, sends no page-changing events, so the tests start
        // on this tab without running any handler for a tab change.
        page->Pages()->ChangeSelection(1);
    }

    // One poll of the device thread, followed until the window shows it. The clutch's slider
    // stands for all three axes, so a poll that repeats the clutch's last position is not waited
    // for. A failed ASSERT leaves only this function; the caller carries on.
    void Poll(LONG clutch, LONG brake, LONG throttle) {
        script->SetState(controller, clutch, brake, throttle);
        ASSERT_TRUE(thread.pollOnce());
        wxTheApp->ProcessPendingEvents();
        ASSERT_TRUE(PumpUntil(
            [&] { return page->Wizard().PushStep(Clutch()).slider->GetValue() == clutch; }));
        HoldStill(page, clutch, brake, throttle);
    }

    // From the start page to the summary, each pedal moved by `travel`.
    void RunToLastPage(LONG travel) {
        // Must begin on the wizard's start page, and leaves the run open on the summary, so the
        // caller has to finish or cancel it. All three pedals move together at every step: with a
        // travel of 20000 each goes from 1000 to 21000, with 100 only to 1100.
        Press(page->Wizard().StartButton());
        for (const Pedal& pedal : Pedal::All()) {
            Poll(1000, 1000, 1000);
            Press(page->Wizard().RestStep(pedal).next);
            Poll(1000 + travel, 1000 + travel, 1000 + travel);
            Press(page->Wizard().PushStep(pedal).next);
        }
    }

    int controller = -1;
    Page* page = nullptr;
};

TEST_F(WizardLockTest, SettingsAreDisabledWhileItRunsAndComeBackAsTheyWere) {
    struct Case {
        const char* how;
        LONG travel;
        std::function<void(Page*)> end;
    };
    const Case cases[] = {
        {"finished", 20000, [](Page* p) { PressAndHandle(p->Wizard().FinishButton()); }},
        // Pedals barely moved cannot be finished: the summary's Cancel ends the run.
        {"unusable, cancelled", 100,
         [](Page* p) {
             // The press only queues the question; it opens while the pending events are handled.
             // Both therefore have to happen inside wxTEST_DIALOG, which answers it with OK and so
             // confirms the cancel.
             wxTEST_DIALOG(PressAndHandle(p->Wizard().Summary().Cancel()),
                           wxExpectModal<wxMessageDialog>(wxID_OK));
         }},
        {"cancelled", 20000,
         [](Page* p) {
             wxTEST_DIALOG(PressAndHandle(p->Wizard().Summary().Cancel()),
                           wxExpectModal<wxMessageDialog>(wxID_OK));
         }},
    };
    // As they were: one control already disabled, one box ticked.
    page->Tab(Brake()).ResetButton()->Disable();
    // Set once, before the loop: each run has to hand the next one the same starting state, so a
    // run that restores too much or too little shows up in its own case or the one after.
    Tick(page->Tab(Throttle()).RawCheck(), true);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.how);
        RunToLastPage(test.travel);
        ASSERT_TRUE(page->IsCalibrating());
        for (wxWindow* writer : Writers(page))
            EXPECT_FALSE(writer->IsEnabled()) << writer->GetLabel().utf8_string();

        test.end(page);

        EXPECT_FALSE(page->IsCalibrating());
        // Brake's Reset is the one control expected to stay disabled. Simply enabling everything
        // at the end of a run would fail here.
        for (wxWindow* writer : Writers(page))
            EXPECT_EQ(writer->IsEnabled(), writer != page->Tab(Brake()).ResetButton())
                << writer->GetLabel().utf8_string();
        // The wizard puts back the mode it found rather than cooked for all: the throttle was raw
        // before the run and stays raw, the brake was cooked and returns to cooked.
        EXPECT_TRUE(page->Tab(Throttle()).RawCheck()->GetValue());
        EXPECT_EQ(script->Mode(controller, kThrottleObject), DWORD{DIPROPCALIBRATIONMODE_RAW});
        EXPECT_EQ(script->Mode(controller, kBrakeObject), DWORD{DIPROPCALIBRATIONMODE_COOKED});
    }
}

TEST_F(WizardLockTest, ASetThatRefusesRawModeDoesNotStartIt) {
    // Clutch switched, brake refused: the clutch goes back.
    script->Script(DiCall::SetCalibrationMode, {DI_OK, static_cast<HRESULT>(DIERR_UNPLUGGED)});

    Press(page->Wizard().StartButton());

    EXPECT_FALSE(page->IsCalibrating());
    EXPECT_EQ(script->Mode(controller, kClutchObject), DWORD{DIPROPCALIBRATIONMODE_COOKED});
    // The throttle comes after the brake in this order and is not tried once the brake refuses.
    // The third call finds the script used up, so the clutch's return to cooked is taken.
    EXPECT_EQ(script->Count(DiCall::SetCalibrationMode), 3) << "raw, refused raw, cooked again";
    EXPECT_EQ(TestLog().Messages(),
              std::vector<std::string>{
                  "Failed setting the calibration mode of the brake axis: DIERR_UNPLUGGED"});
    for (wxWindow* writer : Writers(page))
        EXPECT_TRUE(writer->IsEnabled());
}

TEST_F(WizardLockTest, AModeThatCannotGoBackLeavesItsBoxTicked) {
    // Starting comes before scripting because answers are used up in the order of the calls:
    // scripted earlier, they would go to the switch to raw instead of the switch back.
    Press(page->Wizard().StartButton());
    // Clutch, brake, throttle back to cooked: the brake is refused and stays raw.
    script->Script(DiCall::SetCalibrationMode, {DI_OK, E_FAIL, DI_OK});

    wxTEST_DIALOG(PressAndHandle(page->Wizard().RestStep(Throttle()).cancel),
                  wxExpectModal<wxMessageDialog>(wxID_OK));

    // The box follows what the axis reports, not what was asked of it: the brake is still raw, so
    // its box is ticked although the run has ended.
    EXPECT_TRUE(page->Tab(Brake()).RawCheck()->GetValue());
    EXPECT_EQ(script->Mode(controller, kBrakeObject), DWORD{DIPROPCALIBRATIONMODE_RAW});
    EXPECT_FALSE(page->Tab(Clutch()).RawCheck()->GetValue());
}

// ---- one question at a time ------------------------------------------------------------------

TEST_F(WizardLockTest, ButtonsPressedWhileAQuestionWaitsAreIgnored) {
    Press(page->Wizard().StartButton());
    Poll(1000, 1000, 1000);
    // One question, however often Cancel is pressed before it opens; "Next" meanwhile does
    // nothing, and the answer decides.
    wxTEST_DIALOG(
        {
            Press(page->Wizard().RestStep(Throttle()).cancel);
            Press(page->Wizard().RestStep(Throttle()).cancel);
            Press(page->Wizard().RestStep(Throttle()).next);
            wxTheApp->ProcessPendingEvents();
        },
        wxExpectModal<wxMessageDialog>(wxID_CANCEL));

    // wxTEST_DIALOG fails on a dialog it was not told to expect as well as on one that does not
    // come, so the single expectation above also proves that the second Cancel asked nothing.
    EXPECT_EQ(page->Wizard().Book()->GetSelection(), 1) << "still the throttle's rest page";
    Press(page->Wizard().RestStep(Throttle()).next);
    EXPECT_EQ(page->Wizard().Book()->GetSelection(), 2) << "once answered, buttons work";
}

// ---- in the main window ------------------------------------------------------------------

const wxString kKept = "Kept on this computer";

class TrustFrameTest : public ScriptedDirectInputTest {
public:
    // The window is destroyed in this destructor because the keeper record and the base class's
    // members go only after it has run, and the window may still use them while it closes.
    ~TrustFrameTest() override { DestroyFrame(frame); }
    TrustFrameTest(const TrustFrameTest&) = delete;
    TrustFrameTest& operator=(const TrustFrameTest&) = delete;

protected:
    TrustFrameTest() = default;

    // The leading :: is needed: inside the class the plain name finds this member, which takes no
    // script.
    int AddKernelSet(const std::wstring& name, DWORD vidPid, const std::wstring& node) {
        return ::AddKernelSet(*script, name, vidPid, node);
    }

    // The sets, and any calibration they should start with, must be added first. Waiting for every
    // page matters because the tests also reach for pages that are not shown.
    void OpenFrame() {
        frame = new MainFrame(TestFrameDependencies(FakeKeepers(keeper)));
        frame->Show();
        // Every set's page, built a part per turn.
        ASSERT_TRUE(PumpUntil(
            [this] { return frame->GetShownPedalPage() != nullptr && frame->AllPagesBuilt(); }));
    }

    Page* PageAt(std::size_t position) const {
        // The sets' pages start at position 1, in the order the sets were added. at() throws for a
        // position beyond the list, but the cast is unchecked, so the position must be that of a
        // pedal set.
        return static_cast<Page*>(frame->GetDevicePages().at(position).second);
    }
    int IdAt(std::size_t position) const { return frame->GetDevicePages().at(position).first; }

    void Save() {
        auto* bar = static_cast<MainMenuBar*>(frame->GetMenuBar());
        bar->GetMenu(0)->SendEvent(bar->GetSaveItem()->GetId());
        wxTheApp->ProcessPendingEvents();
    }

    // The window gone and fresh controllers and keeper records, for the next case.
    void Restart() {
        // The window goes first, while the controllers it was opened on are still in place. The
        // new script then drops the old controllers, recorded calls and unused answers together.
        // The test log is not cleared here; a test that needs it empty does that itself.
        DestroyFrame(frame);
        keeper->kept.clear();
        keeper->requests.clear();
        keeper->running.clear();
        script = std::make_shared<DirectInputScript>();
        // The lambda holds its own reference to the new script, so a window opened later gets its
        // devices from the same script that the test sets up and inspects.
        SetDirectInputCreateFunction([s = script](HINSTANCE instance, DWORD version, REFIID riid,
                                                  LPVOID* out, LPUNKNOWN outer) {
            return s->Create(instance, version, riid, out, outer);
        });
    }

    static std::string Text(const wxTextCtrl* field) { return field->GetValue().utf8_string(); }

    // Needs a request that is still running, which is why the caller checks for one first. It also
    // requires that the window reports the outcome in a message box.
    void EndKeeping(CalibrationKeeper::Outcome outcome) {
        wxTEST_DIALOG(
            {
                keeper->End(outcome, 0);
                wxTheApp->ProcessPendingEvents();
            },
            wxExpectModal<wxMessageDialog>(wxID_OK));
    }

    std::shared_ptr<FakeKeeper::Record> keeper = std::make_shared<FakeKeeper::Record>();
    MainFrame* frame = nullptr;
};

// Nothing is kept unless the set took every axis, and the header never calls kept what the set
// does not hold.
TEST_F(TrustFrameTest, SaveKeepsNothingTheSetRefused) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows keeps DirectInput's calibration itself: the program keeps nothing";
#endif
    const int controller = AddKernelSet(L"PX7", kVidPid22D0, L"/dev/input/event5");
    // What is kept differs from what the set holds in the brake's centre alone, 30000 against
    // 32767. Typing 30000 below therefore makes the two agree as soon as the set takes the write.
    keeper->kept[0x22D0] = {{{0, 32767, 65535}, {0, 30000, 65535}, {0, 32767, 65535}}};
    OpenFrame();
    Page* page = PageAt(1);
    ASSERT_NE(page->KeptStatusText()->GetLabel(), kKept);
    page->Tab(Brake()).Center().text->SetValue("30000");
    script->Script(DiCall::SetCalibration, {DI_OK, E_ACCESSDENIED, DI_OK}, controller);

    Save();

    // Two axes were taken and one refused: a partly successful save must not ask the keeper for
    // anything.
    EXPECT_TRUE(keeper->requests.empty());
    EXPECT_NE(page->KeptStatusText()->GetLabel(), kKept) << "the set still holds 32767";
    EXPECT_TRUE(TestLog().Contains("Failed calibrating the brake axis: E_ACCESSDENIED"));

    Save();
    EXPECT_EQ(page->KeptStatusText()->GetLabel(), kKept) << "taken now: it is what is kept";
    EXPECT_TRUE(keeper->requests.empty()) << "already kept";
}

TEST_F(TrustFrameTest, ClosesAndChoicesBeforeTheQuestionOpensAskOnce) {
    struct Case {
        const char* what;
        int answer;
        bool closed;
    };
    // Cancel leaves the window open and No closes it; neither writes, so the count of calibration
    // writes below is zero in both cases.
    const Case cases[] = {{"cancelled", wxID_CANCEL, false}, {"not written", wxID_NO, true}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        AddKernelSet(L"PX7 A", kVidPid22D0, L"/dev/input/event5");
        AddKernelSet(L"PX7 B", kVidPid22D2, L"/dev/input/event6");
        OpenFrame();
        // The unwritten value is what makes closing, or choosing another set, ask first.
        PageAt(1)->Tab(Throttle()).Min().text->SetValue("1234");

        wxTEST_DIALOG(
            {
                frame->Close();
                ChooseDeviceItem(*frame, IdAt(2));
                frame->Close();
                ChooseDeviceItem(*frame, IdAt(2));
                wxTheApp->ProcessPendingEvents();
            },
            wxExpectModal<wxMessageDialog>(test.answer));

        EXPECT_EQ(wxTheApp->IsScheduledForDestruction(frame), test.closed);
        if (!test.closed) {
            EXPECT_EQ(frame->GetShownPedalPage(), PageAt(1)) << "no choice was made meanwhile";
            auto* bar = static_cast<MainMenuBar*>(frame->GetMenuBar());
            EXPECT_TRUE(bar->IsChecked(IdAt(1)));
        }
        EXPECT_EQ(script->Count(DiCall::SetCalibration), 0);
        Restart();
    }
}

// After a keep every attached set of the product holds the kept calibration, written through its
// own device object, and its page shows it; a set that refuses says so and is not shown as kept.
TEST_F(TrustFrameTest, AKeepGivesEverySetOfTheModelTheKeptCalibration) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows keeps DirectInput's calibration itself: the program keeps nothing";
#endif
    struct Case {
        const char* what;
        std::vector<HRESULT> otherAnswers; // the second set's writes: clutch, brake, throttle
        bool otherKept;
    };
    // The refusal is scripted for the clutch only. The brake and throttle have no scripted answer
    // and are taken, so the second set ends up with part of the kept calibration.
    const Case cases[] = {{"taken", {}, true}, {"refused", {E_ACCESSDENIED}, false}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const int first = AddKernelSet(L"PX7 A", kVidPid22D0, L"/dev/input/event5");
        const int second = AddKernelSet(L"PX7 B", kVidPid22D0, L"/dev/input/event6");
        const int other = AddKernelSet(L"PX7 other", kVidPid22D2, L"/dev/input/event7");
        script->SetCalibration(second, kThrottleObject, 500, 20000, 60000);
        // The clutch has to differ from the kept one too. If it already matched, the refused
        // clutch write would change nothing, and the set would hold the kept calibration after
        // all.
        script->SetCalibration(second, kClutchObject, 100, 30000, 60000);
        OpenFrame();
        PageAt(1)->Tab(Throttle()).Min().text->SetValue("1234");
        Save();
        ASSERT_EQ(keeper->running.size(), 1u);
        // Save has already written to the first set. Clearing the calls here makes the counts
        // below cover only what the end of the keep sets off.
        script->ClearCalls();
        TestLog().Clear();
        // Scripted after Save and for the second set alone, so that the answers meet the writes
        // that follow the keep. An empty list leaves every write to succeed.
        script->Script(DiCall::SetCalibration, test.otherAnswers, second);

        EndKeeping(CalibrationKeeper::Outcome::Kept);

        const Calibration kept = {1234, 32767, 65535};
        EXPECT_EQ(script->Calibration(first, kThrottleObject), kept);
        EXPECT_EQ(script->Count(DiCall::SetCalibration, first), 0) << "it holds it already";
        // All three axes are written although the brake already matched, and the count is the same
        // when the clutch is refused: one refusal does not stop the axes after it.
        EXPECT_EQ(script->Count(DiCall::SetCalibration, second), 3);
        EXPECT_EQ(script->Count(DiCall::SetCalibration, other), 0) << "another model";
        EXPECT_EQ(PageAt(1)->KeptStatusText()->GetLabel(), kKept);
        EXPECT_EQ(PageAt(2)->KeptStatusText()->GetLabel() == kKept, test.otherKept);
        if (test.otherKept) {
            EXPECT_EQ(script->Calibration(second, kThrottleObject), kept);
            EXPECT_EQ(Text(PageAt(2)->Tab(Throttle()).Min().text), "1234")
                << "its page loaded again";
        } else {
            EXPECT_TRUE(TestLog().Contains("Failed calibrating the clutch axis: E_ACCESSDENIED"));
            EXPECT_EQ(Text(PageAt(2)->Tab(Throttle()).Min().text), "1234")
                << "the throttle was taken, the clutch not";
        }
        // Product 22D2 has nothing kept for it, so its header must not change when the other
        // model's calibration is kept.
        EXPECT_NE(PageAt(3)->KeptStatusText()->GetLabel(), kKept);
        Restart();
    }
}

} // namespace
