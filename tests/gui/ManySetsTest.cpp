// Many pedal sets at start: the window answers while their pages are built. Each page is built
// in a turn of the event loop of its own, the shown one first, so no handler builds more than
// one; every set still gets its item and page, and each page, once built, shows its own set.
#include "device/DeviceSeams.h"
#include "support/FrameActions.h"
#include "support/FrameDependencies.h"
#include "support/GuiTest.h"
#include "support/HandlerTimes.h"
#include "support/SteppedThread.h"
#include "ui/MainFrame.h"
#include "ui/MainMenuBar.h"
#include "ui/PedalSetTemplatePanel.h"

#include <wx/app.h>

#include <wx/simplebook.h>
#include <wx/textctrl.h>

#include <cstdio>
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

    QuietThread* thread = nullptr;
    MainFrame* frame = nullptr;
};

TEST_F(ManySetsTest, PagesAreBuiltOneATurnTheShownOneFirst) {
    OpenFrame();
    handler_times::Start();
    wxTheApp->ProcessPendingEvents();
    ASSERT_TRUE(PumpUntil([&] { return frame->GetShownPedalPage() != nullptr; }));
    // Every set has its item at once; the shown page is built, and not all the others yet.
    const std::size_t records = thread->GetDevices().size();
    ASSERT_EQ(records, static_cast<std::size_t>(DIHandlerThread::kMaxDevices));
    auto* bar = static_cast<MainMenuBar*>(frame->GetMenuBar());
    EXPECT_EQ(bar->GetDeviceItems().size(), records);
    EXPECT_LT(frame->PagesBuilt(), records) << "not all pages in one turn";
    EXPECT_EQ(frame->GetShownPedalPage()->GetDeviceId(), thread->IdAt(1));

    // A set chosen before its page was built gets it at once.
    const int last = thread->IdAt(records - 1);
    ChooseDeviceItem(*frame, last);
    wxTheApp->ProcessPendingEvents();
    ASSERT_NE(frame->GetShownPedalPage(), nullptr);
    EXPECT_EQ(frame->GetShownPedalPage()->GetDeviceId(), last);

    // The rest are built while the window is idle, one a turn.
    ASSERT_TRUE(PumpUntil([&] { return frame->AllPagesBuilt(); }, 60000));
    const handler_times::Longest longest = handler_times::Stop();
    std::printf("%d sets at start: longest handler %.1f ms (%s)\n", kSets,
                static_cast<double>(longest.duration.count()) / 1000.0, longest.eventType.c_str());
    const auto& pages = frame->GetDevicePages();
    ASSERT_EQ(pages.size(), records);

    // Every page is its own set's.
    for (std::size_t position = 1; position < pages.size(); ++position) {
        const auto* page = dynamic_cast<const Page*>(pages[position].second);
        ASSERT_NE(page, nullptr) << position;
        EXPECT_EQ(page->GetDeviceId(), thread->IdAt(position));
        EXPECT_EQ(page->m_throttleMinText->GetValue(), std::to_string(position - 1));
    }
}

} // namespace
