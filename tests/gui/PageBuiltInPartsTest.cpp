// A pedal set page built one part at a time: a shell first, then each part on its own call,
// ending as the page built whole; it shows its set before the tabs it does not open on are built;
// what the page is told about its set meanwhile is kept and applied once it has loaded its set.
#include "support/PageControls.h"
#include "support/PedalPageFixture.h"
#include "ui/PageStyle.h"

#include <wx/notebook.h>
#include <wx/simplebook.h>
#include <wx/slider.h>
#include <wx/stattext.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Page = PedalSetTemplatePanel;

// Builds the rest of `page`, part by part; returns the number of calls that built a part.
int BuildParts(Page* page) {
    int parts = 0;
    bool more = true;
    while (more) {
        EXPECT_FALSE(page->IsBuilt());
        more = page->BuildNextPart();
        ++parts;
    }
    return parts;
}

std::vector<std::string> TabTexts(const wxBookCtrlBase* book) {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < book->GetPageCount(); ++i)
        texts.push_back(book->GetPageText(i).utf8_string());
    return texts;
}

// What a page shows of its set: every label and field of its pedal tabs, the "Raw" boxes, the
// load-cell choice, the header and the tab it opens on.
std::vector<std::string> Shown(const Page* page) {
    std::vector<std::string> shown = TabTexts(page->Pages());
    for (const std::string& text : TabTexts(page->SettingsPages()))
        shown.push_back(text);
    shown.push_back(page->DeviceNameText()->GetLabel().utf8_string());
    shown.push_back("opens on " + std::to_string(page->Pages()->GetSelection()));
    for (const Pedal& pedal : Pedal::All()) {
        const PedalTab& tab = page->Tab(pedal);
        for (const PedalTab::Row* row :
             {&tab.Bottom(), &tab.Top(), &tab.Min(), &tab.Center(), &tab.Max()})
            shown.push_back(row->label->GetLabel().utf8_string() + " " +
                            row->text->GetValue().utf8_string());
        shown.push_back(std::string("raw ") + (tab.RawCheck()->GetValue() ? "ticked" : "clear"));
    }
    shown.push_back("load cell " +
                    std::to_string(page->Tab(Brake()).LoadcellChoice()->GetSelection()));
    shown.push_back("wizard pages " + std::to_string(page->Wizard().Book()->GetPageCount()));
    return shown;
}

class PageBuiltInPartsTest : public PedalPageTest {};

// A calibrated set's page opens on Settings, an uncalibrated one's on Calibration.
TEST_F(PageBuiltInPartsTest, EndsAsThePageBuiltWhole) {
    AddPedalSet(L"PX7 A");
    AddPedalSet(L"PX7 B", {{kBrakeObject, {0, 32767, 65535}}}, kVidPid22D0);
    for (const int controller : {0, 1}) {
        SCOPED_TRACE(controller);
        const auto position = static_cast<std::size_t>(controller) + 1;
        Page* whole = OpenPage(position);
        script->ClearCalls();

        Page* inParts = OpenPage(position, Page::Building::InParts);

        EXPECT_FALSE(inParts->IsBuilt());
        EXPECT_EQ(inParts->GetChildren().size(), 0u) << "the shell holds no control";
        EXPECT_EQ(inParts->GetDeviceName(), whole->GetDeviceName());
        EXPECT_FALSE(inParts->HasUnwrittenValues());
        EXPECT_FALSE(inParts->IsCalibrating());

        // The header and the notebook first, still empty.
        EXPECT_TRUE(inParts->BuildNextPart());
        EXPECT_EQ(inParts->DeviceNameText()->GetLabel(), whole->DeviceNameText()->GetLabel());
        EXPECT_EQ(inParts->Pages()->GetPageCount(), 0u);
        EXPECT_EQ(script->Count(DiCall::GetCalibration), 0)
            << "no calibration read before the load";
        // Each pedal tab, the Trace tab, the loading, the Calibration tab, the Games tab.
        EXPECT_EQ(BuildParts(inParts), 7);

        EXPECT_TRUE(inParts->IsBuilt());
        EXPECT_FALSE(inParts->BuildNextPart()) << "a built page builds nothing more";
        EXPECT_TRUE(whole->IsBuilt());
        EXPECT_EQ(Shown(inParts), Shown(whole));
        EXPECT_EQ(inParts->Pages()->GetSelection(), controller == 0 ? 0 : 1);
        EXPECT_EQ(script->Count(DiCall::GetCalibration, controller), 3);
        EXPECT_FALSE(inParts->HasUnwrittenValues());
    }
    EXPECT_TRUE(TestLog().Messages().empty());
}

// The page shows its set, loaded into its Settings tab, before the tabs it does not open on are
// built; a page that opens on the Calibration tab has it built before it shows. The tabs built
// later take their places, and the tab on show stays.
TEST_F(PageBuiltInPartsTest, ShowsItsSetBeforeTheTabsItDoesNotOpenOn) {
    AddPedalSet(L"PX7 A");
    AddPedalSet(L"PX7 B", {{kBrakeObject, {0, 32767, 65535}}}, kVidPid22D0);
    struct Case {
        std::size_t position;
        std::vector<std::string> tabsWhenShown;
        std::size_t opensOn;
        std::string brakeCenter;
    };
    const Case cases[] = {
        {1, {"Settings", "Trace"}, 0, "24050"},
        {2, {"Settings", "Calibration", "Trace"}, 1, "32767"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.position);
        Page* page = OpenPage(test.position, Page::Building::InParts);
        int parts = 0;
        while (!page->IsShowingSet()) {
            ASSERT_TRUE(page->BuildNextPart());
            ++parts;
        }

        EXPECT_EQ(parts, 4) << "the header, the throttle's tab, the Trace tab and the loading";
        EXPECT_FALSE(page->IsBuilt());
        EXPECT_TRUE(page->Pages()->IsShown());
        EXPECT_EQ(TabTexts(page->Pages()), test.tabsWhenShown);
        EXPECT_EQ(TabTexts(page->SettingsPages()), std::vector<std::string>{"Throttle"});
        EXPECT_EQ(page->Pages()->GetSelection(), static_cast<int>(test.opensOn));
        EXPECT_EQ(Text(page->Tab(Throttle()).Min().text), std::to_string(10 * 257));

        // The brake's and the clutch's tabs, the Calibration tab, the Games tab.
        EXPECT_EQ(BuildParts(page), 4);

        EXPECT_TRUE(page->IsBuilt());
        EXPECT_EQ(TabTexts(page->SettingsPages()),
                  (std::vector<std::string>{"Throttle", "Brake", "Clutch"}));
        EXPECT_EQ(Text(page->Tab(Brake()).Center().text), test.brakeCenter);
        EXPECT_EQ(Text(page->Tab(Clutch()).Max().text), std::to_string(65535 - 3 * 257));
        EXPECT_FALSE(page->HasUnwrittenValues());
        EXPECT_EQ(TabTexts(page->Pages()),
                  (std::vector<std::string>{"Settings", "Calibration", "Games", "Trace"}));
        EXPECT_EQ(page->Pages()->GetPage(1), &page->Wizard());
        EXPECT_EQ(page->Pages()->GetPage(2), &page->Games());
        EXPECT_EQ(page->Pages()->GetSelection(), static_cast<int>(test.opensOn));
    }
    EXPECT_TRUE(TestLog().Messages().empty());
}

// A set that goes after its page showed but before the wizard is built leaves the wizard's
// controls disabled too, until it is back.
TEST_F(PageBuiltInPartsTest, SetOutBeforeTheWizardIsBuiltLeavesItsControlsDisabled) {
    AddPedalSet(L"PX7");
    Page* page = OpenPage(1, Page::Building::InParts);
    while (!page->IsShowingSet())
        ASSERT_TRUE(page->BuildNextPart());

    page->SetUnplugged(true);
    BuildParts(page);

    ASSERT_TRUE(page->IsBuilt());
    // Every wizard button and slider among them.
    for (wxWindow* control : SetControlsOf(page))
        EXPECT_FALSE(control->IsEnabled()) << control->GetName();

    page->SetUnplugged(false);

    for (wxWindow* control : SetControlsOf(page))
        EXPECT_TRUE(control->IsEnabled()) << control->GetName();
}

// Unplugged while only its shell stands, the page says so in its header, its first part, and,
// once built, leaves every control that needs the set disabled until the set is back.
TEST_F(PageBuiltInPartsTest, PlugStateToldWhileUnbuiltIsApplied) {
    AddPedalSet(L"PX7");
    Page* page = OpenPage(1, Page::Building::InParts);

    page->SetUnplugged(true);

    EXPECT_TRUE(page->IsUnplugged());
    // The header, its first part, says so.
    ASSERT_TRUE(page->BuildNextPart());
    EXPECT_TRUE(page->UnpluggedLabel()->IsShown());
    BuildParts(page);
    for (wxWindow* control : SetControlsOf(page))
        EXPECT_FALSE(control->IsEnabled()) << control->GetName();

    page->SetUnplugged(false);

    EXPECT_FALSE(page->UnpluggedLabel()->IsShown());
    for (wxWindow* control : SetControlsOf(page))
        EXPECT_TRUE(control->IsEnabled()) << control->GetName();
}

// While unbuilt the page writes nothing of its own, reads nothing again and ignores polls; a
// kept calibration it is given reaches the set at once and shows once the page is built.
TEST_F(PageBuiltInPartsTest, UnbuiltPageActsOnlyOnTheSet) {
    const int controller = AddPedalSet(L"PX7");
    Page* page = OpenPage(1, Page::Building::InParts);
    thread.SelectDevice(thread.IdAt(1));
    script->ClearCalls();

    EXPECT_EQ(page->WriteCalibration(), Page::WriteOutcome::Taken) << "nothing to write";
    page->ReadSetAgain();
    script->SetState(controller, 1000, 2000, 3000);
    ASSERT_TRUE(thread.pollOnce());
    wxTheApp->ProcessPendingEvents();
    EXPECT_TRUE(script->Calls(DiCall::SetCalibration).empty());
    EXPECT_EQ(script->Count(DiCall::GetCalibration), 0);

    pedal_set::SetCalibration kept{};
    kept[0] = {100, 30000, 60000}; // clutch
    kept[1] = {200, 31000, 61000}; // brake
    kept[2] = {300, 32000, 62000}; // throttle
    page->TakeKeptCalibration(kept);
    EXPECT_EQ(script->Calibration(controller, kBrakeObject), (Calibration{200, 31000, 61000}));

    BuildParts(page);
    EXPECT_EQ(Text(page->Tab(Throttle()).Min().text), "300");
    EXPECT_EQ(Text(page->Tab(Clutch()).Max().text), "60000");
    EXPECT_EQ(page->Tab(Throttle()).AxisSlider()->GetValue(), kSliderBeforeFirstPoll)
        << "the poll before the page was built is not shown";
    ASSERT_TRUE(thread.pollOnce());
    ASSERT_TRUE(PumpUntil([&] { return page->Tab(Throttle()).AxisSlider()->GetValue() == 3000; }));
}

// Between the loading and their tabs, the brake and the clutch are what the page held of them:
// a write sends the set exactly that, one the system made meanwhile is read in, and the tabs
// show it once built, as written; a tab built while the set is out or the wizard runs has its
// controls locked like the others.
TEST_F(PageBuiltInPartsTest, PedalsWithoutTabsWriteAndShowWhatThePageHolds) {
    const int controller = AddPedalSet(L"PX7");
    struct Case {
        const char* name;
        bool unplugged;
        bool calibrating;
    };
    const Case cases[] = {
        {"plugged in", false, false}, {"out", true, false}, {"calibrating", false, true}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        SetCalibration(controller, kCalibratedSet);
        // An uncalibrated brake opens the page on the wizard, built before the page shows.
        if (test.calibrating)
            SetCalibration(controller, {{kBrakeObject, {0, 32767, 65535}}});
        Page* page = OpenPage(1, Page::Building::InParts);
        while (!page->IsShowingSet())
            ASSERT_TRUE(page->BuildNextPart());
        ASSERT_EQ(page->SettingsPages()->GetPageCount(), 1u);
        // The system set the brake's calibration again; the page reads it.
        script->SetCalibration(controller, kBrakeObject, 1234, 30000, 60000);
        page->ReadSetAgain();
        script->ClearCalls();

        page->Tab(Throttle()).Min().text->ChangeValue("3000");
        EXPECT_EQ(page->WriteCalibration(), Page::WriteOutcome::Taken);

        EXPECT_EQ(script->Calibration(controller, kThrottleObject)[0], 3000);
        EXPECT_EQ(script->Calibration(controller, kBrakeObject), (Calibration{1234, 30000, 60000}));
        EXPECT_EQ(script->Count(DiCall::SetCalibration, controller), 3) << "every axis";
        if (test.calibrating) {
            Press(page->Wizard().StartButton());
            ASSERT_TRUE(page->IsCalibrating());
        }
        page->SetUnplugged(test.unplugged);
        BuildParts(page);

        EXPECT_EQ(Text(page->Tab(Brake()).Min().text), "1234");
        EXPECT_EQ(Text(page->Tab(Brake()).Max().text), "60000");
        EXPECT_FALSE(page->HasUnwrittenValues(Brake()));
        EXPECT_EQ(page->Tab(Brake()).WrittenCalibration(),
                  (pedal_set::AxisCalibration{1234, 30000, 60000}));
        const bool locked = test.unplugged || test.calibrating;
        for (const Pedal* pedal : {&Brake(), &Clutch()})
            for (wxWindow* control : page->Tab(*pedal).Writers())
                EXPECT_EQ(control->IsEnabled(), !locked) << control->GetName();
    }
}

// A set that is out while the page is unbuilt takes a kept calibration once it is back.
TEST_F(PageBuiltInPartsTest, KeptWhileOutAndUnbuiltReachesTheSetOnceBack) {
    const int controller = AddPedalSet(L"PX7");
    Page* page = OpenPage(1, Page::Building::InParts);
    page->SetUnplugged(true);
    script->ClearCalls();
    pedal_set::SetCalibration kept{};
    for (auto& axis : kept)
        axis = {400, 33000, 64000};

    page->TakeKeptCalibration(kept);
    EXPECT_TRUE(script->Calls(DiCall::SetCalibration).empty()) << "the set is out";
    page->SetUnplugged(false);

    EXPECT_EQ(script->Calibration(controller, kThrottleObject), (Calibration{400, 33000, 64000}));
    BuildParts(page);
    EXPECT_EQ(Text(page->Tab(Brake()).Center().text), "33000");
}

} // namespace
