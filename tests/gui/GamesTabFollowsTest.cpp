// The Games tab follows its own set, as the page's writes do, through the device layer over a
// model of the kernel: two sets of one model pulled out and plugged back in the other order swap
// their node names, and each tab still reads its own set's kernel axes and checks, never the
// other's.
#include "device/DeviceSeams.h"
#include "device/dinput/ChainedDirectInput.h"
#include "device/dinput/linux/EvdevDirectInput.h"
#include "support/EventRecorder.h"
#include "support/FrameActions.h"
#include "support/GuiTest.h"
#include "support/PageControls.h"
#include "support/SharedKernel.h"
#include "support/SteppedThread.h"
#include "ui/GamesMath.h"
#include "ui/GamesTab.h"
#include "ui/LiveText.h"
#include "ui/PedalSetTemplatePanel.h"
#include "ui/platform/GamesSystemLinux.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using Page = PedalSetTemplatePanel;
constexpr std::size_t kThrottle = 2;
constexpr int kOwnPid = 777;

std::string Label(const wxWindow* text) {
    return text == nullptr ? std::string("(none)") : text->GetLabel().utf8_string();
}

// What SDL reads for a throttle count over the full range.
std::string SdlText(std::int32_t count) {
    return std::to_string(games::SdlAxisValue(count, 0, 65535).value_or(99999));
}

class GamesTabFollowsTest : public ::testing::Test {
public:
    ~GamesTabFollowsTest() override {
        DestroyFrame(frame);
        SetGamesSystemFactory(nullptr);
        SetDirectInputCreateFunction({});
    }
    GamesTabFollowsTest(const GamesTabFollowsTest&) = delete;
    GamesTabFollowsTest& operator=(const GamesTabFollowsTest&) = delete;

protected:
    GamesTabFollowsTest() {
        const std::shared_ptr<SharedKernel> shared = kernel;
        SetDirectInputCreateFunction([shared](HINSTANCE, DWORD, REFIID, LPVOID* out, LPUNKNOWN) {
            std::vector<ComPtr<IDirectInput8W>> parts;
            parts.emplace_back(new EvdevDirectInput(shared));
            *out = static_cast<IDirectInput8W*>(new ChainedDirectInput(std::move(parts)));
            return DI_OK;
        });
        SetGamesSystemFactory([shared] { return CreateEvdevGamesSystem(shared, kOwnPid, 100); });
        TestLog().Clear();
        kernel->Change([](FakeEvdevSystem& k) {
            k.SetUdevRunning(true);
            k.SetUptime(150.0);
        });
    }

    // Plugs set "A" or "B" in at the lowest free node, udev done with it, its throttle at
    // `throttle`; answers the node's name.
    std::string PlugIn(const std::string& serial, std::int32_t throttle) {
        std::string event;
        kernel->Change([&](FakeEvdevSystem& k) {
            FakeController set;
            set.serial = serial;
            event = k.Plug(set);
            k.UdevDone(event);
            for (unsigned axis : {0x03u, 0x04u})
                k.NodeOf(event).axes[axis] = AbsInfo{100, 0, 65535, 0, 0, 0};
            k.NodeOf(event).axes[0x05] = AbsInfo{throttle, 0, 65535, 0, 0, 0};
        });
        return event;
    }

    Page* OpenPage(std::size_t position) {
        thread.Discover();
        frame = new wxFrame(nullptr, wxID_ANY, "Games tab", wxDefaultPosition, wxSize(700, 500));
        frame->SetSizer(new wxBoxSizer(wxVERTICAL));
        const int id = thread.IdAt(position);
        auto* page = new Page(frame, &thread, id);
        frame->GetSizer()->Add(page, 1, wxEXPAND);
        frame->Layout();
        frame->Show();
        thread.SelectDevice(id);
        page->Pages()->SetSelection(2);
        wxTheApp->ProcessPendingEvents();
        return page;
    }

    // Polls the selected set, time passing in the model, until `done` holds; notes in
    // `seenWrong` when `wrong` held on the way.
    bool PollUntil(const std::function<bool()>& done, const std::function<bool()>& wrong,
                   std::string& seenWrong) {
        return PumpUntil([&] {
            kernel->Change([](FakeEvdevSystem& k) { k.Advance(std::chrono::milliseconds(100)); });
            thread.pollOnce();
            wxTheApp->ProcessPendingEvents();
            if (wrong())
                seenWrong = "a reading of the other set was shown";
            return done();
        });
    }

    std::vector<std::string> Checks(const GamesTab* tab) const {
        std::vector<std::string> texts;
        for (const wxStaticText* text : tab->m_checkTexts)
            texts.push_back(Label(text));
        return texts;
    }

    std::shared_ptr<SharedKernel> kernel = std::make_shared<SharedKernel>();
    EventRecorder main;
    SteppedThread thread{&main, nullptr};
    wxFrame* frame = nullptr;
};

TEST_F(GamesTabFollowsTest, AfterASwappedReplugTheTabReadsItsOwnSet) {
    const std::string aFirst = PlugIn("A", 11111);
    const std::string bFirst = PlugIn("B", 22222);
    ASSERT_EQ(aFirst, "event5");
    ASSERT_EQ(bFirst, "event6");
    // A program that has B open, and none that has A.
    kernel->Change([](FakeEvdevSystem& k) {
        k.AddProcess(4242, "supertuxkart", 10000, {"/dev/input/event6"});
    });
    const std::string holdsB = "supertuxkart (process 4242) has the pedal set open.";
    const std::string noneHoldsA = "No other program has the pedal set open.";

    Page* page = OpenPage(1);
    GamesTab* tab = &page->Games();
    ASSERT_TRUE(tab->IsWatching());
    auto raw = [&] { return Label(tab->m_texts[kThrottle].raw); };
    auto sdl = [&] { return Label(tab->m_texts[kThrottle].games); };
    auto checks = [&] { return Checks(tab); };
    auto shows = [&](const std::string& check) {
        const auto texts = checks();
        return std::find(texts.begin(), texts.end(), check) != texts.end();
    };
    std::string wrong;
    auto showsB = [&] { return raw() == "22222" || sdl() == SdlText(22222) || shows(holdsB); };
    // The kernel's count of A and SDL's value of it, and A's checks.
    auto showsA = [&](std::int32_t count) {
        return raw() == std::to_string(count) && sdl() == SdlText(count) && shows(noneHoldsA);
    };
    ASSERT_TRUE(PollUntil([&] { return showsA(11111); }, showsB, wrong));
    EXPECT_EQ(wrong, "");

    // Both out, then B back first: B takes event5, A event6. The program holding B holds it at
    // its new node.
    kernel->Change([](FakeEvdevSystem& k) {
        k.Unplug("event5");
        k.Unplug("event6");
        k.EndProcess(4242);
    });
    ASSERT_EQ(PlugIn("B", 22222), "event5");
    ASSERT_EQ(PlugIn("A", 11112), "event6");
    kernel->Change([](FakeEvdevSystem& k) {
        k.AddProcess(4242, "supertuxkart", 10000, {"/dev/input/event5"});
    });

    EXPECT_TRUE(PollUntil([&] { return showsA(11112); }, showsB, wrong))
        << "raw " << raw() << ", SDL " << sdl();
    EXPECT_EQ(wrong, "");

    // What the page writes reaches the same set the tab reads.
    wxCommandEvent press(wxEVT_BUTTON, page->Tab(Throttle()).Max().minus->GetId());
    press.SetEventObject(page->Tab(Throttle()).Max().minus);
    page->Tab(Throttle()).Max().minus->ProcessWindowEvent(press);
    kernel->Change([](FakeEvdevSystem& k) {
        EXPECT_EQ(k.NodeOf("event6").axes[0x05].maximum, 65534) << "A, at event6";
        EXPECT_EQ(k.NodeOf("event5").axes[0x05].maximum, 65535) << "B untouched";
    });
}

} // namespace
