// The device thread's steps, driven one at a time against a scripted DirectInput.
#include "device/DIHandlerThread.h"
#include "device/DeviceSeams.h"
#include "support/EventRecorder.h"
#include "support/GuiTest.h"
#include "support/SteppedThread.h"

#include <array>
#include <clocale>
#include <functional>
#include <optional>
#include <string>

namespace {

// A non-null handle that belongs to no window. It is there to be recognised when it comes back in
// the recorded SetCooperativeLevel call, so nothing may use it as a real window.
HWND fakeWindow() {
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x1234));
}

// `main` records what the thread sends to its main receiver. It is declared before `thread`, which
// is given its address, so it is built first and destroyed last.
class DeviceThreadTest : public ScriptedDirectInputTest {
protected:
    EventRecorder main;
    SteppedThread thread{&main, fakeWindow()};
};

// Mixes two matching controllers with four that must be dropped for different reasons, then checks
// the list, the releases, the log, the events and the DirectInput calls of one discovery.
TEST_F(DeviceThreadTest, KeepsOnlyPedalSetsAndReleasesTheRest) {
    struct Controller {
        const wchar_t* name;
        DWORD vidPid;
        HRESULT create;
        HRESULT vidPidRead;
        bool kept;
    };
    const Controller controllers[] = {
        {L"PX7 A", kVidPid22D2, DI_OK, DI_OK, true},
        {L"Wheel", 0x0E8F1DD2, DI_OK, DI_OK, false}, // the maker's id, another product
        {L"Clone", 0x22D21234, DI_OK, DI_OK, false}, // the product id, another vendor
        {L"PX7 B", kVidPid22D0, DI_OK, DI_OK, true},
        {L"Broken", kVidPid22D2, E_FAIL, DI_OK, false}, // its device cannot be created
        {L"Mute", kVidPid22D0, DI_OK, E_FAIL, false},   // its VID/PID cannot be read
    };
    for (const Controller& controller : controllers) {
        // AddController's index ties a scripted failure to this one controller, so the others
        // still succeed.
        const int index = script->AddController(controller.name, controller.vidPid);
        if (controller.create != DI_OK)
            script->Script(DiCall::CreateDevice, {controller.create}, index);
        if (controller.vidPidRead != DI_OK)
            script->Script(DiCall::GetVidPid, {controller.vidPidRead}, index);
    }

    thread.Discover();

    const auto& devices = thread.GetDevices();
    // The placeholder and the two kept sets. The placeholder comes first, which is why the tests
    // here find the first pedal set at position 1.
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[0].name, "None");
    EXPECT_EQ(devices[0].kind, DEVICE_KIND_NONE);
    EXPECT_EQ(devices[0].diDevice, nullptr);
    EXPECT_EQ(devices[0].vidPid, 0u);
    EXPECT_EQ(devices[1].name, "PX7 A");
    EXPECT_EQ(devices[1].vidPid, kVidPid22D2);
    EXPECT_EQ(devices[2].name, "PX7 B");
    EXPECT_EQ(devices[2].vidPid, kVidPid22D0);
    // Starts at 1 to pass over the placeholder, which has no DirectInput device.
    for (std::size_t i = 1; i < devices.size(); ++i) {
        EXPECT_EQ(devices[i].kind, DEVICE_KIND_PEDAL_SET);
        EXPECT_NE(devices[i].diDevice, nullptr);
        EXPECT_NE(devices[i].id, devices[0].id);
    }
    EXPECT_NE(devices[1].id, devices[2].id);
    // Broken never yields a device. Wheel, Clone and Mute do, and those three must be released,
    // which leaves PX7 A and PX7 B.
    EXPECT_EQ(script->LiveDevices(), 2) << "controllers that are not kept are released";
    EXPECT_TRUE(TestLog().Contains("Critical error: Couldn't retrieve device VID and PID: E_FAIL"));
    // Mute's failed read is the one message; being another product or vendor isn't logged either.
    EXPECT_EQ(TestLog().Messages().size(), 1u) << "a failed CreateDevice is skipped silently";

    const auto& events = main.Events();
    // Initialization is announced before the enumeration, and the device count of 3 includes the
    // placeholder.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, EVT_DI_INITIALIZED);
    EXPECT_EQ(events[1].type, EVT_DI_DEVICES_ENUMERATED);
    EXPECT_EQ(events[1].deviceCount, 3u);

    const auto enumerations = script->Calls(DiCall::EnumDevices);
    ASSERT_EQ(enumerations.size(), 1u);
    EXPECT_EQ(enumerations[0].data, DI8DEVCLASS_GAMECTRL);
    EXPECT_EQ(enumerations[0].how, DIEDFL_ATTACHEDONLY);
    // DIPH_DEVICE addresses the whole device, and DirectInput then requires an object of 0.
    for (const DiCallRecord& read : script->Calls(DiCall::GetVidPid)) {
        EXPECT_EQ(read.size, sizeof(DIPROPDWORD));
        EXPECT_EQ(read.how, DIPH_DEVICE);
        EXPECT_EQ(read.object, 0u);
    }
}

// Without the main DirectInput object the discovery makes neither of the later calls, yet it still
// sends both events, so a receiver waiting for the enumeration isn't left waiting. It finds a list
// with the placeholder alone.
TEST_F(DeviceThreadTest, DirectInputThatCannotBeCreatedLeavesThePlaceholder) {
    script->AddController(L"PX7", kVidPid22D2);
    script->Script(DiCall::Create, {E_FAIL});

    thread.Discover();

    EXPECT_TRUE(
        TestLog().Contains("Critical error: Unable to create the main DirectInput8 COM object!"));
    EXPECT_EQ(script->Count(DiCall::QueryJoyConfig), 0);
    EXPECT_EQ(script->Count(DiCall::EnumDevices), 0);
    ASSERT_EQ(thread.GetDevices().size(), 1u);
    EXPECT_EQ(main.Count(EVT_DI_INITIALIZED), 1u);
    ASSERT_EQ(main.Count(EVT_DI_DEVICES_ENUMERATED), 1u);
    EXPECT_EQ(main.Of(EVT_DI_DEVICES_ENUMERATED)[0].deviceCount, 1u);
    EXPECT_EQ(script->Calls(DiCall::Create)[0].data, 0x0800u);
}

// The joystick configuration object serves the notification after a calibration write. Without it
// the write still succeeds and the main receiver still gets its event; just SendNotify is left
// out.
TEST_F(DeviceThreadTest, MissingJoystickConfigurationOnlySkipsTheNotification) {
    script->AddController(L"PX7", kVidPid22D2);
    script->Script(DiCall::QueryJoyConfig, {E_NOINTERFACE});

    thread.Discover();
    thread.SelectDevice(thread.IdAt(1));
    EXPECT_TRUE(thread.SetCalibrationData(thread.IdAt(1), 2, 10, 20, 30));

    EXPECT_TRUE(
        TestLog().Contains("Critical error: Unable to create IDirectInputJoyConfig object!"));
    EXPECT_EQ(thread.GetDevices().size(), 2u);
    EXPECT_EQ(script->Count(DiCall::SetCalibration), 1);
    EXPECT_EQ(script->Count(DiCall::SendNotify), 0);
    EXPECT_EQ(main.Count(EVT_DI_AXIS_CALIBRATED), 1u);
}

// The scripted error is the result of the enumeration as a whole, after the controller was handed
// over. The list must therefore still hold two records, the placeholder and PX7, and be announced
// as usual.
TEST_F(DeviceThreadTest, FailedEnumerationKeepsWhatWasFound) {
    script->AddController(L"PX7", kVidPid22D2);
    script->Script(DiCall::EnumDevices, {E_FAIL});

    thread.Discover();

    EXPECT_TRUE(TestLog().Contains("Critical error: Enuming devices failed!"));
    EXPECT_EQ(thread.GetDevices().size(), 2u);
    EXPECT_EQ(main.Count(EVT_DI_DEVICES_ENUMERATED), 1u);
}

// A character the locale can't represent becomes a space instead of spoiling the whole name.
TEST_F(DeviceThreadTest, NamesKeepWhatTheLocaleCanHold) {
#ifdef _WIN32
    GTEST_SKIP() << "names use the system's ANSI code page there, not the C library's locale";
#endif
    script->AddController(L"Pedals \u00FC\u4E2D", kVidPid22D2);
    // Kept as a string because a later setlocale call may overwrite the text its returned pointer
    // refers to.
    const std::string previous = std::setlocale(LC_ALL, nullptr);

    std::setlocale(LC_ALL, "C");
    thread.Discover();
    std::setlocale(LC_ALL, previous.c_str());

    // Three spaces: the name's own, then one for each of the two characters that the "C" locale
    // lacks.
    EXPECT_EQ(thread.GetDeviceName(thread.IdAt(1)), "Pedals   ");
    EXPECT_EQ(thread.GetDeviceName(thread.IdAt(0)), "None");
    // An id without a record gives an empty name, unlike the placeholder, which is called "None".
    EXPECT_EQ(thread.GetDeviceName(thread.IdAt(1) + 1000), "");
}

// Walks through a chain of selections on one thread object. Each step starts from the selection
// the previous one left, so the rows can't be reordered or run alone.
TEST_F(DeviceThreadTest, SelectingClosesTheCurrentSetAndSetsUpTheNewOne) {
    script->AddController(L"PX7 A", kVidPid22D2);
    script->AddController(L"PX7 B", kVidPid22D0);
    thread.Discover();
    const int none = thread.IdAt(0), first = thread.IdAt(1), second = thread.IdAt(2);
    const int unknown = second + 100;

    // The two controller fields hold script indices, counted from 0 without the placeholder:
    // controller 0 is the set at list position 1.
    struct Step {
        const char* what;
        int id;
        int closedController; // -1: nothing closed
        int setUpController;  // -1: nothing set up
    };
    // Choosing the selected set again closes it and sets it up anew. The unknown id closes
    // controller 1 but leaves it selected, so the placeholder step closes controller 1 a second
    // time. After that nothing is open, and the last step closes nothing.
    const Step steps[] = {
        {"first pedal set", first, -1, 0}, {"the same one again", first, 0, 0},
        {"the second one", second, 0, 1},  {"an id no record has", unknown, 1, -1},
        {"the placeholder", none, 1, -1},  {"the placeholder again", none, -1, -1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Calls and events are forgotten before each selection, so the counts below belong to this
        // step alone.
        script->ClearCalls();
        main.Clear();

        thread.SelectDevice(step.id);

        // The count over all controllers together with the count for the expected one shows that
        // no other set was closed.
        EXPECT_EQ(script->Count(DiCall::Unacquire), step.closedController < 0 ? 0 : 1);
        if (step.closedController >= 0) {
            EXPECT_EQ(script->Count(DiCall::Unacquire, step.closedController), 1);
        }
        EXPECT_EQ(script->Count(DiCall::SetDataFormat), step.setUpController < 0 ? 0 : 1);
        if (step.setUpController >= 0) {
            const auto levels = script->Calls(DiCall::SetCooperativeLevel, step.setUpController);
            ASSERT_EQ(levels.size(), 1u);
            EXPECT_EQ(levels[0].window, fakeWindow());
            // Nonexclusive leaves the pedals usable by other programs, and background keeps input
            // coming while another window has the focus.
            EXPECT_EQ(levels[0].data, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND);
            EXPECT_EQ(script->Calls(DiCall::SetDataFormat)[0].size, sizeof(DIJOYSTATE));
        }
        EXPECT_EQ(script->Count(DiCall::Acquire), 0) << "only polling acquires";

        const auto& events = main.Events();
        ASSERT_FALSE(events.empty());
        // The selection is announced last, after any closing and set-up, and carries the requested
        // id even when no record has it.
        EXPECT_EQ(events.back().type, EVT_DI_DEVICE_SELECTED);
        EXPECT_EQ(events.back().selectedId, step.id);
        EXPECT_EQ(main.Count(EVT_DI_DEVICE_CLOSED), step.closedController < 0 ? 0u : 1u);
        EXPECT_EQ(main.Count(EVT_DI_DEVICE_SETUP), step.setUpController < 0 ? 0u : 1u);
    }
}

// Selecting the set meets the two set-up failures, and going back to the placeholder meets the
// failed Unacquire. Each is logged, but none stops the selection.
TEST_F(DeviceThreadTest, SetUpFailuresAreReportedAndSelectionGoesOn) {
    script->AddController(L"PX7", kVidPid22D2);
    script->Script(DiCall::SetDataFormat, {E_FAIL});
    script->Script(DiCall::SetCooperativeLevel, {E_FAIL});
    script->Script(DiCall::Unacquire, {E_FAIL});
    thread.Discover();

    thread.SelectDevice(thread.IdAt(1));
    thread.SelectDevice(thread.IdAt(0));

    EXPECT_TRUE(TestLog().Contains("Critical error: Failed setting data format!"));
    EXPECT_TRUE(TestLog().Contains("Critical error: Failed setting cooperative level!"));
    EXPECT_TRUE(TestLog().Contains("Critical error: Failed unacquiring device!"));
    // The events are the same as after a success: one set-up, one closing and two selections. A
    // receiver can't tell from them that a call failed.
    EXPECT_EQ(main.Count(EVT_DI_DEVICE_SETUP), 1u);
    EXPECT_EQ(main.Count(EVT_DI_DEVICE_CLOSED), 1u);
    EXPECT_EQ(main.Count(EVT_DI_DEVICE_SELECTED), 2u);
}

// One cycle polls, acquires if the poll failed, reads the state and sends the event. The table
// shows at which of these steps each error ends the cycle.
TEST_F(DeviceThreadTest, PollCycleAcquiresWhenNeededAndReportsTheAxes) {
    // `poll`, `acquire` and `state` are the results scripted for the calls, in order; the other
    // fields are what the cycle is expected to do.
    struct Case {
        const char* what;
        std::vector<HRESULT> poll;
        std::vector<HRESULT> acquire;
        std::vector<HRESULT> state;
        int acquisitions;
        bool stateRead;
        bool event;
    };
    // Ten losses followed by a success tell a limit of ten tries from an endless retry: the
    // success must never be reached.
    std::vector<HRESULT> lostTenTimes(10, DIERR_INPUTLOST);
    lostTenTimes.push_back(DI_OK); // an eleventh try would have succeeded
    // Lost input is the one error that is tried again, so two losses and a success make 3
    // acquisitions. Another program's priority, an invalid parameter or a missing initialization
    // ends the cycle before the state is read. E_FAIL from Acquire doesn't: the state is still
    // read, and the event depends on that read.
    const Case cases[] = {
        {"polled device", {DI_OK}, {}, {}, 0, true, true},
        {"not yet acquired", {DIERR_NOTACQUIRED}, {DI_OK}, {}, 1, true, true},
        {"input lost twice",
         {DIERR_INPUTLOST},
         {DIERR_INPUTLOST, DIERR_INPUTLOST, DI_OK},
         {},
         3,
         true,
         true},
        {"input lost for good", {DIERR_INPUTLOST}, lostTenTimes, {}, 10, false, false},
        {"another program has priority", {E_FAIL}, {DIERR_OTHERAPPHASPRIO}, {}, 1, false, false},
        {"invalid parameter", {E_FAIL}, {DIERR_INVALIDPARAM}, {}, 1, false, false},
        {"not initialised", {E_FAIL}, {DIERR_NOTINITIALIZED}, {}, 1, false, false},
        {"other acquisition error", {E_FAIL}, {E_FAIL}, {}, 1, true, true},
        {"state cannot be read", {DI_OK}, {}, {E_FAIL}, 0, true, false},
    };
    const int controller = script->AddController(L"PX7", kVidPid22D2);
    script->SetState(controller, 111, 22222, 65000);
    EventRecorder page;
    thread.Discover();
    // Poll events go to the handler registered under the polled set's id, so the page needs the id
    // that discovery assigned.
    thread.AddEventHandler(&page, thread.IdAt(1));
    thread.SelectDevice(thread.IdAt(1));

    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        script->ClearCalls();
        page.Clear();
        script->Script(DiCall::Poll, test.poll);
        script->Script(DiCall::Acquire, test.acquire);
        script->Script(DiCall::GetDeviceState, test.state);

        // The result tells whether an event was sent, not whether the device answered: a failed
        // state read gives false as well.
        EXPECT_EQ(thread.pollOnce(), test.event);

        EXPECT_EQ(script->Count(DiCall::Poll), 1);
        EXPECT_EQ(script->Count(DiCall::Acquire), test.acquisitions);
        // In the last case the read is made and fails, so it counts as a call although no event
        // follows.
        EXPECT_EQ(script->Count(DiCall::GetDeviceState), test.stateRead ? 1 : 0);
        ASSERT_EQ(page.Count(EVT_DI_DEVICE_POLLED), test.event ? 1u : 0u);
        if (test.event) {
            const auto polled = page.Of(EVT_DI_DEVICE_POLLED)[0].polled;
            EXPECT_EQ(polled.id, thread.IdAt(1));
            // Clutch, brake and throttle arrive as lRx, lRy and lRz, in the order SetState takes
            // them.
            EXPECT_EQ(polled.lRx, 111);
            EXPECT_EQ(polled.lRy, 22222);
            EXPECT_EQ(polled.lRz, 65000);
            EXPECT_EQ(script->Calls(DiCall::GetDeviceState)[0].size, sizeof(DIJOYSTATE));
        }
        // Whatever happened, the next cycle tries again.
        script->ClearScripts();
        script->ClearCalls();
        EXPECT_TRUE(thread.pollOnce());
    }
    EXPECT_EQ(main.Count(EVT_DI_DEVICE_POLLED), 0u) << "poll events go to the page only";
}

// After discovery the placeholder is the current selection without any SelectDevice call. A cycle
// then ends at once, although a page is registered for the real set.
TEST_F(DeviceThreadTest, PlaceholderSelectedMakesNoDirectInputCall) {
    script->AddController(L"PX7", kVidPid22D2);
    EventRecorder page;
    thread.Discover();
    thread.AddEventHandler(&page, thread.IdAt(1));
    script->ClearCalls();

    EXPECT_FALSE(thread.pollOnce());

    EXPECT_TRUE(script->Calls().empty());
    EXPECT_EQ(page.Count(EVT_DI_DEVICE_POLLED), 0u);
}

// Both sets have a page, but one set is selected, and its page alone may hear of the poll.
TEST_F(DeviceThreadTest, PollEventsGoToThePageOfThePolledSet) {
    const int a = script->AddController(L"PX7 A", kVidPid22D2);
    const int b = script->AddController(L"PX7 B", kVidPid22D0);
    // The positions differ throughout, so a state read from the wrong set would show in the
    // values.
    script->SetState(a, 1, 2, 3);
    script->SetState(b, 4, 5, 6);
    EventRecorder firstPage, secondPage;
    thread.Discover();
    thread.AddEventHandler(&firstPage, thread.IdAt(1));
    thread.AddEventHandler(&secondPage, thread.IdAt(2));

    thread.SelectDevice(thread.IdAt(2));
    ASSERT_TRUE(thread.pollOnce());

    EXPECT_EQ(firstPage.Count(EVT_DI_DEVICE_POLLED), 0u);
    ASSERT_EQ(secondPage.Count(EVT_DI_DEVICE_POLLED), 1u);
    EXPECT_EQ(secondPage.Of(EVT_DI_DEVICE_POLLED)[0].polled.id, thread.IdAt(2));
    // 5 is the brake of PX7 B; PX7 A would have given 2.
    EXPECT_EQ(secondPage.Of(EVT_DI_DEVICE_POLLED)[0].polled.lRy, 5);

    // A page that has gone receives nothing, and the cycle makes no event for it.
    thread.RemoveEventHandler(&secondPage);
    // Drops the event of the first poll, so that the count below covers the time after the
    // removal.
    secondPage.Clear();
    // The set is still selected and can be polled, but without a receiver there is no event, hence
    // false.
    EXPECT_FALSE(thread.pollOnce());
    EXPECT_EQ(secondPage.Count(EVT_DI_DEVICE_POLLED), 0u);
}

// Closing unacquires the device and selecting doesn't acquire it, so polling has to recover on its
// own.
TEST_F(DeviceThreadTest, UnacquiredDeviceResumesPollingByItself) {
    script->AddController(L"PX7 A", kVidPid22D2);
    EventRecorder page;
    thread.Discover();
    thread.AddEventHandler(&page, thread.IdAt(1));
    thread.SelectDevice(thread.IdAt(1));
    // An id that no record has closes the set but keeps it selected.
    thread.SelectDevice(thread.IdAt(1) + 500);
    // The calls made while selecting are dropped, so the single Acquire below must come from the
    // poll cycle.
    script->ClearCalls();
    script->Script(DiCall::Poll, {DIERR_NOTACQUIRED});

    EXPECT_TRUE(thread.pollOnce());
    EXPECT_EQ(script->Count(DiCall::Acquire), 1);
}

// Each page reads and writes its own set; the selection only decides which set is polled.
TEST_F(DeviceThreadTest, CalibrationReachesTheAskingSetWhicheverIsSelected) {
    // These are script indices, used to tell which controller a recorded call reached; the thread
    // itself is addressed by the ids of its list.
    const int first = script->AddController(L"PX7 A", kVidPid22D2);
    const int second = script->AddController(L"PX7 B", kVidPid22D0);
    // The same object has different values in the two sets, so reading the wrong set can't go
    // unnoticed.
    script->SetCalibration(first, 0x402, 10, 20, 30);
    script->SetCalibration(second, 0x402, 40, 50, 60);
    thread.Discover();
    thread.SelectDevice(thread.IdAt(2));
    script->ClearCalls();

    // The thread's axis numbers stand for DirectInput objects: 0 is the clutch at 0x302, 1 the
    // brake at 0x402 and 2 the throttle at 0x502. The recorded calls below show all three.
    const std::optional<pedal_set::AxisCalibration> firstBrake =
        thread.GetCalibrationData(thread.IdAt(1), 1);
    const std::optional<pedal_set::AxisCalibration> secondBrake =
        thread.GetCalibrationData(thread.IdAt(2), 1);
    // The ends lie outside 0 to 65535 on purpose: the values must reach the device as given,
    // without clamping.
    EXPECT_TRUE(thread.SetCalibrationData(thread.IdAt(1), 0, -5, 32767, 70000));
    EXPECT_TRUE(thread.SetCalibrationMode(thread.IdAt(1), 2, 1));

    // Stops the test here if a read failed, because the lines below dereference both optionals.
    ASSERT_TRUE(firstBrake && secondBrake);
    EXPECT_EQ(firstBrake->min, 10);
    EXPECT_EQ(firstBrake->center, 20);
    EXPECT_EQ(firstBrake->max, 30);
    EXPECT_EQ(secondBrake->min, 40);
    const auto reads = script->Calls(DiCall::GetCalibration);
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(reads[0].controller, first);
    for (const DiCallRecord& read : reads) {
        EXPECT_EQ(read.object, 0x402u);
        // With DIPH_BYID the object field holds an object id, not an offset into the data format.
        EXPECT_EQ(read.how, DIPH_BYID);
        EXPECT_EQ(read.size, sizeof(DIPROPCAL));
    }
    const auto writes = script->Calls(DiCall::SetCalibration);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].controller, first) << "the first set's page, while the second is selected";
    EXPECT_EQ(writes[0].object, 0x302u);
    EXPECT_EQ(writes[0].values, (std::array<LONG, 3>{-5, 32767, 70000}));
    const auto modes = script->Calls(DiCall::SetCalibrationMode);
    ASSERT_EQ(modes.size(), 1u);
    EXPECT_EQ(modes[0].controller, first);
    EXPECT_EQ(modes[0].object, 0x502u);
    EXPECT_EQ(modes[0].size, sizeof(DIPROPDWORD));
    // Mode 1 of the thread's call is DirectInput's raw mode, in which positions come without the
    // calibration applied.
    EXPECT_EQ(modes[0].data, DIPROPCALIBRATIONMODE_RAW);
    // One write, one mode change and two reads were made, and a single notification and a single
    // event follow.
    EXPECT_EQ(script->Count(DiCall::SendNotify), 1) << "only a calibration write notifies";
    EXPECT_EQ(main.Count(EVT_DI_AXIS_CALIBRATED), 1u);
    EXPECT_TRUE(TestLog().Messages().empty());
}

// Each failure must give its caller a negative result and exactly one message naming the axis and
// the error.
TEST_F(DeviceThreadTest, CalibrationFailuresAreReported) {
    struct Case {
        const char* what;
        std::function<void(SteppedThread&)> call;
        const char* message;
        int notifications;
    };
    // `notifications` is the expected count both of SendNotify calls and of calibration events. A
    // failed write still gives 1 of each; failed reads and mode changes give none. For the record
    // without a set no failure is scripted: that error comes from the thread itself.
    const Case cases[] = {
        {"read fails",
         [](SteppedThread& t) { EXPECT_EQ(t.GetCalibrationData(t.IdAt(1), 0), std::nullopt); },
         "Failed getting calibration data for the clutch axis: E_FAIL", 0},
        {"read of a record without a set",
         [](SteppedThread& t) { EXPECT_EQ(t.GetCalibrationData(t.IdAt(0), 2), std::nullopt); },
         "Failed getting calibration data for the throttle axis: DIERR_DEVICENOTREG", 0},
        {"write fails",
         [](SteppedThread& t) { EXPECT_FALSE(t.SetCalibrationData(t.IdAt(1), 1, 1, 2, 3)); },
         "Failed calibrating the brake axis: DIERR_UNPLUGGED", 1},
        {"mode fails",
         [](SteppedThread& t) { EXPECT_FALSE(t.SetCalibrationMode(t.IdAt(1), 0, 0)); },
         "Failed setting the calibration mode of the clutch axis: E_ACCESSDENIED", 0},
    };
    script->AddController(L"PX7", kVidPid22D2);
    // The failures are scripted before any case runs, and each waits for the case that makes its
    // call. Selecting a set uses none of these three calls, so it can't use them up.
    script->Script(DiCall::GetCalibration, {E_FAIL});
    // The SDK defines DIERR_UNPLUGGED as a plain number, not an HRESULT.
    script->Script(DiCall::SetCalibration, {static_cast<HRESULT>(DIERR_UNPLUGGED)});
    script->Script(DiCall::SetCalibrationMode, {E_ACCESSDENIED});
    thread.Discover();
    thread.SelectDevice(thread.IdAt(1));

    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        TestLog().Clear();
        script->ClearCalls();
        main.Clear();

        test.call(thread);

        // Comparing the whole list also catches a second message for the same failure.
        EXPECT_EQ(TestLog().Messages(), std::vector<std::string>{test.message});
        EXPECT_EQ(script->Count(DiCall::SendNotify), test.notifications);
        EXPECT_EQ(main.Count(EVT_DI_AXIS_CALIBRATED), static_cast<std::size_t>(test.notifications));
    }
}

// The arguments are checked before the device is touched: an axis must be 0 to 2 and a mode 0 or
// 1. The cases use the values just outside, 3 and -1 for the axis and 2 for the mode.
TEST_F(DeviceThreadTest, CalibrationCallsOutsideTheirRangeTouchNoDevice) {
    struct Case {
        const char* what;
        std::function<void(SteppedThread&)> call;
        const char* message;
    };
    const Case cases[] = {
        {"read of axis 3", [](SteppedThread& t) { t.GetCalibrationData(t.IdAt(1), 3); },
         "Invalid axis index"},
        {"write of axis -1",
         [](SteppedThread& t) { EXPECT_FALSE(t.SetCalibrationData(t.IdAt(1), -1, 0, 1, 2)); },
         "Invalid axis index"},
        {"mode of axis 3",
         [](SteppedThread& t) { EXPECT_FALSE(t.SetCalibrationMode(t.IdAt(1), 3, 0)); },
         "Invalid axis index"},
        {"mode 2", [](SteppedThread& t) { EXPECT_FALSE(t.SetCalibrationMode(t.IdAt(1), 0, 2)); },
         "Invalid calibration mode"},
    };
    script->AddController(L"PX7", kVidPid22D2);
    thread.Discover();
    thread.SelectDevice(thread.IdAt(1));

    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        TestLog().Clear();
        script->ClearCalls();

        test.call(thread);

        EXPECT_EQ(TestLog().Messages(), std::vector<std::string>{test.message});
        // Covers any DirectInput call, so a notification or a read would fail the case too.
        EXPECT_TRUE(script->Calls().empty());
    }
}

// Nothing is selected here, so the placeholder stays current throughout. Writes are decided by the
// id that is passed: two ids without a pedal set are refused, and the real set is written although
// it isn't selected.
TEST_F(DeviceThreadTest, WritesForNoPedalSetReachNoDevice) {
    const int controller = script->AddController(L"PX7", kVidPid22D2);
    thread.Discover();
    script->ClearCalls();

    // The placeholder and an id no record has.
    for (const int id : {thread.IdAt(0), thread.IdAt(1) + 500}) {
        // Axis and mode are valid, so a refusal can come from the id alone.
        EXPECT_FALSE(thread.SetCalibrationData(id, 2, 0, 32767, 65535));
        EXPECT_FALSE(thread.SetCalibrationMode(id, 2, 1));
    }
    // Not selected is no obstacle: the set's own record is written.
    EXPECT_TRUE(thread.SetCalibrationData(thread.IdAt(1), 2, 1, 2, 3));

    const std::string noSet = "Failed calibrating the throttle axis: DIERR_DEVICENOTREG";
    const std::string noMode =
        "Failed setting the calibration mode of the throttle axis: DIERR_DEVICENOTREG";
    // Each of the two ids logs its write and then its mode change, which makes four messages; the
    // successful write adds none.
    EXPECT_EQ(TestLog().Messages(), (std::vector<std::string>{noSet, noMode, noSet, noMode}));
    EXPECT_EQ(script->Count(DiCall::SetCalibrationMode), 0);
    const auto writes = script->Calls(DiCall::SetCalibration);
    // The single recorded write is the one for the real set, so the refused ones never got as far
    // as a device.
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].controller, controller);
}

// The thread itself: it starts, polls on its own and stops promptly when asked.
TEST_F(ScriptedDirectInputTest, RunningThreadPollsAndStopsCleanly) {
    const int controller = script->AddController(L"PX7", kVidPid22D2);
    script->SetState(controller, 7, 8, 9);
    // Declared before the thread so that both outlive it, since it may send them events until it
    // stops.
    EventRecorder main, page;
    DIHandlerThread thread(&main, fakeWindow());
    ASSERT_EQ(thread.Start(), wxTHREAD_NO_ERROR);
    // The list is built on the other thread, so position 1 may be read only after this event has
    // arrived.
    ASSERT_TRUE(PumpUntil([&] { return main.Count(EVT_DI_DEVICES_ENUMERATED) == 1; }));
    thread.AddEventHandler(&page, thread.GetDevices().at(1).id);
    thread.SelectDevice(thread.GetDevices().at(1).id);
    // Three events rather than one show that the thread goes on polling by itself.
    ASSERT_TRUE(PumpUntil([&] { return page.Count(EVT_DI_DEVICE_POLLED) >= 3; }));

    thread.Stop();

    // Taken after Stop has returned: from here on the number must not change.
    const std::size_t handled = page.Events().size();
    // Pumps the event loop for three poll intervals, enough for a thread still running to show
    // itself. An event that Stop had left in the queue would be delivered here too and fail the
    // test.
    PumpFor(3 * DIHandlerThread::kPollIntervalMs);
    EXPECT_EQ(page.Events().size(), handled) << "nothing is queued after the stop";
    EXPECT_FALSE(thread.IsRunning());
}

} // namespace
