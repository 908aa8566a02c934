// A "-" or "+" held down steps again and again on a clock the test moves, and writes once when
// released; a click without a hold steps and writes once.
#include "support/PedalPageFixture.h"
#include "ui/RepeatButton.h"
#include "ui/RepeatSchedule.h"

#include <ostream>
#include <string>
#include <vector>

namespace {

// How the hold ends.
enum class End {
    Release,         // the button let go over it: the toolkit's release, then its click
    ClickFirst,      // a toolkit that sends the click before the release
    CaptureLost,     // the pointer's grab taken away: no click follows
    ClickWithoutHold // Space on the focused button: a click alone, no press or release
};

struct HoldCase {
    const char* name;
    std::vector<AxisCalibration> device; // over kCalibratedSet
    ControlOf<wxButton> button;
    long heldMs; // the clock when the hold ends
    End end;
    ControlOf<wxTextCtrl> field;
    long steps;  // the field's steps, up (+) or down (-)
    DWORD pedal; // the axis whose writes are checked
    int writes;  // that many SetCalibration rounds of all three axes: one per write of the page
    bool roomAfter = true; // whether the field can step once more
};

void PrintTo(const HoldCase& test, std::ostream* out) {
    *out << test.name;
}

using repeat_schedule::RepeatsDue;

LONG Number(const wxTextCtrl* field) {
    return static_cast<LONG>(std::stol(field->GetValue().utf8_string()));
}

const HoldCase kHoldCases[] = {
    {"RawHeldOneSecond",
     {},
     PlusOf(Throttle(), &PedalTab::Min),
     1000,
     End::Release,
     FieldOf(Throttle(), &PedalTab::Min),
     1 + RepeatsDue(1000),
     kThrottleObject,
     1},
    {"RawHeldIntoTheFastPace",
     {},
     MinusOf(Clutch(), &PedalTab::Max),
     2500,
     End::Release,
     FieldOf(Clutch(), &PedalTab::Max),
     -(1 + RepeatsDue(2500)),
     kClutchObject,
     1},
    {"RawHeldShorterThanThePause",
     {},
     PlusOf(Throttle(), &PedalTab::Center),
     300,
     End::Release,
     FieldOf(Throttle(), &PedalTab::Center),
     1,
     kThrottleObject,
     1},
    {"ClickBeforeTheRelease",
     {},
     PlusOf(Throttle(), &PedalTab::Min),
     700,
     End::ClickFirst,
     FieldOf(Throttle(), &PedalTab::Min),
     1 + RepeatsDue(700),
     kThrottleObject,
     1},
    {"GrabLost",
     {},
     PlusOf(Brake(), &PedalTab::Center),
     900,
     End::CaptureLost,
     FieldOf(Brake(), &PedalTab::Center),
     1 + RepeatsDue(900),
     kBrakeObject,
     1},
    {"SpaceSteps",
     {},
     MinusOf(Brake(), &PedalTab::Center),
     0,
     End::ClickWithoutHold,
     FieldOf(Brake(), &PedalTab::Center),
     -1,
     kBrakeObject,
     1},
    // At the end of the range the steps stop there; nothing to step, nothing written.
    {"RawHeldToItsEnd",
     {{kThrottleObject, {2570, 34052, 65530}}},
     PlusOf(Throttle(), &PedalTab::Max),
     1500,
     End::Release,
     FieldOf(Throttle(), &PedalTab::Max),
     5,
     kThrottleObject,
     1,
     false},
    {"RawHeldAtItsEnd",
     {},
     PlusOf(Throttle(), &PedalTab::Max),
     1500,
     End::Release,
     FieldOf(Throttle(), &PedalTab::Max),
     0,
     kThrottleObject,
     0,
     false},
    // A point field writes its end, then the centre: one change.
    {"BottomHeld",
     {},
     PlusOf(Throttle(), &PedalTab::Bottom),
     600,
     End::Release,
     FieldOf(Throttle(), &PedalTab::Bottom),
     1 + RepeatsDue(600),
     kThrottleObject,
     2},
};

class HoldToRepeat : public PedalPageTest, public ::testing::WithParamInterface<HoldCase> {
protected:
    static void Send(wxButton* button, wxEventType type) {
        wxMouseEvent event(type);
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
    }
};

TEST_P(HoldToRepeat, StepsWhileHeldAndWritesOnce) {
    const HoldCase& test = GetParam();
    AddPedalSet(L"PX7", test.device);
    Page* page = OpenSelectedPage();
    auto* button = dynamic_cast<RepeatButton*>(test.button(page));
    ASSERT_NE(button, nullptr);
    long long now = 5000;
    button->SetClock([&now] { return now; });
    wxTextCtrl* field = test.field(page);
    const long before = std::stol(Text(field));
    const PedalTab* tab = nullptr;
    for (const Pedal& pedal : Pedal::All())
        for (const wxTextCtrl* ofTab : FieldsOf(page->Tab(pedal)))
            if (ofTab == field)
                tab = &page->Tab(pedal);
    ASSERT_NE(tab, nullptr);
    const std::string centerBefore = Text(tab->Center().text);

    if (test.end != End::ClickWithoutHold) {
        Send(button, wxEVT_LEFT_DOWN);
        EXPECT_TRUE(button->IsHeld());
        // The clock moves in beats of 10 ms, as the button's timer looks.
        for (long ms = 10; ms <= test.heldMs; ms += 10) {
            now = 5000 + ms;
            button->Repeat();
        }
        EXPECT_TRUE(Writes().empty()) << "nothing is written while held";
    }
    switch (test.end) {
    case End::Release:
        Send(button, wxEVT_LEFT_UP);
        Press(button);
        break;
    case End::ClickFirst:
        Press(button);
        Send(button, wxEVT_LEFT_UP);
        break;
    case End::CaptureLost: {
        wxMouseCaptureLostEvent lost(button->GetId());
        lost.SetEventObject(button);
        button->ProcessWindowEvent(lost);
        break;
    }
    case End::ClickWithoutHold:
        Press(button);
        break;
    }
    wxTheApp->ProcessPendingEvents();
    EXPECT_FALSE(button->IsHeld());

    EXPECT_EQ(std::stol(Text(field)), before + test.steps);
    const auto writes = Writes();
    ASSERT_EQ(writes.size(), 3u * static_cast<std::size_t>(test.writes));
    std::vector<Calibration> pedalWrites;
    for (const DiCallRecord& write : writes)
        if (write.object == test.pedal)
            pedalWrites.push_back(write.values);
    const Calibration shown = {Number(tab->Min().text), Number(tab->Center().text),
                               Number(tab->Max().text)};
    if (!pedalWrites.empty()) {
        EXPECT_EQ(pedalWrites.back(), shown) << "the last write holds what the fields show";
    }
    if (test.writes == 2) { // the new end first, with the centre the hold started from
        EXPECT_EQ(pedalWrites.front()[1], static_cast<LONG>(std::stol(centerBefore)));
    }

    // A later click is a click of its own again.
    if (test.roomAfter) {
        script->ClearCalls();
        Press(button);
        EXPECT_EQ(Writes().size(), 3u * (test.writes == 2 ? 2u : 1u));
    }
}

INSTANTIATE_TEST_SUITE_P(PedalTab, HoldToRepeat, ::testing::ValuesIn(kHoldCases),
                         [](const ::testing::TestParamInfo<HoldCase>& hold) {
                             return std::string(hold.param.name);
                         });

} // namespace
