// The whole program's life with simulated pedal sets and the real device thread: a set pulled out
// and plugged back while it is polled, and many windows opened, polled and closed in one process.
#include "device/DIHandlerThread.h"
#include "device/DeviceSeams.h"
#include "device/dinput/SimulatedDirectInput.h"
#include "support/FrameActions.h"
#include "support/FrameDependencies.h"
#include "support/GuiTest.h"
#include "support/PageControls.h"
#include "ui/MainFrame.h"
#include "ui/PedalSetTemplatePanel.h"

#include <wx/simplebook.h>
#include <wx/slider.h>

#include <atomic>
#include <chrono>
#include <cstdlib>

namespace {

// A clock the test moves, so that the simulated pedals are somewhere else at every step.
std::atomic<long long> fakeClockMs{0};
std::chrono::steady_clock::time_point TestClock() {
    return std::chrono::steady_clock::time_point(std::chrono::milliseconds(fakeClockMs.load()));
}

class SimulatedSetsTest : public ::testing::Test {
public:
    SimulatedSetsTest() {
        SetDirectInputCreateFunction([this](HINSTANCE, DWORD, REFIID, LPVOID* out, LPUNKNOWN) {
            auto* created = new SimulatedDirectInput(2, TestClock);
            m_directInput = created;
            *out = static_cast<IDirectInput8W*>(created);
            return DI_OK;
        });
        TestLog().Clear();
    }
    ~SimulatedSetsTest() override {
        CloseFrame();
        SetDirectInputCreateFunction({});
    }

protected:
    void OpenFrame() {
        frame = new MainFrame(TestFrameDependencies());
        frame->Show();
        ASSERT_TRUE(PumpUntil(
            [this] { return frame->GetDevicePages().size() == 3 && frame->AllPagesBuilt(); }));
    }

    void CloseFrame() { DestroyFrame(frame); }

    PedalSetTemplatePanel* FirstPage() const {
        return static_cast<PedalSetTemplatePanel*>(frame->GetDevicePages().at(1).second);
    }

    // Moves the pedals on and waits until the first page shows where they are now. The wait is
    // generous: under Wine the first cycles of a new window's thread take seconds.
    bool SlidersMove() {
        wxSlider* slider = FirstPage()->Tab(Throttle()).AxisSlider();
        const int before = slider->GetValue();
        fakeClockMs += 700;
        return PumpUntil([&] { return slider->GetValue() != before; }, 15000);
    }

    MainFrame* frame = nullptr;
    SimulatedDirectInput* m_directInput = nullptr; // owned by the device thread
};

// While the set is out every cycle fails quietly, at the poll period, with a few calls; once it
// is back, polling resumes by itself.
TEST_F(SimulatedSetsTest, UnplugAndReplugWhilePolled) {
    OpenFrame();
    ASSERT_TRUE(SlidersMove());
    SimulatedPedalSet* set = m_directInput->Set(0);
    ASSERT_NE(set, nullptr);

    set->SetPluggedIn(false);
    PumpFor(3 * DIHandlerThread::kPollIntervalMs); // what was queued before arrives
    const int frozen = FirstPage()->Tab(Throttle()).AxisSlider()->GetValue();
    const long callsBefore = set->CallCount();
    const auto start = std::chrono::steady_clock::now();
    fakeClockMs += 700;
    PumpFor(600);
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - start)
                             .count();
    const long calls = set->CallCount() - callsBefore;

    EXPECT_EQ(FirstPage()->Tab(Throttle()).AxisSlider()->GetValue(), frozen) << "nothing was read";
    // Poll, Acquire and the state read: three calls a cycle, and no cycle without its pause.
    const long cycles = calls / 3;
    EXPECT_GE(cycles, 1);
    EXPECT_LE(cycles, elapsed / DIHandlerThread::kPollIntervalMs + 2);
    EXPECT_LE(calls, 10 * (elapsed / DIHandlerThread::kPollIntervalMs + 2));
    EXPECT_TRUE(TestLog().Messages().empty()) << "nothing is logged per cycle";

    set->SetPluggedIn(true);
    EXPECT_TRUE(SlidersMove()) << "polling resumed by itself";
    EXPECT_TRUE(TestLog().Messages().empty());
}

#if defined(__SANITIZE_ADDRESS__)
constexpr int kSoakCycles = 100;
#elif defined(_WIN32)
constexpr int kSoakCycles = 10; // under Wine every top-level window takes seconds to show
#else
constexpr int kSoakCycles = 500;
#endif

// Windows built, polled and closed over and over in one process: every close stops the thread
// before the pages go, so nothing is queued to a destroyed window (AddressSanitizer would see
// it), nothing hangs and nothing is reported.
TEST_F(SimulatedSetsTest, ManyWindowsOpenPollAndClose) {
    const char* override = std::getenv("BRENVIK_SOAK_CYCLES");
    const int cycles =
        override != nullptr && std::atoi(override) > 0 ? std::atoi(override) : kSoakCycles;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        OpenFrame();
        ASSERT_TRUE(SlidersMove()) << "cycle " << cycle;
        CloseFrame();
        ASSERT_TRUE(wxTopLevelWindows.empty()) << "cycle " << cycle;
    }
    EXPECT_TRUE(TestLog().Messages().empty());
}

} // namespace
