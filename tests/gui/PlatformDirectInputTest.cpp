// The device thread on the platform's own DirectInput: on Windows the real API (under Wine in
// CI, which reports no game controllers), on Linux our layer with its simulated pedal sets.
#include "device/DeviceSeams.h"
#include "support/EventRecorder.h"
#include "support/GuiTest.h"
#include "support/SteppedThread.h"

#include <cstdlib>

namespace {

// Runs a stepped device thread against the platform's DirectInput and checks which devices it
// lists and reports. An environment variable sets the number of simulated pedal sets, so each test
// writes it before building the thread and calling Discover. The recorders collect the events the
// thread sends, and the shared test log shows whether anything failed.
void setSimulatedSets(const char* count) {
#ifdef _WIN32
    _putenv_s("BRENVIK_SIM_PEDALS", count);
#else
    setenv("BRENVIK_SIM_PEDALS", count, 1);
#endif
}

class PlatformDirectInputTest : public ::testing::Test {
public:
    PlatformDirectInputTest() {
        // Drops any create function left by another test, which would otherwise replace the
        // platform's own.
        SetDirectInputCreateFunction({});
        TestLog().Clear();
    }
    // The environment belongs to the whole process, so a count left behind would reach later
    // tests.
    ~PlatformDirectInputTest() override { setSimulatedSets(""); }

protected:
    void ExpectNoCriticalError() {
        // Searching backwards from position 0 can match only at the start, so a message that
        // merely contains the phrase passes.
        for (const std::string& message : TestLog().Messages())
            EXPECT_EQ(message.rfind("Critical error: ", 0), std::string::npos) << message;
    }

    EventRecorder main;
};

TEST_F(PlatformDirectInputTest, EnumeratesTheAttachedControllers) {
    setSimulatedSets("");
    SteppedThread thread(&main, nullptr);

    thread.Discover();

    ExpectNoCriticalError();
    ASSERT_GE(thread.GetDevices().size(), 1u);
    EXPECT_EQ(thread.GetDevices()[0].name, "None");
    EXPECT_EQ(main.Count(EVT_DI_INITIALIZED), 1u);
    EXPECT_EQ(main.Count(EVT_DI_DEVICES_ENUMERATED), 1u);
#ifndef _WIN32
    EXPECT_EQ(thread.GetDevices().size(), 1u) << "no simulated set was asked for";
#endif
}

TEST_F(PlatformDirectInputTest, SimulatedSetsFollowTheRealControllersAndPoll) {
    setSimulatedSets("2");
    SteppedThread thread(&main, nullptr);
    EventRecorder page;

    thread.Discover();

    ExpectNoCriticalError();
    const auto& devices = thread.GetDevices();
    // "None" plus two simulated sets; real controllers may add more.
    ASSERT_GE(devices.size(), 3u);
    // Counted from the end because real controllers come first: with four entries, the sets are at
    // 2 and 3.
    const auto& first = devices[devices.size() - 2];
    const auto& second = devices[devices.size() - 1];
    // The product number is in the high half, 0x22D2, and the vendor number in the low half,
    // 0x1DD2.
    EXPECT_EQ(first.vidPid, 0x22D21DD2u);
    EXPECT_EQ(second.vidPid, 0x22D01DD2u);
    EXPECT_NE(first.name, second.name);

    // Registered before the first cycle so that its polled event is recorded.
    thread.AddEventHandler(&page, first.id);
    thread.SelectDevice(first.id);
    ASSERT_TRUE(thread.pollOnce()) << "the first cycle acquires the set and reads it";
    const auto polled = page.Of(EVT_DI_DEVICE_POLLED).at(0).polled;
    for (const int axis : {polled.lRx, polled.lRy, polled.lRz}) {
        EXPECT_GE(axis, 0);
        EXPECT_LE(axis, 65535);
    }
    EXPECT_TRUE(TestLog().Messages().empty());
}

} // namespace
