// The calibration wizard on the Calibration tab, driven through its buttons with the pedals
// polled from a scripted device: its pages, what it writes, and cancelling.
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

struct RunCase {
    const char* name;
    RunSamples samples;
    std::vector<Box> ticked; // "Raw" boxes ticked before the run
    Calibration throttle;    // min, center, max written
    Calibration brake;
    Calibration clutch;
};

void PrintTo(const RunCase& test, std::ostream* out) {
    *out << test.name;
}

// Without the suggested dead zones, rest captures add two points and push captures take two
// off; the centre lies halfway from min to max.
const RunCase kRunCases[] = {
    {"FullTravel",
     {{0, 65535}, {0, 65535}, {0, 65535}},
     {},
     {514, 32767, 65021},
     {514, 32767, 65021},
     {514, 32767, 65021}},
    {"TypicalPedalsWithTheThrottleRaw",
     {{1200, 60000}, {300, 40000}, {5000, 64000}},
     {RawBoxOf(Throttle())},
     {1714, 30600, 59486},
     {814, 20150, 39486},
     {5514, 34500, 63486}},
    // A push just far enough: more than both margins above the rest.
    {"PushJustFarEnough",
     {{1000, 2029}, {0, 1029}, {64506, 65535}},
     {},
     {1514, 1514, 1515},
     {514, 514, 515},
     {65020, 65020, 65021}},
};

class WizardRun : public WizardTest, public ::testing::WithParamInterface<RunCase> {};

// Raw mode for the run, the three captures written clutch first, each axis back to its box, then
// the Settings tab reloaded.
TEST_P(WizardRun, WritesTheCapturesBetweenRawAndTheBoxesModes) {
    const RunCase& test = GetParam();
    OpenWizard();
    for (const Box& box : test.ticked)
        Tick(box(page), true);
    script->ClearCalls();

    RunToSummary(test.samples);
    EXPECT_EQ(CurrentStep(), 7);
    UseMargins();
    EXPECT_TRUE(page->Wizard().FinishButton()->IsEnabled());
    EXPECT_EQ(page->Wizard().Summary().Problem()->GetLabel(), "");
    PressAndHandle(page->Wizard().FinishButton());

    auto mode = [&](const Box& box, const char* pedal) {
        return std::string(box(page)->GetValue() ? "raw " : "cooked ") + pedal;
    };
    const std::vector<std::string> expected = {
        "raw clutch",
        "raw brake",
        "raw throttle",
        Written("clutch", test.clutch),
        Written("brake", test.brake),
        Written("throttle", test.throttle),
        mode(RawBoxOf(Clutch()), "clutch"),
        mode(RawBoxOf(Brake()), "brake"),
        mode(RawBoxOf(Throttle()), "throttle"),
        "read throttle",
        "read brake",
        "read clutch",
    };
    EXPECT_EQ(DeviceCalls(), expected);
    for (const DiCallRecord& write : Writes())
        EXPECT_EQ(write.controller, controller);
    const std::pair<Box, DWORD> axes[] = {{RawBoxOf(Throttle()), kThrottleObject},
                                          {RawBoxOf(Brake()), kBrakeObject},
                                          {RawBoxOf(Clutch()), kClutchObject}};
    for (const auto& [box, object] : axes)
        EXPECT_EQ(script->Mode(controller, object), box(page)->GetValue() ? 1u : 0u);

    EXPECT_EQ(CurrentStep(), 0);
    EXPECT_EQ(page->Pages()->GetSelection(), 1) << "stays on the Calibration tab";
    EXPECT_TRUE(TestLog().Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(PedalSetPage, WizardRun, ::testing::ValuesIn(kRunCases),
                         [](const ::testing::TestParamInfo<RunCase>& run) {
                             return std::string(run.param.name);
                         });

// The Settings tab shows what the device now holds, with the dead zones and the braking force
// derived from it.
TEST_F(WizardTest, FinishingReloadsTheSettingsTab) {
    OpenWizard();

    RunToSummary({{4626, 64250}, {257, 58234}, {0, 65535}});
    UseMargins();
    Press(page->Wizard().FinishButton());

    const std::pair<wxTextCtrl*, const char*> shown[] = {
        {page->Tab(Throttle()).Min().text, "5140"},  {page->Tab(Throttle()).Center().text, "34438"},
        {page->Tab(Throttle()).Max().text, "63736"}, {page->Tab(Throttle()).Bottom().text, "20"},
        {page->Tab(Throttle()).Top().text, "7"},     {page->Tab(Brake()).Min().text, "771"},
        {page->Tab(Brake()).Center().text, "29245"}, {page->Tab(Brake()).Max().text, "57720"},
        {page->Tab(Brake()).Bottom().text, "3"},     {page->Tab(Brake()).Force().text, "120"},
        {page->Tab(Clutch()).Min().text, "514"},     {page->Tab(Clutch()).Center().text, "32767"},
        {page->Tab(Clutch()).Max().text, "65021"},   {page->Tab(Clutch()).Bottom().text, "2"},
        {page->Tab(Clutch()).Top().text, "2"},
    };
    for (const auto& [field, text] : shown)
        EXPECT_EQ(Text(field), text) << field->GetName();
}

#ifndef _WIN32
// After its writes the wizard offers to keep the calibration on this computer, once its
// handler has returned; Yes keeps exactly what was written. What is kept already is not offered.
// (Windows keeps DirectInput's calibration itself and is never offered it.)
TEST_F(WizardTest, FinishingOffersToKeepTheCalibration) {
    struct Case {
        const char* what;
        bool keptAlready;
        int answer; // 0: no question expected
        std::size_t requests;
    } cases[] = {
        {"answered Yes", false, wxID_YES, 1},
        {"answered No", false, wxID_NO, 0},
        {"kept already", true, 0, 0},
    };
    const pedal_set::SetCalibration written{
        {{514, 32767, 65021}, {771, 29245, 57720}, {5140, 34438, 63736}}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        auto record = std::make_shared<FakeKeeper::Record>();
        if (test.keptAlready)
            record->kept[0x22D2] = written;
        FakeKeeper keeper(record);
        if (controller < 0) {
            controller = AddPedalSet(L"PX7");
            script->SetPath(controller, L"/dev/input/event5");
        }
        OpenWizard();
        page->UseKeeper(&keeper);
        RunToSummary({{4626, 64250}, {257, 58234}, {0, 65535}});
        UseMargins();

        if (test.answer == 0) {
            PressAndHandle(page->Wizard().FinishButton());
        } else {
            Asked asked;
            wxTEST_DIALOG(PressAndHandle(page->Wizard().FinishButton()),
                          AnswerQuestion(asked, test.answer));
            EXPECT_EQ(asked.message, "Keep this calibration on this computer?");
            EXPECT_EQ(asked.caption, "Brenvik Control Panel");
            EXPECT_EQ(asked.style & (wxOK | wxCANCEL | wxYES_NO), wxYES_NO);
        }
        ASSERT_EQ(record->requests.size(), test.requests);
        if (test.requests == 1) {
            EXPECT_EQ(record->requests[0].axes, written);
        }
        page->UseKeeper(nullptr);
        DestroyFrame(frame);
    }
}
#endif

// A raw value typed but not yet written gives way to the device's after finishing; cancelling
// neither writes nor reloads, so it stays.
TEST_F(WizardTest, TypedRawValueIsReplacedOnlyWhenTheWizardFinishes) {
    struct Case {
        const char* what;
        bool finish;
        const char* throttleMin;
        Calibration device; // the throttle's calibration afterwards
    };
    const Case cases[] = {
        {"finished", true, "1714", {1714, 30600, 59486}},
        {"cancelled", false, "1234", {10 * 257, 34052, 65535}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        OpenWizard();
        page->Tab(Throttle()).Min().text->ChangeValue("1234");

        RunToSummary({{1200, 60000}, {300, 40000}, {5000, 64000}});
        UseMargins();
        if (test.finish)
            Press(page->Wizard().FinishButton());
        else
            wxTEST_DIALOG(PressAndHandle(page->Wizard().Summary().Cancel()),
                          wxExpectModal<wxMessageDialog>(wxID_OK));

        EXPECT_EQ(CurrentStep(), 0);
        EXPECT_EQ(Text(page->Tab(Throttle()).Min().text), test.throttleMin);
        EXPECT_EQ(script->Calibration(controller, kThrottleObject), test.device);
        page->Destroy();
    }
}

// "Cancel" on any step asks first. Declined, nothing changes; confirmed, each axis goes back to
// its box's mode (the throttle's is ticked) and nothing is written or reloaded.
TEST_F(WizardTest, CancelAnsweredBothWays) {
    const Button cancelButtons[] = {RestButtonOf(Throttle(), &CalibrationWizard::Step::cancel),
                                    PushButtonOf(Throttle(), &CalibrationWizard::Step::cancel),
                                    RestButtonOf(Brake(), &CalibrationWizard::Step::cancel),
                                    PushButtonOf(Brake(), &CalibrationWizard::Step::cancel),
                                    RestButtonOf(Clutch(), &CalibrationWizard::Step::cancel),
                                    PushButtonOf(Clutch(), &CalibrationWizard::Step::cancel),
                                    [](const Page* p) { return p->Wizard().Summary().Cancel(); }};
    OpenWizard();
    Tick(page->Tab(Throttle()).RawCheck(), true);
    for (int step = 1; step <= 7; ++step) {
        SCOPED_TRACE(step);
        const Button cancel = cancelButtons[step - 1];
        Press(page->Wizard().StartButton());
        for (int next = 1; next < step; ++next) {
            Poll(1000, 2000, 3000);
            Press(kNextButtons[static_cast<std::size_t>(next - 1)](page));
        }
        ASSERT_EQ(CurrentStep(), step);
        script->ClearCalls();

        wxTEST_DIALOG(PressAndHandle(cancel(page)), wxExpectModal<wxMessageDialog>(wxID_CANCEL));

        EXPECT_EQ(CurrentStep(), step);
        EXPECT_TRUE(DeviceCalls().empty());
        for (const DWORD object : {kClutchObject, kBrakeObject, kThrottleObject})
            EXPECT_EQ(script->Mode(controller, object), 1u) << PedalOf(object) << " still raw";

        wxTEST_DIALOG(PressAndHandle(cancel(page)), wxExpectModal<wxMessageDialog>(wxID_OK));

        EXPECT_EQ(CurrentStep(), 0);
        EXPECT_EQ(DeviceCalls(),
                  (std::vector<std::string>{"cooked clutch", "cooked brake", "raw throttle"}));
        EXPECT_EQ(page->Pages()->GetSelection(), 1);
    }
    EXPECT_TRUE(TestLog().Messages().empty());
}

TEST_F(WizardTest, CancelAsksAreYouSure) {
    OpenWizard();
    Press(page->Wizard().StartButton());
    Asked asked;

    wxTEST_DIALOG(PressAndHandle(page->Wizard().RestStep(Throttle()).cancel),
                  AnswerQuestion(asked, wxID_CANCEL));

    EXPECT_EQ(asked.message, "Are you sure?");
    EXPECT_EQ(asked.caption, "Caption");
    EXPECT_EQ(asked.style & (wxOK | wxCANCEL | wxYES_NO), wxOK | wxCANCEL);
    EXPECT_EQ(asked.parent, page->GetParent());
}

// A capture takes only a position polled once the axes report raw values: a position queued
// before "Start calibration" switched them is an old, calibrated one.
TEST_F(WizardTest, NoCaptureWithoutARawPosition) {
    OpenWizard();
    script->SetState(controller, 100, 200, 300);
    ASSERT_TRUE(thread.pollOnce()); // queued, not yet handled
    Press(page->Wizard().StartButton());
    PumpUntil([&] { return page->Wizard().RestStep(Throttle()).slider->GetValue() == 300; });
    script->ClearCalls();

    Asked asked;
    wxTEST_DIALOG(PressAndHandle(page->Wizard().RestStep(Throttle()).next),
                  AnswerQuestion(asked, wxID_OK));

    EXPECT_EQ(asked.message, "No pedal positions have been received from PX7 yet.");
    EXPECT_EQ(asked.caption, "Brenvik Control Panel");
    EXPECT_EQ(asked.style & (wxOK | wxCANCEL | wxYES_NO), wxOK);
    EXPECT_EQ(CurrentStep(), 1) << "stays on its page";
    EXPECT_TRUE(script->Calls().empty());

    Poll(1000, 2000, 3000);
    Press(page->Wizard().RestStep(Throttle()).next);
    EXPECT_EQ(CurrentStep(), 2);
}

// Counts the dialogs opened and cancels them.
class CountDialogs : public wxModalDialogHook {
public:
    int opened = 0;

protected:
    int Enter(wxDialog*) override {
        ++opened;
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

// A question opens once the handler that asks it has returned: an assistive tool that pressed the
// button through the accessibility layer is waiting for that call to end, and only then can it
// read and answer the dialog.
TEST_F(WizardTest, QuestionsOpenAfterTheirHandlersReturn) {
    const Button cases[] = {RestButtonOf(Throttle(), &CalibrationWizard::Step::next),
                            RestButtonOf(Throttle(), &CalibrationWizard::Step::cancel)};
    for (const Button& button : cases) {
        OpenWizard();
        Press(page->Wizard().StartButton()); // no position yet: "Next" tells so
        CountDialogs dialogs;
        dialogs.Register();

        Press(button(page));
        const int duringHandler = dialogs.opened;
        wxTheApp->ProcessPendingEvents();

        EXPECT_EQ(duringHandler, 0);
        EXPECT_EQ(dialogs.opened, 1);
        dialogs.Unregister();
        page->Destroy();
    }
}

// "Back" only turns the page; the pedal's values are recorded anew by its next "Next".
TEST_F(WizardTest, BackRecordsNothingUntilTheNextNext) {
    OpenWizard();
    Press(page->Wizard().StartButton());
    Poll(0, 1000, 1000);
    Press(page->Wizard().RestStep(Throttle()).next);
    Poll(0, 1000, 60000);
    Press(page->Wizard().PushStep(Throttle()).next);
    Poll(0, 1000, 1000);
    Press(page->Wizard().RestStep(Brake()).next);
    Poll(0, 50000, 1000);
    script->ClearCalls();

    Press(page->Wizard().PushStep(Brake()).back);

    EXPECT_EQ(CurrentStep(), 3) << "the brake's rest page";
    EXPECT_TRUE(DeviceCalls().empty());

    Poll(0, 2000, 1000);
    Press(page->Wizard().RestStep(Brake()).next);
    Poll(0, 50000, 1000);
    Press(page->Wizard().PushStep(Brake()).next);
    Poll(0, 2000, 1000);
    Press(page->Wizard().RestStep(Clutch()).next);
    Poll(65535, 2000, 1000);
    Press(page->Wizard().PushStep(Clutch()).next);
    UseMargins();
    Press(page->Wizard().FinishButton());

    EXPECT_EQ(script->Calibration(controller, kBrakeObject), (Calibration{2514, 26000, 49486}));
}

TEST_F(WizardTest, EveryBackShowsThePreviousPage) {
    OpenWizard();
    Press(page->Wizard().StartButton());
    for (std::size_t i = 0; i < std::size(kBackButtons); ++i) {
        const int step = static_cast<int>(i) + 2;
        SCOPED_TRACE(step);
        Poll(1000, 2000, 3000);
        Press(kNextButtons[i](page));
        ASSERT_EQ(CurrentStep(), step);
        script->ClearCalls();

        Press(kBackButtons[i](page));

        EXPECT_EQ(CurrentStep(), step - 1);
        EXPECT_TRUE(script->Calls().empty());
        // On again, measured anew.
        Poll(1000, 2000, 3000);
        Press(kNextButtons[i](page));
    }
}

// Moving between the wizard's pages is the wizard's own business: no page-change events.
TEST_F(WizardTest, PagesChangeWithoutEvents) {
    OpenWizard();
    int changes = 0;
    for (const auto type : {wxEVT_BOOKCTRL_PAGE_CHANGING, wxEVT_BOOKCTRL_PAGE_CHANGED})
        frame->Bind(type, [&changes](wxBookCtrlEvent& event) {
            ++changes;
            event.Skip();
        });

    Press(page->Wizard().StartButton());
    for (const Button& next : kNextButtons) {
        Poll(1000, 2000, 3000);
        Press(next(page));
    }
    Press(page->Wizard().Summary().Back());
    wxTEST_DIALOG(PressAndHandle(page->Wizard().PushStep(Clutch()).cancel),
                  wxExpectModal<wxMessageDialog>(wxID_OK));
    RunToSummary({{1000, 60000}, {2000, 60000}, {3000, 60000}});
    Press(page->Wizard().FinishButton());
    EXPECT_EQ(CurrentStep(), 0) << "finished";
    EXPECT_EQ(changes, 0);

    // A change made through the book's events is seen: the count above could have caught one.
    page->Wizard().Book()->SetSelection(2);
    EXPECT_EQ(changes, 2);
}

} // namespace
