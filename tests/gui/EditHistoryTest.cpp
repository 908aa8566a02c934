// A pedal set page's history of writes and the word under its header: each write the set took is
// one step that Undo takes back and Redo writes again, whole; refusals neither step nor move the
// history; the header says the latest of a write, a refusal, a load or typed values waiting; the
// raw fields the set does not hold are marked.
#include "support/PedalPageFixture.h"
#include "ui/UnwrittenMarks.h"
#include "ui/WriteStatus.h"
#include "ui/platform/WindowPlatform.h"

#include <wx/simplebook.h>
#include <wx/slider.h>
#include <wx/stattext.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

using Page = PedalSetTemplatePanel;
using Held = std::array<Calibration, 3>; // throttle, brake, clutch

// Sets, writes and refusals are played by the script, and the time is whatever the test last put
// in now. Held values are compared whole, so a step that touched the wrong axis or end shows up as
// a difference.
class EditHistoryTest : public PedalPageTest {
protected:
    // The first set's page, built with the test's clock, selected, its calls so far forgotten.
    Page* OpenTimedPage() {
        // A test that needs several sets adds them itself and stores the one behind page 1 in
        // controller first; adding another here would leave HeldNow reading a set other than the
        // page's.
        if (controller < 0)
            controller = AddPedalSet(L"PX7");
        // Built in parts so that the clock can be handed over before the remaining parts are
        // built: the load time in the header must come from now, not from the real time.
        Page* opened = OpenPage(1, Page::Building::InParts);
        opened->UseClock([this] { return now; });
        // The work is in the condition: it builds one part per call until none is left.
        while (opened->BuildNextPart()) {
        }
        frame->Layout();
        thread.SelectDevice(thread.IdAt(1));
        // Opening and selecting may call the device too; forgetting those calls lets Writes()
        // count only what the test itself causes.
        script->ClearCalls();
        TestLog().Clear();
        return opened;
    }

    Held HeldBy(int set) const {
        // Throttle, brake, clutch, the reverse of the order in which the axes are written.
        // Scripted results follow the write order, so the first one meets the clutch, which is the
        // last entry here.
        return {script->Calibration(set, kThrottleObject), script->Calibration(set, kBrakeObject),
                script->Calibration(set, kClutchObject)};
    }
    Held HeldNow() const { return HeldBy(controller); }

    // What the page's raw fields show, in the same order.
    static Held Shown(const Page* page) {
        // Uses the order of HeldBy and min, center, max within each pedal, so that the result
        // compares directly with HeldNow.
        Held shown{};
        const Pedal* pedals[] = {&Throttle(), &Brake(), &Clutch()};
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const PedalTab& tab = page->Tab(*pedals[i]);
            shown[i] = {Number(tab.Min().text), Number(tab.Center().text), Number(tab.Max().text)};
        }
        return shown;
    }

    static LONG Number(const wxTextCtrl* field) {
        // std::stol throws on a field without a leading number, so this suits only fields that
        // hold a value.
        return static_cast<LONG>(std::stol(Text(field)));
    }

    static std::string Status(const Page* page) {
        // As UTF-8, because the expected texts are byte strings and one of them has a dash outside
        // ASCII.
        return page->WriteStatusText()->GetLabel().utf8_string();
    }

    void At(int hour, int minute, int second) {
        // The page's clock reads now through the captured fixture, so a change here counts from
        // the next time the page asks. The date stays the same; only the time of day appears in
        // the header.
        now = wxDateTime(31, wxDateTime::Dec, 2026, static_cast<wxDateTime::wxDateTime_t>(hour),
                         static_cast<wxDateTime::wxDateTime_t>(minute),
                         static_cast<wxDateTime::wxDateTime_t>(second));
    }

    // Below zero until a set is added; OpenTimedPage tests for that.
    int controller = -1;
    wxDateTime now{31, wxDateTime::Dec, 2026, 10, 0, 0};
};

// What a click does: the button sends its command event.
void Click(wxButton* button) {
    // ProcessWindowEvent runs the handlers before it returns, so the caller can look at the result
    // at once without pumping events.
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
}

// One change a user makes, and the name its step goes by.
struct Change {
    // Compared with UndoChange and RedoChange, so it must be the page's exact wording.
    const char* name;
    std::function<void(Page*)> make;
};

const std::vector<Change>& Changes() {
    // Static, so the returned reference stays valid and an index means the same change on each
    // call; the test pairs these indexes with its recorded steps.
    static const std::vector<Change> changes = {
        {"Throttle Max", [](Page* page) { Click(page->Tab(Throttle()).Max().minus); }},
        // A dead-zone step writes twice, the new end and then the centre: one step.
        {"Brake Bottom", [](Page* page) { Click(page->Tab(Brake()).Bottom().plus); }},
        {"Reset calibration", [](Page* page) { Click(page->Tab(Clutch()).ResetButton()); }},
        {"Save",
         [](Page* page) {
             // Typing alone writes nothing. The step comes from the write on the next line, which
             // is why it goes by Save and not by the brake's field.
             page->Tab(Brake()).Center().text->SetValue("30000");
             page->WriteCalibration();
         }},
    };
    return changes;
}

TEST_F(EditHistoryTest, UndoAndRedoRetraceEveryKindOfChange) {
    Page* page = OpenTimedPage();
    EXPECT_FALSE(page->CanUndo());
    EXPECT_FALSE(page->CanRedo());
    EXPECT_EQ(page->UndoChange(), "");

    std::vector<std::pair<Held, Held>> steps; // before, after
    for (const Change& change : Changes()) {
        SCOPED_TRACE(change.name);
        const Held before = HeldNow();
        change.make(page);
        steps.emplace_back(before, HeldNow());
        // A change that left the set as it was would add no step, and the retracing below would
        // then be off by one.
        EXPECT_NE(steps.back().first, steps.back().second);
        EXPECT_TRUE(page->CanUndo());
        EXPECT_EQ(page->UndoChange(), change.name);
        EXPECT_FALSE(page->CanRedo()) << "a new change leaves nothing to redo";
    }
    // Counts down with an unsigned index: the test is made before the decrement, so four steps
    // give 3, 2, 1, 0 and the loop ends without using a wrapped value.
    for (std::size_t i = steps.size(); i-- > 0;) {
        SCOPED_TRACE(Changes()[i].name);
        EXPECT_EQ(page->UndoChange(), Changes()[i].name);
        script->ClearCalls();
        ASSERT_TRUE(page->Undo());
        EXPECT_EQ(Writes().size(), 3U) << "all three axes are written";
        EXPECT_EQ(HeldNow(), steps[i].first) << "the set holds what it held before the change";
        EXPECT_EQ(Shown(page), steps[i].first) << "the page shows it";
        EXPECT_FALSE(page->HasUnwrittenValues());
        EXPECT_EQ(page->RedoChange(), Changes()[i].name);
    }
    EXPECT_FALSE(page->CanUndo());
    EXPECT_FALSE(page->Undo());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(Changes()[i].name);
        ASSERT_TRUE(page->Redo());
        EXPECT_EQ(HeldNow(), steps[i].second) << "the set holds what it held after the change";
        EXPECT_EQ(Shown(page), steps[i].second);
        EXPECT_EQ(page->UndoChange(), Changes()[i].name);
    }
    EXPECT_FALSE(page->CanRedo());
    EXPECT_FALSE(page->Redo());
}

TEST_F(EditHistoryTest, AWriteThatChangesNothingTheSetHoldsAddsNoStep) {
    Page* page = OpenTimedPage();
    page->WriteCalibration(); // File > Save with nothing typed
    // The save still writes all three axes; what decides about a step is whether the held values
    // differ before and after, not whether a write took place.
    EXPECT_EQ(Writes().size(), 3U);
    EXPECT_FALSE(page->CanUndo());

    Press(page->Tab(Throttle()).Max().minus);
    const Held stepped = HeldNow();
    page->WriteCalibration();
    EXPECT_EQ(page->UndoChange(), "Throttle Max") << "Save wrote nothing new";
    ASSERT_TRUE(page->Undo());
    EXPECT_NE(HeldNow(), stepped);
    // One undo empties the history, which shows that the second save did not add a step hidden
    // under the same name.
    EXPECT_FALSE(page->CanUndo());
}

TEST_F(EditHistoryTest, ANewChangeAfterUndoDropsTheRedoSteps) {
    Page* page = OpenTimedPage();
    Press(page->Tab(Throttle()).Max().minus);
    const Held afterFirst = HeldNow();
    Press(page->Tab(Brake()).Min().plus);
    ASSERT_TRUE(page->Undo());
    EXPECT_EQ(page->RedoChange(), "Brake Min");

    Press(page->Tab(Clutch()).Center().plus);
    EXPECT_FALSE(page->CanRedo());
    EXPECT_EQ(page->RedoChange(), "");
    EXPECT_EQ(page->UndoChange(), "Clutch Center");
    // The brake's step was undone before the clutch moved, so the clutch's step begins at
    // afterFirst and the next one below it is the throttle's.
    ASSERT_TRUE(page->Undo());
    EXPECT_EQ(HeldNow(), afterFirst);
    EXPECT_EQ(page->UndoChange(), "Throttle Max");
}

// A write the set refused whole adds no step; an undo or redo it refuses leaves the history where
// it was, and the header says why with the system's words.
TEST_F(EditHistoryTest, RefusalsNeitherAddStepsNorMoveTheHistory) {
    struct Case {
        HRESULT result;
        const char* name;
    };
    const Case cases[] = {{E_ACCESSDENIED, "E_ACCESSDENIED"},
                          {static_cast<HRESULT>(DIERR_UNPLUGGED), "DIERR_UNPLUGGED"}};
    Page* page = OpenTimedPage();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const std::string said = std::string("The set refused the last write: ") + test.name;
        const Held before = HeldNow();
        // Empty in the first round. The second round starts with Throttle Max, because the first
        // ends on a redo that went through.
        const std::string undoBefore = page->UndoChange().utf8_string();
        script->Script(DiCall::SetCalibration, {test.result, test.result, test.result});
        Press(page->Tab(Throttle()).Max().minus);
        EXPECT_EQ(HeldNow(), before);
        EXPECT_EQ(page->UndoChange(), undoBefore) << "a refused write is no step";
        EXPECT_EQ(Status(page), said);

        // The first entry is the throttle and its third value the max. ChangeValue sends no text
        // event, unlike SetValue; it puts the field back to what the set holds before the next
        // press.
        page->Tab(Throttle()).Max().text->ChangeValue(std::to_string(before[0][2]));
        Press(page->Tab(Throttle()).Max().minus);
        const Held stepped = HeldNow();
        ASSERT_NE(stepped, before);
        // Only the second axis, the brake, is refused. One refusal out of three is enough for the
        // undo to count as failed and the step to stay, ready for the second try below.
        script->Script(DiCall::SetCalibration, {DI_OK, test.result, DI_OK});
        EXPECT_FALSE(page->Undo());
        EXPECT_EQ(page->UndoChange(), "Throttle Max") << "the refused undo left the step";
        EXPECT_FALSE(page->CanRedo());
        EXPECT_EQ(Status(page), said);

        ASSERT_TRUE(page->Undo());
        EXPECT_EQ(HeldNow(), before);
        ASSERT_TRUE(page->CanRedo());
        // The one scripted result is used up by this redo, so the redo that follows is taken.
        script->Script(DiCall::SetCalibration, {test.result});
        EXPECT_FALSE(page->Redo());
        EXPECT_EQ(page->RedoChange(), "Throttle Max") << "the refused redo left the step";
        EXPECT_EQ(Status(page), said);
        ASSERT_TRUE(page->Redo());
        EXPECT_EQ(HeldNow(), stepped);
    }
}

// A redo the set refuses on one axis still leaves the others written, with no step; a change
// made from there begins where the set stood. Undo and Redo of the change below it then write
// that change's own ends: what the set held after it, not where the refusal left the set.
TEST_F(EditHistoryTest, ARedoWritesItsStepWhereARefusalLeftTheSetElsewhere) {
    Page* page = OpenTimedPage();
    const Held start = HeldNow();
    Press(page->Tab(Brake()).Center().plus);
    const Held brakeStepped = HeldNow();
    Press(page->Tab(Throttle()).Max().minus);
    const Held throttleStepped = HeldNow();
    ASSERT_NE(throttleStepped, brakeStepped);
    ASSERT_TRUE(page->Undo());
    ASSERT_EQ(HeldNow(), brakeStepped);

    // The clutch is written first: refused, while the brake and the throttle are taken.
    script->Script(DiCall::SetCalibration, {E_ACCESSDENIED, DI_OK, DI_OK});
    EXPECT_FALSE(page->Redo());
    EXPECT_EQ(page->RedoChange(), "Throttle Max") << "the refused redo left the step";
    // The step moved only the throttle, so the refused clutch value was the one already held. The
    // set therefore matches the step's end although the redo failed and the history did not move.
    ASSERT_EQ(HeldNow(), throttleStepped) << "the axes taken hold the redone values";

    Press(page->Tab(Clutch()).Min().plus);
    EXPECT_EQ(page->UndoChange(), "Clutch Min");
    EXPECT_FALSE(page->CanRedo()) << "a new change drops the step the refusal left";
    // Goes back to where the clutch's change began, with the throttle still stepped, though no
    // step in the history accounts for that throttle value any more.
    ASSERT_TRUE(page->Undo());
    EXPECT_EQ(HeldNow(), throttleStepped);
    EXPECT_EQ(page->UndoChange(), "Brake Center");
    // Undo writes the whole calibration from before the brake's step, which takes the stray
    // throttle value back as well; undoing just the brake's difference would miss start.
    ASSERT_TRUE(page->Undo());
    EXPECT_EQ(HeldNow(), start);
    ASSERT_TRUE(page->Redo());
    EXPECT_EQ(HeldNow(), brakeStepped) << "Redo writes the step's own end";
    EXPECT_EQ(Shown(page), brakeStepped);
}

TEST_F(EditHistoryTest, TheWordUnderTheHeaderIsTheLatestOfWhatHappened) {
    Page* page = OpenTimedPage();
    EXPECT_EQ(Status(page), "Loaded from the set at 10:00:00");
    wxTextCtrl* min = page->Tab(Throttle()).Min().text;
    const std::string held = Text(min);
    // The three escaped bytes are an en dash in UTF-8. The space after them matters: a hex digit
    // there would be read as part of the last escape.
    const std::string typed = "Typed values not written yet \xE2\x80\x93 File > Save";
    struct Event {
        const char* what;
        int minute;
        std::function<void()> happen;
        std::string said;
    };
    // The order counts, since each event starts from the state the one before left. Typing the
    // held value back at minute 2 brings back the earlier word with its old time, 10:00:00. A save
    // with nothing new still moves the time to 10:11:00, as it does write, though it adds no step.
    const std::vector<Event> events = {
        {"typed", 1, [min] { min->SetValue("999"); }, typed},
        {"typed back", 2, [min, held] { min->SetValue(held); }, "Loaded from the set at 10:00:00"},
        {"typed again", 3, [min] { min->SetValue("998"); }, typed},
        {"a step", 4, [page] { Press(page->Tab(Brake()).Max().minus); },
         "Written to the set at 10:04:00"},
        {"a refused step", 5,
         [this, page] {
             // The brake is refused while the clutch and the throttle are taken; a write refused
             // in part is reported as refused.
             script->Script(DiCall::SetCalibration, {DI_OK, E_ACCESSDENIED, DI_OK});
             Press(page->Tab(Brake()).Max().minus);
         },
         "The set refused the last write: E_ACCESSDENIED"},
        {"typed after the refusal", 6,
         [page] { page->Tab(Clutch()).Max().text->SetValue("60000"); }, typed},
        {"read again", 7, [page] { page->ReadSetAgain(); }, "Loaded from the set at 10:07:00"},
        {"reset", 8, [page] { Press(page->Tab(Throttle()).ResetButton()); },
         "Written to the set at 10:08:00"},
        {"undo", 9, [page] { page->Undo(); }, "Written to the set at 10:09:00"},
        {"redo", 10, [page] { page->Redo(); }, "Written to the set at 10:10:00"},
        {"save with nothing new", 11, [page] { page->WriteCalibration(); },
         "Written to the set at 10:11:00"},
        {"the fields put back", 12, [page] { page->ShowSetValues(); },
         "Loaded from the set at 10:12:00"},
    };
    for (const Event& event : events) {
        SCOPED_TRACE(event.what);
        // Set before the event because the page takes the time as it happens: minute 4 must give
        // 10:04:00. A word left over from an earlier event shows by its minute.
        At(10, event.minute, 0);
        event.happen();
        EXPECT_EQ(Status(page), event.said);
    }
}

// The wizard's finish is a step like any other, and while the wizard runs nothing is undone.
TEST_F(EditHistoryTest, FinishingTheWizardIsOneStep) {
    Page* page = OpenTimedPage();
    // A step from before the wizard, to see that finishing goes on top of it and leaves it in
    // place.
    Press(page->Tab(Throttle()).Max().minus);
    const Held before = HeldNow();
    page->Pages()->ChangeSelection(1);
    CalibrationWizard& wizard = page->Wizard();
    // Takes the readings in the device's order: clutch, brake, throttle. It waits until the
    // wizard's sliders show the new reading before the next button is pressed. A failed ASSERT
    // leaves only this lambda, not the test, and needs it to return nothing.
    const auto poll = [&](LONG clutch, LONG brake, LONG throttle) {
        script->SetState(controller, clutch, brake, throttle);
        ASSERT_TRUE(thread.pollOnce());
        ASSERT_TRUE(PumpUntil([&] {
            return wizard.PushStep(Clutch()).slider->GetValue() == clutch &&
                   wizard.PushStep(Throttle()).slider->GetValue() == throttle;
        }));
        HoldStill(page, clutch, brake, throttle);
    };
    script->ClearCalls();
    Press(wizard.StartButton());
    EXPECT_FALSE(page->CanUndo()) << "the wizard runs";
    EXPECT_FALSE(page->Undo());
    EXPECT_EQ(Writes().size(), 0U);
    // All pedals at rest read 1000. Each is then pushed alone to 60000 and let go again, throttle
    // first, then brake, then clutch; with the throttle last in the arguments, 1000, 1000, 60000
    // is the throttle pushed.
    poll(1000, 1000, 1000);
    Press(wizard.RestStep(Throttle()).next);
    poll(1000, 1000, 60000);
    Press(wizard.PushStep(Throttle()).next);
    poll(1000, 1000, 1000);
    Press(wizard.RestStep(Brake()).next);
    poll(1000, 60000, 1000);
    Press(wizard.PushStep(Brake()).next);
    poll(1000, 1000, 1000);
    Press(wizard.RestStep(Clutch()).next);
    poll(60000, 1000, 1000);
    Press(wizard.PushStep(Clutch()).next);
    PressAndHandle(wizard.FinishButton());
    ASSERT_FALSE(page->IsCalibrating());
    const Held finished = HeldNow();
    ASSERT_NE(finished, before);
    EXPECT_EQ(page->UndoChange(), "Finish calibration");
    // A search from the end limited to position 0 can match only at the start, so this tests the
    // beginning of the text and leaves the time open.
    EXPECT_TRUE(Status(page).rfind("Written to the set at ", 0) == 0) << Status(page);

    ASSERT_TRUE(page->Undo());
    EXPECT_EQ(HeldNow(), before);
    EXPECT_EQ(Shown(page), before);
    EXPECT_EQ(page->UndoChange(), "Throttle Max");
    ASSERT_TRUE(page->Redo());
    EXPECT_EQ(HeldNow(), finished);
}

TEST_F(EditHistoryTest, FiftyStepsAndMoreAreUndone) {
    Page* page = OpenTimedPage();
    std::vector<Held> before;
    for (int i = 0; i < 60; ++i) {
        before.push_back(HeldNow());
        // Even rounds step the throttle and odd ones the clutch, 30 presses each, so neighbouring
        // steps differ in name and axis.
        Press(i % 2 == 0 ? page->Tab(Throttle()).Max().minus : page->Tab(Clutch()).Min().plus);
    }
    for (int i = 59; i >= 0; --i) {
        ASSERT_TRUE(page->Undo()) << "undo " << 60 - i;
        // Compared at every undo, not just at the end, so a step lost or merged on the way is
        // reported where it happens.
        EXPECT_EQ(HeldNow(), before[static_cast<std::size_t>(i)]);
    }
}

// Each page has its own history, and its undo writes its own set only.
TEST_F(EditHistoryTest, EachPageUndoesItsOwnSet) {
    // Set before OpenTimedPage, which then adds no set of its own, so page 1 is A and page 2 is B.
    controller = AddPedalSet(L"PX7 A");
    const int other = AddPedalSet(L"PX7 B");
    Page* first = OpenTimedPage();
    Page* second = OpenPage(2);
    Press(first->Tab(Throttle()).Max().minus);
    EXPECT_FALSE(second->CanUndo());
    const Held otherBefore = HeldBy(other);
    Press(second->Tab(Brake()).Max().minus);
    EXPECT_EQ(second->UndoChange(), "Brake Max");
    EXPECT_EQ(first->UndoChange(), "Throttle Max");

    script->ClearCalls();
    ASSERT_TRUE(second->Undo());
    EXPECT_EQ(HeldBy(other), otherBefore);
    for (const DiCallRecord& write : Writes())
        EXPECT_EQ(write.controller, other);
    EXPECT_EQ(first->UndoChange(), "Throttle Max");
}

// A set that is out takes nothing: its page offers no undo until it is back.
TEST_F(EditHistoryTest, NothingIsUndoneWhileTheSetIsOut) {
    Page* page = OpenTimedPage();
    Press(page->Tab(Throttle()).Max().minus);
    page->SetUnplugged(true);
    EXPECT_FALSE(page->CanUndo());
    script->ClearCalls();
    EXPECT_FALSE(page->Undo());
    EXPECT_EQ(Writes().size(), 0U);
    page->SetUnplugged(false);
    // The step made before the set went out is still there: being out blocks the history but does
    // not clear it.
    EXPECT_TRUE(page->Undo());
}

TEST_F(EditHistoryTest, RawFieldsTheSetDoesNotHoldAreMarked) {
    Page* page = OpenTimedPage();
    const PedalTab& tab = page->Tab(Throttle());
    const std::string held = Text(tab.Min().text);
    struct Event {
        const char* what;
        std::function<void()> happen;
        bool minMarked;
    };
    // Each event starts from the fields the last one left. The value 997 stays typed through the
    // refusal and is then written unchanged, so the mark goes because the set took it, not because
    // the field changed.
    const std::vector<Event> events = {
        {"typed", [&] { tab.Min().text->SetValue("999"); }, true},
        {"typed back", [&] { tab.Min().text->SetValue(held); }, false},
        {"typed again", [&] { tab.Min().text->SetValue("997"); }, true},
        {"refused",
         [&] {
             script->Script(DiCall::SetCalibration, {E_ACCESSDENIED});
             page->WriteCalibration();
         },
         true},
        {"written", [&] { page->WriteCalibration(); }, false},
        {"typed, then put back",
         [&] {
             // Here the mark goes without a write: the field returns to the held value.
             tab.Min().text->SetValue("5");
             page->ShowSetValues();
         },
         false},
    };
    for (const Event& event : events) {
        SCOPED_TRACE(event.what);
        event.happen();
        EXPECT_EQ(UnwrittenMarks::IsMarked(tab.Min().text), event.minMarked);
#ifdef __WXGTK__
        // Only GTK's accessibility layer carries descriptions here.
        EXPECT_EQ(platform::GetAccessibleDescription(tab.Min().text),
                  event.minMarked ? "not written" : "");
#endif
        EXPECT_FALSE(UnwrittenMarks::IsMarked(tab.Center().text)) << "only the field typed into";
        EXPECT_FALSE(UnwrittenMarks::IsMarked(page->Tab(Brake()).Min().text));
    }
}

} // namespace
