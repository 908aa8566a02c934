// The running device thread while the GUI thread uses it: selections, calibration reads and
// writes, mode changes, receivers coming and going, and stops, all while it polls. Built with
// ThreadSanitizer too, where any unguarded sharing is reported.
#include "device/DIHandlerThread.h"
#include "support/EventRecorder.h"
#include "support/GuiTest.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

HWND fakeWindow() {
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x1234));
}

class RunningThreadTest : public ScriptedDirectInputTest {
protected:
    // Two pedal sets whose positions name them: set 0 reports 100s, set 1 reports 200s.
    void AddTwoSets() {
        for (int set = 0; set < 2; ++set) {
            const int controller =
                script->AddController(set == 0 ? L"PX7 A" : L"PX7 B", kVidPid22D2);
            const LONG base = 100 * (set + 1);
            script->SetState(controller, base, base + 1, base + 2);
        }
    }

    void StartAndWaitForDevices() {
        ASSERT_EQ(thread->Start(), wxTHREAD_NO_ERROR);
        ASSERT_TRUE(PumpUntil([this] { return main.Count(EVT_DI_DEVICES_ENUMERATED) == 1; }));
    }

    int IdAt(std::size_t position) const { return thread->GetDevices().at(position).id; }

    EventRecorder main;
    std::unique_ptr<DIHandlerThread> thread =
        std::make_unique<DIHandlerThread>(&main, fakeWindow());
};

TEST_F(RunningThreadTest, GuiCallsWhilePollingReachTheirOwnSets) {
    AddTwoSets();
    StartAndWaitForDevices();
    std::array<EventRecorder, 2> pages;
    for (std::size_t set = 0; set < 2; ++set)
        thread->AddEventHandler(&pages[set], IdAt(set + 1));

    constexpr int kRounds = 300;
    for (int round = 0; round < kRounds; ++round) {
        const std::size_t set = static_cast<std::size_t>(round % 2);
        const int id = IdAt(set + 1);
        thread->SelectDevice(round % 7 == 0 ? IdAt(0) : id);
        ASSERT_TRUE(thread->GetCalibrationData(id, round % 3).has_value());
        EXPECT_TRUE(thread->SetCalibrationData(id, round % 3, round, round + 1, round + 2));
        EXPECT_TRUE(thread->SetCalibrationMode(id, round % 3, round % 2));
        static_cast<void>(thread->PollEventsQueuedTo(&pages[set]));
        // A short-lived receiver, as a page that is built and destroyed.
        {
            EventRecorder passing;
            thread->AddEventHandler(&passing, id);
            PumpFor(1);
            thread->RemoveEventHandler(&passing);
        }
        PumpFor(round % 10 == 0 ? 35 : 0);
    }
    thread->Stop();

    // Each page got the positions of its own set only, and each write reached the set asked for.
    std::size_t polled = 0;
    for (std::size_t set = 0; set < 2; ++set) {
        for (const RecordedEvent& event : pages[set].Of(EVT_DI_DEVICE_POLLED)) {
            EXPECT_EQ(event.polled.id, IdAt(set + 1));
            EXPECT_EQ(event.polled.lRx, static_cast<std::int32_t>(100 * (set + 1)));
            ++polled;
        }
    }
    EXPECT_GT(polled, 0u) << "the thread polled during the rounds";
    const auto writes = script->Calls(DiCall::SetCalibration);
    ASSERT_EQ(writes.size(), static_cast<std::size_t>(kRounds));
    for (std::size_t round = 0; round < writes.size(); ++round)
        EXPECT_EQ(writes[round].controller, static_cast<int>(round % 2));
    EXPECT_TRUE(TestLog().Messages().empty());
}

// Stopping in the middle of polling ends the thread and leaves nothing queued behind it.
TEST_F(RunningThreadTest, StopsWhilePolling) {
    AddTwoSets();
    for (int cycle = 0; cycle < 20; ++cycle) {
        SCOPED_TRACE(cycle);
        EventRecorder frame, page;
        auto running = std::make_unique<DIHandlerThread>(&frame, fakeWindow());
        ASSERT_EQ(running->Start(), wxTHREAD_NO_ERROR);
        ASSERT_TRUE(PumpUntil([&] { return frame.Count(EVT_DI_DEVICES_ENUMERATED) == 1; }));
        const int id = running->GetDevices().at(1).id;
        running->AddEventHandler(&page, id);
        running->SelectDevice(id);
        ASSERT_TRUE(PumpUntil([&] {
            return page.Count(EVT_DI_DEVICE_POLLED) >= static_cast<std::size_t>(1 + cycle % 3);
        }));

        running->Stop();

        EXPECT_FALSE(running->IsRunning());
        const std::size_t handled = page.Events().size();
        PumpFor(2 * DIHandlerThread::kPollIntervalMs);
        EXPECT_EQ(page.Events().size(), handled);
        running.reset();
    }
}

} // namespace
