// The kernel's input devices behind the DirectInput layer, as sets go and come back: unplugged
// sets, nodes that vanish or pass to another set, replugs with and without udev.
#include "EvdevDeviceFixture.h"
#include "device/dinput/linux/EvdevDevice.h"

namespace {

using namespace evdev_test;
using namespace std::chrono_literals;

// ---- Unplug and replug ----------------------------------------------------------------------

TEST_F(EvdevDeviceTest, AnUnpluggedSetFailsEveryCycleQuietlyAndLooksForItselfOnceASecond) {
    system->Plug(SetOnPort(1));
    ComPtr<IDirectInputDevice8W> device = Device();
    DIJOYSTATE state{};
    ASSERT_TRUE(PollCycle(*device.Get(), state));
    // Unplug marks the node gone, so the descriptor the device already holds answers ENODEV from
    // then on, and it removes the sysfs entries a later scan would look for.
    system->Unplug("event5");

    EXPECT_EQ(DIERR_UNPLUGGED, device->Poll());
    EXPECT_EQ(system->OpenDescriptors(), 0) << "the dead node is closed";
    // Both baselines are taken after the first failed poll, so whatever that poll did to look for
    // the set is not counted below.
    const int scans = system->Scans();
    const auto opens = system->Opens().size();
    for (int cycle = 0; cycle < 100; ++cycle) { // three seconds of poll cycles
        EXPECT_NE(DI_OK, device->Poll());
        EXPECT_EQ(DIERR_UNPLUGGED, device->Acquire());
        EXPECT_TRUE(FAILED(device->GetDeviceState(sizeof(state), &state)));
        system->Advance(30ms);
    }
    // The cycles run at 0, 30, ... 2970 ms. With one look a second, a look at 0 is followed by
    // others at 1020 and 2040, which makes three; if the poll before the loop has used up the
    // first second, two remain.
    EXPECT_LE(system->Scans() - scans, 3);
    EXPECT_GE(system->Scans() - scans, 2);
    // The model records an open before it looks the node up, so an equal count rules out failed
    // attempts as well.
    EXPECT_EQ(system->Opens().size(), opens) << "no node to open";
    EXPECT_EQ(DIERR_UNPLUGGED, Calibrate(*device.Get(), kBrakeObject, 1, 2, 3));
    EXPECT_TRUE(logged.empty());
}

TEST_F(EvdevDeviceTest, ANodeThatVanishesBetweenTwoCallsCountsAsUnplugged) {
    system->Plug(SetOnPort(1, "PX7-A"));
    system->Plug(SetOnPort(2, "PX7-B"));
    ComPtr<IDirectInputDevice8W> first = Device(0);
    ComPtr<IDirectInputDevice8W> second = Device(1);

    // The action runs inside Open, once the descriptor exists: Acquire gets a valid descriptor
    // whose first read already fails with ENODEV.
    system->AfterNextOpen([this] { system->Unplug("event5"); });
    EXPECT_EQ(DIERR_UNPLUGGED, first->Acquire()) << "opened, then gone before the first read";

    // Between enumeration and the first open, the second set is unplugged and another
    // controller takes its node: the same name and the same device number, 13:70.
    system->Unplug("event6");
    // Both nodes are free by now, so two controllers are needed: this one fills event5 to let the
    // next land on event6, the second set's old node.
    FakeController other = SetOnPort(12);
    other.product = 0x1234;
    const std::string taken = system->Plug(other);
    ASSERT_EQ(taken, "event5") << "the lowest free number";
    FakeController third = SetOnPort(13);
    third.product = 0x1234;
    ASSERT_EQ(system->Plug(third), "event6");
    ASSERT_EQ(system->NodeOf("event6").device, (DeviceNumber{13, 70}));
    EXPECT_EQ(DIERR_UNPLUGGED, second->Acquire()) << "another device's node is not the set";
    EXPECT_EQ(DIERR_UNPLUGGED, Calibrate(*second.Get(), kBrakeObject, 950, 30000, 64400));
    // Plug gives each axis the minimum 0, so a calibration that got through would show as 950
    // here.
    EXPECT_EQ(system->NodeOf("event6").axes[kAbsRy].minimum, 0) << "nothing written to it";

    // Descriptors opened only to find out whose node it is must be closed too, and each just once:
    // a second close would count as a bad one.
    EXPECT_EQ(system->OpenDescriptors(), 0);
    EXPECT_EQ(system->BadCloses(), 0);
    EXPECT_TRUE(logged.empty());
}

// Set A unplugged, set B unplugged and plugged in again on A's old node (same name, same device
// number): no write from A's object and no give-back reaches B.
TEST_F(EvdevDeviceTest, ANodeNameAndNumberPassedToAnotherSetAreNotTheSet) {
    system->Plug(SetOnPort(1, "PX7-A"));
    system->Plug(SetOnPort(2, "PX7-B"));
    ComPtr<IDirectInputDevice8W> first = Device(0);
    ComPtr<IDirectInputDevice8W> second = Device(1);
    // The two sets get different minimums, 100 and 400, so that the value found on a node later
    // tells whose calibration was written.
    ASSERT_EQ(DI_OK, Calibrate(*first.Get(), kBrakeObject, 100, 200, 300));
    ASSERT_EQ(DI_OK, Calibrate(*second.Get(), kBrakeObject, 400, 500, 600));
    // Has to be read before the unplug, which drops the entry; InputOf throws for a node that is
    // not plugged in.
    const std::string inputOfB = system->InputOf("event6");

    system->Unplug("event5");
    system->Unplug("event6");
    ASSERT_EQ(system->Plug(SetOnPort(2, "PX7-B")), "event5");
    EXPECT_NE(system->InputOf("event5"), inputOfB) << "a new input device at every plug";

    EXPECT_EQ(DIERR_UNPLUGGED, Calibrate(*first.Get(), kBrakeObject, 700, 800, 900));
    DIJOYSTATE state{};
    EXPECT_FALSE(PollCycle(*first.Get(), state));
    // Lets the next poll look for the set again, so that its failure comes from rejecting B's node
    // and not from the limit of one look a second.
    system->Advance(1s);
    EXPECT_FALSE(PollCycle(*first.Get(), state));
    EXPECT_EQ(system->NodeOf("event5").axes[kAbsRy].minimum, 400)
        << "B, given back its own calibration while A's object was polled";
    EXPECT_TRUE(logged.empty());
}

TEST_F(EvdevDeviceTest, AReplugWaitsForUdevThenGetsTheCalibrationBackAndReads) {
    system->SetUdevRunning(true);
    system->Plug(SetOnPort(1));
    // Writes the database entry for 13:69. Unplug deletes it, so the set plugged in again starts
    // without one although its number is the same.
    system->UdevDone("event5");
    ComPtr<IDirectInputDevice8W> device = Device();
    DIJOYSTATE state{};
    ASSERT_TRUE(PollCycle(*device.Get(), state));
    ASSERT_EQ(DI_OK, Calibrate(*device.Get(), kBrakeObject, 950, 30000, 64400));

    system->Unplug("event5");
    EXPECT_FALSE(PollCycle(*device.Get(), state));
    system->Plug(SetOnPort(1));
    system->Advance(1s);
    const int opensBefore = system->OpensOf("event5");
    EXPECT_FALSE(PollCycle(*device.Get(), state)) << "udev has not finished with the new node";
    EXPECT_EQ(system->OpensOf("event5"), opensBefore);

    system->UdevDone("event5");
    // Taken after the replug on purpose: each plug makes a new Node, and a reference from before
    // would not show what is written now.
    FakeEvdevSystem::Node& node = system->NodeOf("event5");
    node.axes[kAbsRy].value = 30000;
    ASSERT_TRUE(PollCycle(*device.Get(), state));

    // 30000 is the centre given to Calibrate, so it reads as the middle of 0..65535.
    EXPECT_EQ(state.lRy, 32767) << "read through the calibration it had";
    EXPECT_EQ(node.axes[kAbsRy].minimum, 950);
    EXPECT_EQ(node.axes[kAbsRy].maximum, 64400);
    EXPECT_EQ(node.axes[kAbsRy].fuzz, 0);
    EXPECT_EQ(node.axes[kAbsRy].flat, 0);
    // SetAbs replaces the whole record, value included, so restoring a calibration must carry over
    // the axis's current position.
    EXPECT_EQ(node.axes[kAbsRy].value, 30000);
    EXPECT_EQ(node.axes[kAbsRx].fuzz, 255)
        << "an axis never calibrated keeps the kernel's defaults";
    const DIPROPCAL read = Calibration(*device.Get(), kBrakeObject);
    EXPECT_EQ(read.lCenter, 30000);
    // One descriptor, on the new node; the one on the dead node has been closed.
    EXPECT_EQ(system->OpenDescriptors(), 1);
    EXPECT_TRUE(logged.empty());
}

TEST_F(EvdevDeviceTest, UdevIsWaitedForOnlyAfterAReplugAndOnlyForAWhile) {
    // udev's socket is there, but it never writes a database entry.
    system->SetUdevRunning(true);
    system->Plug(SetOnPort(1));
    ComPtr<IDirectInputDevice8W> device = Device();
    DIJOYSTATE state{};
    ASSERT_TRUE(PollCycle(*device.Get(), state)) << "a set plugged in before the program starts";

    system->Unplug("event5");
    EXPECT_FALSE(PollCycle(*device.Get(), state));
    system->Plug(SetOnPort(1));
    system->Advance(1s);
    EXPECT_FALSE(PollCycle(*device.Get(), state)) << "found a second after the plug, udev busy";
    // The patience counts from the plug, not from the look that found the set.
    system->Advance(EvdevDevice::kUdevPatience - 1s - 30ms);
    // 1 s + 3.97 s = 4.97 s after the plug, one poll cycle short of the patience.
    EXPECT_FALSE(PollCycle(*device.Get(), state));
    system->Advance(30ms);
    EXPECT_TRUE(PollCycle(*device.Get(), state)) << "opened all the same, 5 s after the plug";
}

TEST_F(EvdevDeviceTest, WithoutUdevAReplugIsOpenedAtOnce) {
    system->Plug(SetOnPort(1));
    ComPtr<IDirectInputDevice8W> device = Device();
    DIJOYSTATE state{};
    ASSERT_TRUE(PollCycle(*device.Get(), state));
    system->Unplug("event5");
    EXPECT_FALSE(PollCycle(*device.Get(), state));

    system->Plug(SetOnPort(1));
    // This second is for the limit on looking for the set; no udev control file exists here, so
    // nothing else is waited for.
    system->Advance(1s);
    EXPECT_TRUE(PollCycle(*device.Get(), state));
}

TEST_F(EvdevDeviceTest, TwoSetsWithTheSameIdsEachFindTheirOwnNodeAgain) {
    system->Plug(SetOnPort(1, "PX7-A"));
    system->Plug(SetOnPort(2, "PX7-B"));
    ComPtr<IDirectInputDevice8W> first = Device(0);
    ComPtr<IDirectInputDevice8W> second = Device(1);
    ASSERT_EQ(DI_OK, Calibrate(*first.Get(), kBrakeObject, 100, 200, 300));
    ASSERT_EQ(DI_OK, Calibrate(*second.Get(), kBrakeObject, 400, 500, 600));
    DIJOYSTATE state{};
    ASSERT_TRUE(PollCycle(*first.Get(), state));
    ASSERT_TRUE(PollCycle(*second.Get(), state));

    system->Unplug("event5");
    system->Unplug("event6");
    EXPECT_FALSE(PollCycle(*first.Get(), state));
    EXPECT_FALSE(PollCycle(*second.Get(), state));
    // The second set comes back first, on the first set's old node name and number.
    ASSERT_EQ(system->Plug(SetOnPort(2, "PX7-B")), "event5");
    system->Advance(1s);

    // Node name and device number are the ones the first set had, and the ids match as well, which
    // leaves the serial number to tell them apart.
    EXPECT_FALSE(PollCycle(*first.Get(), state)) << "not its serial number";
    EXPECT_TRUE(PollCycle(*second.Get(), state));
    EXPECT_EQ(system->NodeOf("event5").axes[kAbsRy].minimum, 400);

    // The second set still holds event5, so the lowest free number is now 6: the sets have swapped
    // nodes.
    ASSERT_EQ(system->Plug(SetOnPort(1, "PX7-A")), "event6");
    system->Advance(1s);
    EXPECT_TRUE(PollCycle(*first.Get(), state));
    // Each calibration followed its set and not the node name: event6 had 400 before the unplug.
    EXPECT_EQ(system->NodeOf("event6").axes[kAbsRy].minimum, 100);
}

} // namespace
