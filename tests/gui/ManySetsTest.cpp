// Many pedal sets at start: the window answers while their pages are built. Pages are built a
// part per turn of the event loop, the shown one first, so no handler builds a whole page, let
// alone all of them; every set still gets its item and page, the shown page follows its set
// while the others are built, and each page, once built, shows its own set.
#include "device/DeviceSeams.h"
#include "support/FrameActions.h"
#include "support/FrameDependencies.h"
#include "support/GuiTest.h"
#include "support/PageControls.h"
#include "support/SteppedThread.h"
#include "ui/MainFrame.h"
#include "ui/MainMenuBar.h"
#include "ui/PedalSetTemplatePanel.h"

#include <wx/app.h>
#include <wx/simplebook.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include <memory>
#include <string>

namespace {

using Page = PedalSetTemplatePanel;
constexpr int kSets = 70;

class ManySetsTest : public ScriptedDirectInputTest {
public:
    ~ManySetsTest() override { DestroyFrame(frame); }
    ManySetsTest(const ManySetsTest&) = delete;
    ManySetsTest& operator=(const ManySetsTest&) = delete;

protected:
    ManySetsTest() = default;

    void OpenFrame() {
        for (int set = 0; set < kSets; ++set) {
            const int controller =
                script->AddController(L"PX7 " + std::to_wstring(set), kVidPid22D2);
            controllers.push_back(controller);
            // Each set's throttle Min tells it from the others.
            script->SetCalibration(controller, 0x502, set, 32767, 65535);
        }
        MainFrameDependencies dependencies = TestFrameDependencies();
        dependencies.makeDeviceThread = [this](wxEvtHandler* handler, HWND window) {
            auto made = std::make_unique<QuietThread>(handler, window);
            thread = made.get();
            return std::unique_ptr<DIHandlerThread>(std::move(made));
        };
        frame = new MainFrame(std::move(dependencies));
        frame->Show();
        thread->Discover();
    }

    std::size_t PagesBuilt() const {
        std::size_t built = 0;
        for (const auto& [id, window] : frame->GetDevicePages())
            if (const auto* page = dynamic_cast<const Page*>(window))
                if (page->IsBuilt())
                    ++built;
        return built;
    }

    std::vector<int> controllers;
    QuietThread* thread = nullptr;
    MainFrame* frame = nullptr;
};

TEST_F(ManySetsTest, PagesAreBuiltInPartsTheShownOneFirst) {
    OpenFrame();
    wxTheApp->ProcessPendingEvents();
    const std::size_t records = thread->GetDevices().size();
    ASSERT_EQ(records, std::size_t{DIHandlerThread::kMaxDevices});
    // Every set has its item and its page at once, none of them built in the list's handler.
    auto* bar = static_cast<MainMenuBar*>(frame->GetMenuBar());
    EXPECT_EQ(bar->GetDeviceItems().size(), records);
    ASSERT_EQ(frame->GetDevicePages().size(), records);
    EXPECT_EQ(PagesBuilt(), 0U);

    ASSERT_TRUE(PumpUntil([&] { return frame->GetShownPedalPage() != nullptr; }));
    EXPECT_EQ(frame->GetShownPedalPage()->GetDeviceId(), thread->IdAt(1));
    EXPECT_LT(PagesBuilt(), records - 1) << "the shown page comes before the others are built";

    // The shown page follows its set while the others are still being built.
    script->SetState(controllers.front(), 0, 0, 23456);
    thread->pollOnce();
    ASSERT_TRUE(PumpUntil([&] {
        return frame->GetShownPedalPage()->Tab(Throttle()).AxisSlider()->GetValue() == 23456;
    }));
    EXPECT_FALSE(frame->AllPagesBuilt());

    // A set chosen before its page was built has its page built next.
    const int last = thread->IdAt(records - 1);
    ChooseDeviceItem(*frame, last);
    ASSERT_TRUE(PumpUntil([&] { return frame->GetShownPedalPage() != nullptr; }));
    EXPECT_EQ(frame->GetShownPedalPage()->GetDeviceId(), last);
    EXPECT_FALSE(frame->AllPagesBuilt());

    ASSERT_TRUE(PumpUntil([&] { return frame->AllPagesBuilt(); }, 120000));
    const auto& pages = frame->GetDevicePages();
    ASSERT_EQ(pages.size(), records);
    // Every page is its own set's.
    for (std::size_t position = 1; position < pages.size(); ++position) {
        const auto* page = dynamic_cast<const Page*>(pages[position].second);
        ASSERT_NE(page, nullptr) << position;
        EXPECT_EQ(page->GetDeviceId(), thread->IdAt(position));
        EXPECT_EQ(page->Tab(Throttle()).Min().text->GetValue(), std::to_string(position - 1));
    }
}

} // namespace
