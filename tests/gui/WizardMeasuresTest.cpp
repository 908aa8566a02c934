// The wizard measuring: a rest taken only once the pedal has been still for a second, the full
// press held over its step, and the summary, which shows what is written, with and without the
// suggested dead zones, or names the pedals that cannot be calibrated so. Positions come from a
// scripted device and, where the times matter, are handed to the wizard at chosen times.
#include "support/AnswerQuestion.h"
#include "support/WizardFixture.h"
#include "ui/CalibrationSummary.h"

#include <wx/checkbox.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/toplevel.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace wizard_test;

struct UnusableCase {
    const char* name;
    RunSamples samples;
    std::vector<Box> ticked; // "Raw" boxes ticked before the run
    const char* shortPedals; // the pedals the summary names
};

void PrintTo(const UnusableCase& test, std::ostream* out) {
    *out << test.name;
}

// A rest whose min would pass the top, a press whose max would pass the bottom, a press not
// above the rest, or a pedal barely moved give no usable calibration: the summary names them.
const UnusableCase kUnusableRuns[] = {
    {"CapturesWouldPassTheEnds",
     {{65300, 65535}, {0, 100}, {65535, 0}},
     {RawBoxOf(Brake()), RawBoxOf(Clutch())},
     "throttle, brake, clutch"},
    {"RestAbovePush", {{60000, 1000}, {514, 514}, {40001, 40000}}, {}, "throttle, brake, clutch"},
    {"OnePedalBarelyMoved", {{1000, 60000}, {300, 1328}, {5000, 64000}}, {}, "brake"},
};

class UnusableRun : public WizardTest, public ::testing::WithParamInterface<UnusableCase> {};

// The summary names the pedals and "Finish calibration" is disabled; pressed all the same it
// writes nothing. Cancelled, each axis goes back to its box's mode and the set keeps what it had.
TEST_P(UnusableRun, SummaryNamesThePedalsAndWritesNothing) {
    const UnusableCase& test = GetParam();
    OpenWizard();
    for (const Box& box : test.ticked)
        Tick(box(page), true);
    RunToSummary(test.samples);
    UseMargins();
    script->ClearCalls();

    EXPECT_EQ(page->Wizard().Summary().Problem()->GetLabel(),
              wxString::Format("The %s did not move far enough between rest and push. Go back "
                               "and calibrate again.",
                               test.shortPedals));
    EXPECT_FALSE(page->Wizard().FinishButton()->IsEnabled());
    PressAndHandle(page->Wizard().FinishButton());
    EXPECT_EQ(CurrentStep(), 7);
    EXPECT_TRUE(DeviceCalls().empty());

    wxTEST_DIALOG(PressAndHandle(page->Wizard().Summary().Cancel()),
                  wxExpectModal<wxMessageDialog>(wxID_OK));
    auto mode = [&](const Box& box, const char* pedal) {
        return std::string(box(page)->GetValue() ? "raw " : "cooked ") + pedal;
    };
    EXPECT_EQ(DeviceCalls(), (std::vector<std::string>{mode(RawBoxOf(Clutch()), "clutch"),
                                                       mode(RawBoxOf(Brake()), "brake"),
                                                       mode(RawBoxOf(Throttle()), "throttle")}));
    EXPECT_EQ(CurrentStep(), 0);
    for (const AxisCalibration& axis : kCalibratedSet)
        EXPECT_EQ(script->Calibration(controller, axis.object), axis.values);
}

INSTANTIATE_TEST_SUITE_P(PedalSetPage, UnusableRun, ::testing::ValuesIn(kUnusableRuns),
                         [](const ::testing::TestParamInfo<UnusableCase>& run) {
                             return std::string(run.param.name);
                         });

// "Next" on a rest step before the pedal has been still for a second waits, telling the user
// to keep it still; the step goes on by itself with the first poll that ends a still second, and
// takes the median of that second, not the position at the click.
TEST_F(WizardTest, RestWaitsWhileThePedalMovesThenTakesTheMedian) {
    OpenWizard();
    Press(page->Wizard().StartButton());
    PollOnce(0, 0, 9000);
    const CalibrationWizard::Step& rest = page->Wizard().RestStep(Throttle());
    EXPECT_EQ(rest.status->GetLabel(), "Keep the throttle still");

    Press(rest.next);
    EXPECT_EQ(CurrentStep(), 1) << "one poll is no still second";
    // Settling down from a press: 1.5 s of counts wider apart than a pedal at rest.
    std::vector<int> moving;
    moving.reserve(30);
    for (int i = 0; i < 30; ++i)
        moving.push_back(i % 2 == 0 ? 9000 : 1000 + 20 * i);
    Feed(Throttle(), moving);
    EXPECT_EQ(CurrentStep(), 1);
    EXPECT_EQ(rest.status->GetLabel(), "Keep the throttle still");

    // Then at rest with some noise: the second is complete only with its 21st count.
    const int noise[] = {2000, 2300, 1900, 2200, 2000};
    std::vector<int> still;
    still.reserve(20);
    for (int i = 0; i < 20; ++i)
        still.push_back(noise[i % 5]);
    Feed(Throttle(), still);
    EXPECT_EQ(CurrentStep(), 1) << "the second still holds a moving count";
    Feed(Throttle(), {2000});
    EXPECT_EQ(CurrentStep(), 2);

    // The median 2000; the spread of 400 counts suggests 2 points and one of margin.
    Poll(0, 0, 60000);
    for (const Button& next : std::vector<Button>(kNextButtons.begin() + 1, kNextButtons.end())) {
        Press(next(page));
        Poll(0, 0, 60000);
    }
    EXPECT_EQ(CurrentStep(), 7);
    EXPECT_EQ(page->Wizard().Summary().PedalText(Throttle())->GetLabel(),
              "Throttle: Min 2570 to 2771, Max 65535 to 59743; suggested dead zones: bottom 3, "
              "top 1 points");
}

// The full press is the middle of the counts near the peak over the whole step, pressed twice
// here; the release before "Next" does not count.
TEST_F(WizardTest, PressHoldsThePeakOverTheStep) {
    OpenWizard();
    Press(page->Wizard().StartButton());
    Poll(0, 1000, 0);
    Press(page->Wizard().RestStep(Throttle()).next);
    Poll(0, 1000, 0);
    Press(page->Wizard().PushStep(Throttle()).next);
    Poll(0, 1000, 0);
    Press(page->Wizard().RestStep(Brake()).next);
    ASSERT_EQ(CurrentStep(), 4);

    PollOnce(0, 1000, 0);
    Feed(Brake(), {1000, 30000, 59000, 60000, 59800, 30000, 1000, 59900, 60000, 2000});
    EXPECT_EQ(page->Wizard().PushStep(Brake()).status->GetLabel(), "Full press held: 59950");
    Press(page->Wizard().PushStep(Brake()).next);
    Poll(0, 1000, 0);
    Press(page->Wizard().RestStep(Clutch()).next);
    Poll(50000, 1000, 0);
    Press(page->Wizard().PushStep(Clutch()).next);

    // 59800 to 60000 at the top: 200 counts, a point and one of margin.
    EXPECT_EQ(page->Wizard().Summary().PedalText(Brake())->GetLabel(),
              "Brake: Min 0 to 1257, Max 48100 to 59436; suggested dead zones: bottom 1, top 2 "
              "points");
}

// Each pedal rests with noise and is pressed to a steady top; the summary shows, and "Finish
// calibration" writes, the ends moved in by the suggested dead zones or, unticked, by two points.
TEST_F(WizardTest, FinishWritesWhatTheSummaryShows) {
    struct Case {
        const char* what;
        bool useSuggested;
        Calibration throttle;
        Calibration brake;
        Calibration clutch;
        const char* throttleText;
    };
    const Case cases[] = {
        {"suggested dead zones",
         true,
         {1771, 30757, 59743},
         {1071, 20407, 39743},
         {5771, 34757, 63743},
         "Throttle: Min 2570 to 1771, Max 65535 to 59743; suggested dead zones: bottom 3, top 1 "
         "points"},
        {"margins",
         false,
         {1514, 30500, 59486},
         {814, 20150, 39486},
         {5514, 34500, 63486},
         "Throttle: Min 2570 to 1514, Max 65535 to 59486; suggested dead zones: bottom 3, top 1 "
         "points"},
    };
    struct Travel {
        const Pedal& pedal;
        int rest;
        int press;
    };
    const Travel travels[] = {
        {Throttle(), 1000, 60000}, {Brake(), 300, 40000}, {Clutch(), 5000, 64000}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        OpenWizard();
        Press(page->Wizard().StartButton());
        PollOnce(5000, 300, 1000);
        for (const Travel& travel : travels) {
            // 400 counts of noise at rest; the top of the press steady.
            std::vector<int> rest;
            rest.reserve(21);
            for (int i = 0; i <= 20; ++i)
                rest.push_back(travel.rest + (i % 4 == 1 ? 300 : i % 4 == 3 ? -100 : 0));
            Feed(travel.pedal, rest);
            Press(page->Wizard().RestStep(travel.pedal).next);
            Feed(travel.pedal, {travel.rest, (travel.rest + travel.press) / 2, travel.press,
                                travel.press, travel.press, travel.rest});
            Press(page->Wizard().PushStep(travel.pedal).next);
        }
        ASSERT_EQ(CurrentStep(), 7);
        CalibrationSummary& summary = page->Wizard().Summary();
        EXPECT_TRUE(summary.UseSuggested()->GetValue()) << "ticked by default";
        const auto* window = wxDynamicCast(wxGetTopLevelParent(page), wxTopLevelWindow);
        EXPECT_EQ(window->GetDefaultItem(), summary.Finish()) << "its forward button";
        if (!test.useSuggested)
            UseMargins();
        EXPECT_EQ(summary.PedalText(Throttle())->GetLabel(), test.throttleText);

        PressAndHandle(summary.Finish());

        EXPECT_EQ(CurrentStep(), 0);
        EXPECT_EQ(script->Calibration(controller, kThrottleObject), test.throttle);
        EXPECT_EQ(script->Calibration(controller, kBrakeObject), test.brake);
        EXPECT_EQ(script->Calibration(controller, kClutchObject), test.clutch);
        page->Destroy();
    }
}

} // namespace
