// The thread that gives the controller list its turns, over the fake kernel made safe to call from
// any thread, as the real one is: a set written to gets its calibration back after a replug while
// no device object is called, the turns share the list's timing (no more sysfs scans than one a
// rescan interval), and device objects used meanwhile neither race with it nor wait on it. Built
// with ThreadSanitizer too. The fake clock moves only when a test moves it; the tests wait for
// turns to have happened, never for time to pass.
#include "device/dinput/linux/EvdevListTurns.h"
#include "device/dinput/ComObject.h"
#include "device/dinput/DirectInput.h"
#include "device/dinput/linux/DeviceLayerLog.h"
#include "device/dinput/linux/EvdevControllers.h"
#include "device/dinput/linux/EvdevDevice.h"
#include "device/dinput/linux/EvdevDirectInput.h"
#include "unit/FakeEvdevSystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr unsigned kAbsRy = 0x04;
constexpr DWORD kBrakeObject = 0x402;
// Bounds a wait for something the thread is due to do; a correct run takes milliseconds.
constexpr auto kPatience = 20s;
// Clock reads that prove the thread took turns: each turn reads the clock once to a few times.
constexpr int kSomeTurns = 30;

// The fake kernel behind one lock, taken by every call the layer makes and by the test's own
// changes, so that the thread may call it while the test plugs and unplugs sets. Counts the
// clock's reads, which each turn of the list makes.
class LockedKernel : public EvdevSystem {
public:
    template <class Action> auto With(Action action) {
        std::lock_guard<std::mutex> guard(m_lock);
        return action(m_fake);
    }

    int ClockReads() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_clockReads;
    }

    // Waits until the clock has been read `more` times past `since`; false when it was not
    // within kPatience.
    bool WaitForClockReads(int since, int more) {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_read.wait_for(lock, kPatience, [&] { return m_clockReads >= since + more; });
    }

    // Waits until `condition`, checked on the kernel under its lock after every clock read, holds;
    // false when it did not within kPatience.
    bool WaitUntil(const std::function<bool(FakeEvdevSystem&)>& condition) {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_read.wait_for(lock, kPatience, [&] { return condition(m_fake); });
    }

    int Open(const std::string& path, bool readWrite) override {
        return With([&](FakeEvdevSystem& kernel) { return kernel.Open(path, readWrite); });
    }
    void Close(int fd) override {
        With([&](FakeEvdevSystem& kernel) { kernel.Close(fd); });
    }
    int GetAbs(int fd, unsigned axis, AbsInfo& info) override {
        return With([&](FakeEvdevSystem& kernel) { return kernel.GetAbs(fd, axis, info); });
    }
    int SetAbs(int fd, unsigned axis, const AbsInfo& info) override {
        return With([&](FakeEvdevSystem& kernel) { return kernel.SetAbs(fd, axis, info); });
    }
    std::optional<DeviceNumber> NodeDevice(int fd) override {
        return With([&](FakeEvdevSystem& kernel) { return kernel.NodeDevice(fd); });
    }
    bool MayAccess(const std::string& path, bool write) override {
        return With([&](FakeEvdevSystem& kernel) { return kernel.MayAccess(path, write); });
    }
    std::vector<std::string> ListDirectory(const std::string& path) override {
        return With([&](FakeEvdevSystem& kernel) { return kernel.ListDirectory(path); });
    }
    std::optional<std::string> ReadTextFile(const std::string& path) override {
        return With([&](FakeEvdevSystem& kernel) { return kernel.ReadTextFile(path); });
    }
    std::optional<std::string> ResolvePath(const std::string& path) override {
        return With([&](FakeEvdevSystem& kernel) { return kernel.ResolvePath(path); });
    }
    bool Exists(const std::string& path) override {
        return With([&](FakeEvdevSystem& kernel) { return kernel.Exists(path); });
    }
    std::chrono::steady_clock::time_point Now() override {
        std::chrono::steady_clock::time_point now;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            ++m_clockReads;
            now = m_fake.Now();
        }
        m_read.notify_all();
        return now;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_read;
    FakeEvdevSystem m_fake;
    int m_clockReads = 0;
};

FakeController pedalSet() {
    FakeController set;
    set.serial = "PX7-0001";
    set.phys = "usb-0000:00:14.0-2/input0";
    return set;
}

bool holds(FakeEvdevSystem& kernel, const std::string& event, std::int32_t minimum,
           std::int32_t maximum) {
    const AbsInfo& axis = kernel.NodeOf(event).axes.at(kAbsRy);
    return axis.minimum == minimum && axis.maximum == maximum && axis.fuzz == 0 && axis.flat == 0;
}

HRESULT calibrate(IDirectInputDevice8W& device, LONG low, LONG center, LONG high) {
    DIPROPCAL calibration{};
    calibration.diph = {sizeof(DIPROPCAL), sizeof(DIPROPHEADER), kBrakeObject, DIPH_BYID};
    calibration.lMin = low;
    calibration.lCenter = center;
    calibration.lMax = high;
    return device.SetProperty(DIPROP_CALIBRATION, &calibration.diph);
}

ComPtr<IDirectInputDevice8W> objectOf(const std::shared_ptr<EvdevControllerList>& list, int index) {
    ComPtr<IDirectInputDevice8W> device(new EvdevDevice(list, index));
    EXPECT_EQ(DI_OK, device->SetDataFormat(&c_dfDIJoystick));
    EXPECT_EQ(DI_OK, device->SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND));
    return device;
}

class EvdevListTurnsTest : public ::testing::Test {
public:
    EvdevListTurnsTest() {
        SetDeviceLayerLog([this](const std::string& message) {
            std::lock_guard<std::mutex> guard(m_logLock);
            m_logged.push_back(message);
        });
    }
    ~EvdevListTurnsTest() override { SetDeviceLayerLog({}); }

protected:
    std::vector<std::string> Logged() {
        std::lock_guard<std::mutex> guard(m_logLock);
        return m_logged;
    }

    int Scans() {
        return kernel->With([](FakeEvdevSystem& fake) { return fake.Scans(); });
    }

    // Unplugs the set and plugs it in again: the same node name, a new input device.
    std::string Replug(const std::string& event) {
        return kernel->With([&](FakeEvdevSystem& fake) {
            fake.Unplug(event);
            return fake.Plug(pedalSet());
        });
    }

    void Advance(std::chrono::milliseconds step) {
        kernel->With([&](FakeEvdevSystem& fake) { fake.Advance(step); });
    }

    const std::shared_ptr<LockedKernel> kernel = std::make_shared<LockedKernel>();

private:
    std::mutex m_logLock;
    std::vector<std::string> m_logged;
};

TEST_F(EvdevListTurnsTest, WrittenSetGetsItsCalibrationBackWhileNoObjectIsCalled) {
    const std::string event =
        kernel->With([](FakeEvdevSystem& fake) { return fake.Plug(pedalSet()); });
    auto list = std::make_shared<EvdevControllerList>(kernel);
    ASSERT_EQ(std::vector<int>{0}, list->Refresh());
    const EvdevListTurns turns(list, 1ms);
    ASSERT_TRUE(turns.Running());
    ComPtr<IDirectInputDevice8W> object = objectOf(list, 0);
    ASSERT_EQ(DI_OK, calibrate(*object.Get(), 1000, 20000, 60000));

    // From here on the object is not called, as while no set is selected.
    const int scansBefore = Scans();
    ASSERT_TRUE(kernel->WaitForClockReads(kernel->ClockReads(), kSomeTurns));
    EXPECT_EQ(scansBefore, Scans()) << "turns within a rescan interval scanned sysfs";

    const std::string again = Replug(event);
    ASSERT_EQ(event, again);
    EXPECT_TRUE(kernel->With([&](FakeEvdevSystem& fake) {
        return !holds(fake, again, 1000, 60000);
    })) << "a set plugged in again comes with the kernel's defaults";
    Advance(EvdevControllerList::kRescanInterval);
    EXPECT_TRUE(kernel->WaitUntil([&](FakeEvdevSystem& fake) {
        return holds(fake, again, 1000, 60000);
    })) << "the set was not given its calibration back";
    EXPECT_EQ(scansBefore + 1, Scans()) << "one look found the set again";

    // The clock held again: however many turns come, no scan until a rescan interval is over.
    const int scansAfter = Scans();
    ASSERT_TRUE(kernel->WaitForClockReads(kernel->ClockReads(), kSomeTurns));
    EXPECT_EQ(scansAfter, Scans());
    EXPECT_EQ(std::vector<std::string>{}, Logged());
}

TEST_F(EvdevListTurnsTest, TakesNoTurnBeforeItsPeriodAndStopsAtOnce) {
    kernel->With([](FakeEvdevSystem& fake) { return fake.Plug(pedalSet()); });
    auto list = std::make_shared<EvdevControllerList>(kernel);
    list->Refresh();
    const int reads = kernel->ClockReads();
    {
        // A period far longer than any test: stopping must not wait for it.
        const EvdevListTurns turns(list, std::chrono::hours(1));
        EXPECT_TRUE(turns.Running());
    }
    EXPECT_EQ(reads, kernel->ClockReads()) << "a turn was taken before its period";
}

// The device thread's use of a set's object while the thread gives turns: polls, acquisitions,
// writes, replugs. Neither waits on the other for good (the test ends), nothing is shared
// unguarded (ThreadSanitizer), no descriptor is left open or closed twice, and the set ends up
// holding the last calibration its object wrote.
TEST_F(EvdevListTurnsTest, ObjectCallsWhileTheThreadGivesTurns) {
    std::string event = kernel->With([](FakeEvdevSystem& fake) { return fake.Plug(pedalSet()); });
    auto list = std::make_shared<EvdevControllerList>(kernel);
    ASSERT_EQ(std::vector<int>{0}, list->Refresh());
    {
        const EvdevListTurns turns(list, 1ms);
        ComPtr<IDirectInputDevice8W> object = objectOf(list, 0);
        LONG low = 0;
        LONG high = 0;
        for (int round = 0; round < 300; ++round) {
            if (round % 50 == 25)
                event = Replug(event);
            Advance(30ms);
            if (FAILED(object->Poll()))
                object->Acquire();
            DIJOYSTATE state{};
            object->GetDeviceState(sizeof(state), &state);
            if (round % 7 == 0 &&
                SUCCEEDED(calibrate(*object.Get(), round, 30000, 60000 + round))) {
                low = round;
                high = 60000 + round;
            }
        }
        ASSERT_NE(0, high) << "no write went through";
        event = Replug(event);
        Advance(EvdevControllerList::kRescanInterval);
        EXPECT_TRUE(kernel->WaitUntil([&](FakeEvdevSystem& fake) {
            return holds(fake, event, low, high);
        })) << "the set was not given its last calibration "
            << low << ".." << high << " back";
    }
    EXPECT_EQ(0, kernel->With([](FakeEvdevSystem& fake) { return fake.OpenDescriptors(); }));
    EXPECT_EQ(0, kernel->With([](FakeEvdevSystem& fake) { return fake.BadCloses(); }));
}

// The DirectInput the program makes over the real kernel takes the same turns; over the fake one
// with the thread asked for, a set written to comes back calibrated with no object called.
TEST_F(EvdevListTurnsTest, DirectInputWithTheThreadGivesWrittenSetsBack) {
    const std::string event =
        kernel->With([](FakeEvdevSystem& fake) { return fake.Plug(pedalSet()); });
    ComPtr<EvdevDirectInput> input(
        new EvdevDirectInput(kernel, EvdevDirectInput::Turns::AlsoFromThread));
    std::vector<GUID> instances;
    input->EnumDevices(
        DI8DEVCLASS_GAMECTRL,
        [](LPCDIDEVICEINSTANCEW instance, LPVOID found) {
            static_cast<std::vector<GUID>*>(found)->push_back(instance->guidInstance);
            return static_cast<BOOL>(DIENUM_CONTINUE);
        },
        &instances, DIEDFL_ATTACHEDONLY);
    ASSERT_EQ(1u, instances.size());
    IDirectInputDevice8W* created = nullptr;
    ASSERT_EQ(DI_OK, input->CreateDevice(instances[0], &created, nullptr));
    ComPtr<IDirectInputDevice8W> object(created);
    ASSERT_EQ(DI_OK, object->SetDataFormat(&c_dfDIJoystick));
    ASSERT_EQ(DI_OK, calibrate(*object.Get(), 1500, 30000, 61000));

    const std::string again = Replug(event);
    Advance(EvdevControllerList::kRescanInterval);
    EXPECT_TRUE(kernel->WaitUntil([&](FakeEvdevSystem& fake) {
        return holds(fake, again, 1500, 61000);
    })) << "the set was not given its calibration back";
}

} // namespace
