// Keeping a pedal set's calibration on this computer through the main frame: the header's
// status, File > Save's keeping and what the user is told, with a keeper that runs nothing.
#include "device/DIHandlerThread.h"
#include "support/AnswerQuestion.h"
#include "support/FakeKeeper.h"
#include "support/FrameActions.h"
#include "support/GuiTest.h"
#include "ui/MainFrame.h"
#include "ui/MainMenuBar.h"
#include "ui/PedalSetTemplatePanel.h"

#include <wx/simplebook.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include <string>

namespace {

const wxString kKept = "Kept on this computer";
const wxString kNotKept = wxString::FromUTF8("Not kept on this computer \u2013 File > Save");

// The calibration every scripted set starts with, in the device's axis order.
const CalibrationKeeper::Axes kScriptedStart{
    {{0, 32767, 65535}, {0, 32767, 65535}, {0, 32767, 65535}}};

class KeepingTest : public ScriptedDirectInputTest {
public:
    ~KeepingTest() override {
        DestroyFrame(frame);
        UseNoKeeper();
    }
    KeepingTest(const KeepingTest&) = delete;
    KeepingTest& operator=(const KeepingTest&) = delete;

protected:
    KeepingTest() { UseFakeKeeper(keeper); }

    // A pedal set the kernel reports: it has an event node.
    int AddKernelSet(const std::wstring& name, DWORD vidPid = kVidPid22D0,
                     const std::wstring& node = L"/dev/input/event5") {
        const int controller = script->AddController(name, vidPid);
        for (DWORD object : {0x302u, 0x402u, 0x502u})
            script->SetCalibration(controller, object, 0, 32767, 65535);
        script->SetPath(controller, node);
        return controller;
    }

    void OpenFrame() {
        frame = new MainFrame();
        frame->Show();
        ASSERT_TRUE(PumpUntil([this] { return !frame->GetDevicePages().empty(); }));
        ASSERT_TRUE(PumpUntil([this] { return frame->GetShownPedalPage() != nullptr; }));
    }

    PedalSetTemplatePanel* Page(std::size_t position = 1) const {
        return static_cast<PedalSetTemplatePanel*>(frame->GetDevicePages().at(position).second);
    }

    // File > Save, then what its handler left to run.
    void Save() {
        auto* bar = static_cast<MainMenuBar*>(frame->GetMenuBar());
        bar->GetMenu(0)->SendEvent(bar->GetSaveItem()->GetId());
    }

    // Ends the keeping that runs and answers the message it leads to.
    Asked EndKeeping(CalibrationKeeper::Outcome outcome, int status) {
        Asked asked;
        wxTEST_DIALOG(
            {
                keeper->End(outcome, status);
                wxTheApp->ProcessPendingEvents();
            },
            AnswerQuestion(asked, wxID_OK));
        return asked;
    }

    std::shared_ptr<FakeKeeper::Record> keeper = std::make_shared<FakeKeeper::Record>();
    MainFrame* frame = nullptr;
};

TEST_F(KeepingTest, TheHeaderSaysWhetherTheSetsCalibrationIsKept) {
    AddKernelSet(L"PX7 kept", kVidPid22D0, L"/dev/input/event5");
    AddKernelSet(L"PX7 other", kVidPid22D2, L"/dev/input/event6");
    script->AddController(L"PX7 simulated", kVidPid22D0); // no event node
    keeper->kept[0x22D0] = kScriptedStart;
    keeper->kept[0x22D2] = {{{0, 32767, 65535}, {0, 30000, 65535}, {0, 32767, 65535}}};
    OpenFrame();

    EXPECT_TRUE(Page(1)->m_keptStatusText->IsShown());
    EXPECT_EQ(Page(1)->m_keptStatusText->GetLabel(), kKept);
    EXPECT_TRUE(Page(2)->m_keptStatusText->IsShown());
    EXPECT_EQ(Page(2)->m_keptStatusText->GetLabel(), kNotKept) << "the brake's centre differs";
    EXPECT_FALSE(Page(3)->m_keptStatusText->IsShown()) << "a simulated set has nothing to keep";
    EXPECT_FALSE(Page(3)->CanKeepCalibration());

    // At the header's right.
    const wxRect header = Page(1)->m_headerPanel->GetClientRect();
    const wxRect status = Page(1)->m_keptStatusText->GetRect();
    EXPECT_NEAR(status.GetRight(), header.GetRight(), 10);
    EXPECT_GT(status.GetLeft(), Page(1)->m_deviceNameText->GetRect().GetRight());

    // A write changes what the set holds: no longer what is kept.
    Page(1)->m_throttleMinText->SetValue("100");
    Page(1)->WriteCalibration();
    EXPECT_EQ(Page(1)->m_keptStatusText->GetLabel(), kNotKept);
    EXPECT_TRUE(keeper->requests.empty()) << "a write alone keeps nothing";
}

TEST_F(KeepingTest, WithoutAKeeperTheStatusIsNotShown) {
    UseNoKeeper(); // as on Windows, where the system keeps the calibration
    AddKernelSet(L"PX7");
    OpenFrame();

    EXPECT_FALSE(Page()->m_keptStatusText->IsShown());
    Save();
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(script->Count(DiCall::SetCalibration), 3) << "Save still writes the page";
}

TEST_F(KeepingTest, SaveKeepsWhatTheSetHoldsAndSaysSoOnceKept) {
    AddKernelSet(L"PX7 Pedals");
    OpenFrame();
    PedalSetTemplatePanel* page = Page();
    EXPECT_EQ(page->m_keptStatusText->GetLabel(), kNotKept);
    page->m_throttleMinText->SetValue("1234");
    page->m_clutchCenterText->SetValue("-5");

    Save();

    ASSERT_EQ(keeper->requests.size(), 1u);
    const FakeKeeper::Request& request = keeper->requests[0];
    EXPECT_EQ(request.vendor, 0x1DD2);
    EXPECT_EQ(request.product, 0x22D0);
    const CalibrationKeeper::Axes expected{
        {{0, -5, 65535}, {0, 32767, 65535}, {1234, 32767, 65535}}};
    EXPECT_EQ(request.axes, expected) << "clutch, brake, throttle: what was just written";
    EXPECT_EQ(script->Calls(DiCall::SetCalibration).size(), 3u) << "written before it is kept";
    // The window stays live while the keeping runs, and a second Save starts no second one.
    PumpFor(20);
    Save();
    EXPECT_EQ(keeper->requests.size(), 1u);

    const Asked told = EndKeeping(CalibrationKeeper::Outcome::Kept, 0);
    EXPECT_EQ(told.message, "The calibration of PX7 Pedals is kept on this computer. Games "
                            "started from now on use it; a running game must reopen its "
                            "controllers.");
    EXPECT_EQ(told.caption, "Brenvik Control Panel");
    EXPECT_EQ(page->m_keptStatusText->GetLabel(), kKept);

    // Saving what is already kept asks nothing: no keeping, no message.
    Save();
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(keeper->requests.size(), 1u);
    EXPECT_TRUE(keeper->running.empty());
}

TEST_F(KeepingTest, WhatTheUserIsToldWhenItIsNotKept) {
    struct Case {
        CalibrationKeeper::Outcome outcome;
        int status;
        const char* message;
    } cases[] = {
        {CalibrationKeeper::Outcome::Dismissed, 126,
         "The calibration was not kept on this computer: it holds until PX7 Pedals is "
         "unplugged."},
        {CalibrationKeeper::Outcome::NoPermission, 127,
         "The calibration could not be kept on this computer (no permission). It holds until "
         "PX7 Pedals is unplugged."},
        {CalibrationKeeper::Outcome::Failed, 3,
         "The calibration could not be kept on this computer: the keeping program ended with "
         "status 3. It holds until PX7 Pedals is unplugged."},
    };
    AddKernelSet(L"PX7 Pedals");
    OpenFrame();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.status);
        Save();
        ASSERT_EQ(keeper->running.size(), 1u);
        const Asked told = EndKeeping(test.outcome, test.status);
        EXPECT_EQ(told.message, test.message);
        EXPECT_EQ(told.caption, "Brenvik Control Panel");
        EXPECT_EQ(Page()->m_keptStatusText->GetLabel(), kNotKept);
        EXPECT_TRUE(keeper->kept.empty());
    }
    EXPECT_EQ(keeper->requests.size(), 3u) << "each Save after a failure tries again";
}

TEST_F(KeepingTest, SetsOfOneModelShareTheKeptCalibrationAndTheMessageSaysSo) {
    AddKernelSet(L"PX7 A", kVidPid22D0, L"/dev/input/event5");
    AddKernelSet(L"PX7 B", kVidPid22D0, L"/dev/input/event6");
    OpenFrame();

    Save();
    const Asked told = EndKeeping(CalibrationKeeper::Outcome::Kept, 0);
    EXPECT_EQ(told.message, "The calibration of PX7 A is kept on this computer. Games started "
                            "from now on use it; a running game must reopen its controllers. "
                            "Pedal sets of the same model share one kept calibration: all 2 "
                            "attached now use it.");
    // The other set holds the same calibration: its page shows it kept as well.
    EXPECT_EQ(Page(1)->m_keptStatusText->GetLabel(), kKept);
    EXPECT_EQ(Page(2)->m_keptStatusText->GetLabel(), kKept);
}

TEST_F(KeepingTest, QuittingAndSwitchingSetsNeverKeep) {
    AddKernelSet(L"PX7 A", kVidPid22D0, L"/dev/input/event5");
    AddKernelSet(L"PX7 B", kVidPid22D2, L"/dev/input/event6");
    OpenFrame();
    Page(1)->m_throttleMinText->SetValue("77");
    Page(1)->WriteCalibration();

    ChooseDeviceItem(*frame, frame->GetDevicePages().at(2).first);
    ASSERT_TRUE(PumpUntil([this] { return frame->GetShownPedalPage() == Page(2); }));
    frame->Close();
    PumpUntil([] { return wxTopLevelWindows.empty(); });
    frame = nullptr;

    EXPECT_TRUE(keeper->requests.empty());
}

} // namespace
