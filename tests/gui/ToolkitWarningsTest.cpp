// The windows print nothing on the terminal: GTK warns when a widget is given less room than it
// needs, which the pages must not do at any moment, the first layout included.
#include "device/DeviceSeams.h"
#include "support/FrameActions.h"
#include "support/FrameDependencies.h"
#include "support/GuiTest.h"
#include "support/PedalPageFixture.h"
#include "support/ToolkitMessages.h"
#include "ui/MainFrame.h"
#include "ui/MainMenuBar.h"
#include "ui/NoDeviceTemplatePanel.h"
#include "ui/PedalSetTemplatePanel.h"

#include <gmock/gmock.h>

#include <wx/notebook.h>
#include <wx/simplebook.h>

namespace {

struct OpeningCase {
    const char* name;
    std::vector<AxisCalibration> calibration;
    int openingTab; // of the page's top notebook: 0 Settings, 1 Calibration
};

void PrintTo(const OpeningCase& opening, std::ostream* out) {
    *out << opening.name;
}

class ToolkitWarningsTest : public ScriptedDirectInputTest,
                            public ::testing::WithParamInterface<OpeningCase> {
public:
    ~ToolkitWarningsTest() override { DestroyFrame(frame); }

protected:
    // Lets the toolkit lay out and draw what changed.
    static void Settle() { PumpFor(60); }

    MainFrame* frame = nullptr;
};

// Two sets: the second set's page is built hidden and first shown when it is chosen.
TEST_P(ToolkitWarningsTest, PagesShowAndSwitchTabsWithoutAWarning) {
    for (const wchar_t* name : {L"PX7 Pedals", L"PX7 Pedals"}) {
        const int controller = script->AddController(name, kVidPid22D2);
        for (const AxisCalibration& axis : GetParam().calibration)
            script->SetCalibration(controller, axis.object, axis.values[0], axis.values[1],
                                   axis.values[2]);
    }
    ClearToolkitMessages();

    frame = new MainFrame(TestFrameDependencies());
    frame->Show();
    ASSERT_TRUE(PumpUntil([this] {
        return frame->GetDevicePages().size() == 3 && frame->AllPagesBuilt() &&
               frame->GetBook()->GetCurrentPage() == frame->GetDevicePages()[1].second;
    }));
    Settle();

    const auto choose = [this](std::size_t position) {
        ChooseDeviceItem(*frame, frame->GetDevicePages()[position].first);
        return PumpUntil([this, position] {
            return frame->GetBook()->GetCurrentPage() == frame->GetDevicePages()[position].second;
        });
    };
    for (const std::size_t position : {1U, 2U}) {
        SCOPED_TRACE(position);
        ASSERT_TRUE(choose(position));
        Settle();
        auto* page = dynamic_cast<PedalSetTemplatePanel*>(frame->GetDevicePages()[position].second);
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(page->Pages()->GetSelection(), GetParam().openingTab);

        // Every tab of the page and every page of the wizard, each shown once.
        page->Pages()->SetSelection(0);
        Settle();
        for (std::size_t tab = 0; tab < page->SettingsPages()->GetPageCount(); ++tab) {
            page->SettingsPages()->SetSelection(tab);
            Settle();
        }
        page->Pages()->SetSelection(1);
        Settle();
        for (std::size_t step = 0; step < page->Wizard().Book()->GetPageCount(); ++step) {
            page->Wizard().Book()->ChangeSelection(step);
            Settle();
        }
        page->Wizard().Book()->ChangeSelection(0);
    }

    // "None": the no-device page.
    ASSERT_TRUE(choose(0));
    EXPECT_NE(dynamic_cast<NoDeviceTemplatePanel*>(frame->GetBook()->GetCurrentPage()), nullptr);
    Settle();

    EXPECT_THAT(ToolkitWarnings(), ::testing::IsEmpty());
}

// Min 0 with Center 32767 is a set that was never calibrated: its page opens on the wizard.
INSTANTIATE_TEST_SUITE_P(
    OpeningTabs, ToolkitWarningsTest,
    ::testing::Values(
        OpeningCase{"CalibratedOpensOnSettings", kCalibratedSet, 0},
        OpeningCase{"UncalibratedOpensOnCalibration", {{kThrottleObject, {0, 32767, 65535}}}, 1}),
    [](const ::testing::TestParamInfo<OpeningCase>& tested) { return tested.param.name; });

} // namespace
