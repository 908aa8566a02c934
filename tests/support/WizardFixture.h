// The wizard's tests' fixture: a scripted pedal set's page on its Calibration tab, polls that
// bring raw positions, positions handed to the wizard at chosen times, runs to the summary, and
// the device calls made.
#pragma once

#include "support/FrameActions.h"
#include "support/PedalPageFixture.h"

#include <wx/simplebook.h>
#include <wx/slider.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace wizard_test {

using Page = PedalSetTemplatePanel;
using Button = ControlOf<wxButton>;
using Box = ControlOf<wxCheckBox>;

struct PedalSamples {
    LONG rest;
    LONG push;
};

struct RunSamples {
    PedalSamples throttle;
    PedalSamples brake;
    PedalSamples clutch;
};

// The "Next" buttons of pages 1 to 6 or the "Back" buttons of pages 2 to 7 (the summary's last).
inline std::vector<Button> StepButtons(bool back) {
    const StepButton member =
        back ? &CalibrationWizard::Step::back : &CalibrationWizard::Step::next;
    std::vector<Button> buttons;
    for (const Pedal& pedal : Pedal::All()) {
        buttons.push_back(RestButtonOf(pedal, member));
        buttons.push_back(PushButtonOf(pedal, member));
    }
    if (back) {
        buttons.erase(buttons.begin());
        buttons.push_back([](const Page* page) { return page->Wizard().Summary().Back(); });
    }
    return buttons;
}
inline const std::vector<Button> kNextButtons = StepButtons(false);
inline const std::vector<Button> kBackButtons = StepButtons(true);

inline const char* PedalOf(DWORD object) {
    switch (object) {
    case kClutchObject:
        return "clutch";
    case kBrakeObject:
        return "brake";
    case kThrottleObject:
        return "throttle";
    default:
        return "?";
    }
}

inline std::string Written(const char* pedal, const Calibration& values) {
    return std::string("write ") + pedal + " " + std::to_string(values[0]) + " " +
           std::to_string(values[1]) + " " + std::to_string(values[2]);
}

class WizardTest : public PedalPageTest {
protected:
    // The page of a selected pedal set holding kCalibratedSet, showing the Calibration tab.
    Page* OpenWizard() {
        if (controller < 0)
            controller = AddPedalSet(L"PX7");
        else
            SetCalibration(controller, kCalibratedSet);
        page = OpenSelectedPage();
        page->Pages()->ChangeSelection(1);
        return page;
    }

    // The pedals where the device reports them, delivered to the page by one poll cycle, then
    // held there for a second.
    void Poll(LONG clutch, LONG brake, LONG throttle) {
        PollOnce(clutch, brake, throttle);
        HoldStill(page, clutch, brake, throttle);
    }

    void PollOnce(LONG clutch, LONG brake, LONG throttle) {
        script->SetState(controller, clutch, brake, throttle);
        ASSERT_TRUE(thread.pollOnce());
        ASSERT_TRUE(PumpUntil([&] {
            return page->Wizard().PushStep(Clutch()).slider->GetValue() == clutch &&
                   page->Wizard().PushStep(Brake()).slider->GetValue() == brake &&
                   page->Wizard().PushStep(Throttle()).slider->GetValue() == throttle;
        }));
    }

    // "Start calibration" and every "Next" up to the summary, each pedal pushed in turn while
    // the others rest, as a person calibrating would.
    void RunToSummary(const RunSamples& s) {
        const LONG clutch = s.clutch.rest;
        const LONG brake = s.brake.rest;
        const LONG throttle = s.throttle.rest;
        Press(page->Wizard().StartButton());
        Poll(clutch, brake, throttle);
        Press(page->Wizard().RestStep(Throttle()).next);
        Poll(clutch, brake, s.throttle.push);
        Press(page->Wizard().PushStep(Throttle()).next);
        Poll(clutch, brake, throttle);
        Press(page->Wizard().RestStep(Brake()).next);
        Poll(clutch, s.brake.push, throttle);
        Press(page->Wizard().PushStep(Brake()).next);
        Poll(clutch, brake, throttle);
        Press(page->Wizard().RestStep(Clutch()).next);
        Poll(s.clutch.push, brake, throttle);
        Press(page->Wizard().PushStep(Clutch()).next);
    }

    // The summary's ends moved in by the fixed margins of two points.
    void UseMargins() { Tick(page->Wizard().Summary().UseSuggested(), false); }

    // Counts of `pedal`, the others where they are, handed to the wizard as polls 50 ms apart,
    // at times after every poll so far.
    void Feed(const Pedal& pedal, const std::vector<int>& counts) {
        const std::int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count();
        fedMs = std::max(fedMs + 50, now);
        std::int32_t positions[3] = {};
        for (const Pedal& other : Pedal::All())
            positions[other.axis] = page->Wizard().PushStep(other).slider->GetValue();
        for (const int count : counts) {
            positions[pedal.axis] = count;
            page->Wizard().ShowPositions(positions, fedMs);
            fedMs += 50;
        }
    }

    // Calibration-mode changes, calibration writes and reads, in order: "raw clutch",
    // "write brake 1 2 3", "read throttle".
    std::vector<std::string> DeviceCalls() const {
        std::vector<std::string> calls;
        for (const DiCallRecord& call : script->Calls()) {
            const std::string pedal = PedalOf(call.object);
            if (call.call == DiCall::SetCalibrationMode)
                calls.push_back((call.data == 1 ? "raw " : "cooked ") + pedal);
            else if (call.call == DiCall::SetCalibration)
                calls.push_back(Written(pedal.c_str(), call.values));
            else if (call.call == DiCall::GetCalibration)
                calls.push_back("read " + pedal);
        }
        return calls;
    }

    int CurrentStep() const { return page->Wizard().Book()->GetSelection(); }

    int controller = -1;
    Page* page = nullptr;
    std::int64_t fedMs = 0;
};

} // namespace wizard_test
