// The kernel's input devices behind the DirectInput layer: enumeration, reading, calibration
// and access, over a model of the kernel (FakeEvdevSystem). Unplug and replug: EvdevReplugTest.
#include "device/dinput/linux/EvdevDevice.h"
#include "EvdevDeviceFixture.h"
#include "device/dinput/ChainedDirectInput.h"
#include "device/dinput/PedalAxes.h"
#include "device/dinput/SimulatedDirectInput.h"

namespace {

using namespace evdev_test;
using namespace std::chrono_literals;

// ---- Enumeration ----------------------------------------------------------------------------

TEST_F(EvdevDeviceTest, ListsTheControllersWithTheirIdsNamesAndNodes) {
    // The name and the USB product string differ on purpose: the first must come out as the
    // instance name, the second as the product name. The bytes c3 a9 are UTF-8 for U+00E9. For the
    // wheel the test sets just a name, which is expected as its product name.
    FakeController set = SetOnPort(1);
    set.name = "Brenvik Brenvik PX7 Pedals";
    set.usbProduct = "PX7 Pedals \xc3\xa9";
    system->Plug(set);
    FakeController wheel = SetOnPort(2);
    wheel.vendor = 0x046D;
    wheel.product = 0xC24F;
    wheel.name = "Racing Wheel";
    wheel.abs = {0x00, 0x01, 0x02, 0x05};
    wheel.keys = {0x120};
    system->Plug(wheel);

    const auto instances = Enumerate(*directInput.Get());

    ASSERT_EQ(instances.size(), 2u);
    EXPECT_EQ(std::wstring(instances[0].tszProductName), L"PX7 Pedals \u00e9");
    EXPECT_EQ(std::wstring(instances[0].tszInstanceName), L"Brenvik Brenvik PX7 Pedals");
    EXPECT_EQ(std::wstring(instances[1].tszProductName), L"Racing Wheel");
    EXPECT_EQ(instances[0].guidProduct.Data1, 0x22D01DD2u);
    EXPECT_NE(instances[0].guidInstance, instances[1].guidInstance);

    // The product id sits in the high word and the vendor id in the low word: product 0xC24F and
    // vendor 0x046D give 0xC24F046D. The first part of guidProduct holds the same value for the
    // pedal set.
    const DWORD expected[] = {0x22D01DD2u, 0xC24F046Du};
    const wchar_t* nodes[] = {L"/dev/input/event5", L"/dev/input/event6"};
    for (std::size_t i = 0; i < 2; ++i) {
        // Device lists the controllers again, so this also relies on two listings giving the same
        // order.
        ComPtr<IDirectInputDevice8W> device = Device(i);
        DIPROPDWORD vidPid = PropertyOf<DIPROPDWORD>(0, DIPH_DEVICE);
        ASSERT_EQ(DI_OK, device->GetProperty(DIPROP_VIDPID, &vidPid.diph));
        EXPECT_EQ(vidPid.dwData, expected[i]);
        DIPROPGUIDANDPATH path = PropertyOf<DIPROPGUIDANDPATH>(0, DIPH_DEVICE);
        ASSERT_EQ(DI_OK, device->GetProperty(DIPROP_GUIDANDPATH, &path.diph));
        EXPECT_EQ(std::wstring(path.wszPath), nodes[i]);
    }
    // By now both devices have been created, given a format and asked for two properties, so none
    // of that may open a node. A set whose node the user cannot open can therefore still be listed
    // and named.
    EXPECT_TRUE(system->Opens().empty()) << "ids, names and nodes come from sysfs";

    IDirectInputDevice8W* unknown = nullptr;
    // A GUID that differs from a listed one in a single field must not be taken for it, and the
    // output pointer has to stay null.
    GUID other = instances[0].guidInstance;
    other.Data2 = 7;
    EXPECT_EQ(DIERR_DEVICENOTREG, directInput->CreateDevice(other, &unknown, nullptr));
    EXPECT_EQ(unknown, nullptr);
}

// Each byte that cannot be decoded becomes one U+FFFD of its own, and decoding goes on after it:
// the cut sequence e2 82 gives two marks, the encoded surrogate ed a0 80 gives three.
TEST(WideFromUtf8, DecodesSysfsTextAndMarksWhatIsNotUtf8) {
    struct Case {
        const char* text;
        std::wstring wide;
    };
    // The literal with "dale" is split because a hex escape takes in as many hex digits as follow:
    // unsplit, the d and the a would become part of \xa9.
    const Case cases[] = {
        {"Pedals", L"Pedals"},
        {"P\xc3\xa9"
         "dale",
         L"P\u00e9dale"},
        {"\xe2\x82\xac \xf0\x9f\x8f\x81", L"\u20ac \U0001F3C1"},
        {"bad \xff byte", L"bad \ufffd byte"},
        {"cut \xe2\x82", L"cut \ufffd\ufffd"},
        {"overlong \xc0\xaf", L"overlong \ufffd\ufffd"},
        {"surrogate \xed\xa0\x80", L"surrogate \ufffd\ufffd\ufffd"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WideFromUtf8(c.text), c.wide) << c.text;
}

TEST_F(EvdevDeviceTest, KernelControllersComeBeforeTheSimulatedSets) {
    system->Plug(SetOnPort(1));
    std::vector<ComPtr<IDirectInput8W>> parts;
    // A second layer over the same fake kernel, apart from the fixture's own. The order in which
    // the parts are added is the order expected in the listing.
    parts.emplace_back(new EvdevDirectInput(system));
    parts.emplace_back(new SimulatedDirectInput(1));
    ComPtr<ChainedDirectInput> chained(new ChainedDirectInput(std::move(parts)));

    const auto instances = Enumerate(*chained.Get());

    ASSERT_EQ(instances.size(), 2u);
    EXPECT_EQ(std::wstring(instances[0].tszProductName), L"Brenvik PX7 Pedals");
    EXPECT_EQ(std::wstring(instances[1].tszProductName), PedalSetProductName(0));
    for (const DIDEVICEINSTANCEW& instance : instances) {
        IDirectInputDevice8W* device = nullptr;
        ASSERT_EQ(DI_OK, chained->CreateDevice(instance.guidInstance, &device, nullptr));
        // Held by a ComPtr before the next ASSERT, which leaves the test when it fails.
        ComPtr<IDirectInputDevice8W> owned(device);
        DIPROPDWORD vidPid = PropertyOf<DIPROPDWORD>(0, DIPH_DEVICE);
        ASSERT_EQ(DI_OK, device->GetProperty(DIPROP_VIDPID, &vidPid.diph));
        EXPECT_EQ(vidPid.dwData, instance.guidProduct.Data1) << "made by the part that listed it";
    }

    // Each part has one set to report. If the chain went on to the second part after DIENUM_STOP,
    // the callback would run again and two instances would be stored.
    Listed first;
    first.stopAfterFirst = true;
    ASSERT_EQ(DI_OK, chained->EnumDevices(DI8DEVCLASS_GAMECTRL, Listed::Add, &first, 0));
    EXPECT_EQ(first.instances.size(), 1u) << "a stop ends the whole enumeration";

    void* config = nullptr;
    ASSERT_EQ(S_OK, chained->QueryInterface(IID_IDirectInputJoyConfig8, &config));
    ComPtr<IDirectInputJoyConfig8> joyConfig(static_cast<IDirectInputJoyConfig8*>(config));
    EXPECT_EQ(DI_OK, joyConfig->SendNotify());
}

// ---- Reading --------------------------------------------------------------------------------

TEST_F(EvdevDeviceTest, ReadsCountsRawAndCooksThemThroughTheCalibration) {
    system->Plug(SetOnPort(1));
    ComPtr<IDirectInputDevice8W> device = Device();
    // A reference into the fake kernel: what the test writes here is what the device finds at its
    // next read.
    FakeEvdevSystem::Node& node = system->NodeOf("event5");
    ASSERT_EQ(DI_OK, Calibrate(*device.Get(), kBrakeObject, 950, 30000, 64400));

    struct Case {
        LONG clutch, brake, throttle; // the kernel's current values
        DWORD mode;
        DIJOYSTATE expected; // only lRx, lRy, lRz are compared
    };
    const auto state = [](LONG rx, LONG ry, LONG rz) {
        DIJOYSTATE expected{};
        expected.lRx = rx;
        expected.lRy = ry;
        expected.lRz = rz;
        return expected;
    };
    // The raw row comes after the calibration was set, so 40000 coming back unchanged shows that
    // raw mode leaves it out. In the last row 40000 lies between centre and maximum; its expected
    // value comes from CookAxisValue with the same limits, so the row checks that the device
    // agrees with that function, not the arithmetic itself.
    const Case cases[] = {
        {1200, 40000, 65535, DIPROPCALIBRATIONMODE_RAW, state(1200, 40000, 65535)},
        // Clutch and throttle keep the kernel's 0..65535; the brake reads 0 at or below its
        // minimum, 32767 at its centre and 65535 at or above its maximum.
        {0, 950, 65535, DIPROPCALIBRATIONMODE_COOKED, state(0, 0, 65535)},
        {1200, 30000, 32767, DIPROPCALIBRATIONMODE_COOKED, state(1200, 32767, 32767)},
        {1200, 64400, 40000, DIPROPCALIBRATIONMODE_COOKED, state(1200, 65535, 40000)},
        {1200, 40000, 0, DIPROPCALIBRATIONMODE_COOKED,
         state(1200, CookAxisValue(40000, DIPROPCAL{{}, 950, 30000, 64400}), 0)},
    };
    for (const Case& c : cases) {
        // From the second row on the device is already acquired, so a change of mode has to take
        // effect without acquiring again.
        SetMode(*device.Get(), c.mode);
        node.axes[kAbsRx].value = c.clutch;
        node.axes[kAbsRy].value = c.brake;
        node.axes[kAbsRz].value = c.throttle;
        DIJOYSTATE read{};
        ASSERT_TRUE(PollCycle(*device.Get(), read));
        EXPECT_EQ(read.lRx, c.expected.lRx) << c.clutch << " " << c.brake << " " << c.throttle;
        EXPECT_EQ(read.lRy, c.expected.lRy) << c.clutch << " " << c.brake << " " << c.throttle;
        EXPECT_EQ(read.lRz, c.expected.lRz) << c.clutch << " " << c.brake << " " << c.throttle;
    }
    // The calibration was written through a node opened for writing; a count of one after five
    // cycles shows that this descriptor was closed and that polling does not open more.
    EXPECT_EQ(system->OpenDescriptors(), 1) << "one node open while acquired";
    EXPECT_EQ(DI_OK, device->Unacquire());
    EXPECT_EQ(system->OpenDescriptors(), 0);
    EXPECT_TRUE(logged.empty());
}

// ---- Calibration ----------------------------------------------------------------------------

TEST_F(EvdevDeviceTest, ACalibrationBecomesTheKernelsLimitsWithoutFuzzOrFlat) {
    system->Plug(SetOnPort(1));
    ComPtr<IDirectInputDevice8W> device = Device();
    FakeEvdevSystem::Node& node = system->NodeOf("event5");
    // The kernel takes an axis's limits, value and resolution as one record, so a write has to
    // start from the current record. These two distinctive values would be lost if the layer
    // filled in a fresh one.
    node.axes[kAbsRy].value = 12345;
    node.axes[kAbsRy].resolution = 3;

    ASSERT_EQ(DI_OK, Calibrate(*device.Get(), kBrakeObject, 950, 30000, 64400));

    const AbsInfo brake = node.axes[kAbsRy];
    EXPECT_EQ(brake.minimum, 950);
    EXPECT_EQ(brake.maximum, 64400);
    EXPECT_EQ(brake.fuzz, 0);
    EXPECT_EQ(brake.flat, 0);
    EXPECT_EQ(brake.value, 12345) << "the current value is written back as it was";
    EXPECT_EQ(brake.resolution, 3);
    const AbsInfo clutch = node.axes[kAbsRx];
    EXPECT_EQ(clutch.fuzz, 255) << "only the axis addressed changes";
    ASSERT_FALSE(system->Opens().empty());
    EXPECT_TRUE(system->Opens().back().readWrite) << "written through a node opened for writing";
    // The device has not been acquired here, so the descriptor opened for the write must be closed
    // again when SetProperty returns.
    EXPECT_EQ(system->OpenDescriptors(), 0);

    // The kernel's axis record has no field for a centre, so 30000 has to come from what the layer
    // keeps beside the limits.
    const DIPROPCAL read = Calibration(*device.Get(), kBrakeObject);
    EXPECT_EQ(read.lMin, 950);
    EXPECT_EQ(read.lCenter, 30000);
    EXPECT_EQ(read.lMax, 64400);

    // Another program changes the limits: they are what the set has now, centred in the middle.
    node.axes[kAbsRy].minimum = 500;
    node.axes[kAbsRy].maximum = 1501;
    // The centre 30000 belonged to the limits 950 to 64400 and lies outside the new ones. The
    // middle replaces it: 500 + 1501 = 2001, halved and rounded down to 1000.
    const DIPROPCAL changed = Calibration(*device.Get(), kBrakeObject);
    EXPECT_EQ(changed.lMin, 500);
    EXPECT_EQ(changed.lCenter, 1000);
    EXPECT_EQ(changed.lMax, 1501);
}

TEST_F(EvdevDeviceTest, TheCentreKeptOnThisComputerComesWithTheLimitsUdevSet) {
    // A kept centre counts when the record also holds limits for the same axis and these equal the
    // kernel's. The two digits in a key are the axis code, 04 for the brake, and the value of
    // EVDEV_ABS starts with minimum and maximum. In the other rows the middle is expected: (950 +
    // 64400) / 2 = 32675, or 1000 for 500 to 1501.
    struct Case {
        const char* what;
        std::string record;
        LONG kernelMin, kernelMax;
        LONG center;
    } cases[] = {
        {"kept limits in force", "E:EVDEV_ABS_04=950:64400::0:0\nE:BRENVIK_CENTER_04=30000", 950,
         64400, 30000},
        {"limits changed since", "E:EVDEV_ABS_04=950:64400::0:0\nE:BRENVIK_CENTER_04=30000", 500,
         1501, 1000},
        {"a centre without limits", "E:BRENVIK_CENTER_04=30000", 950, 64400, 32675},
        {"another axis's centre", "E:EVDEV_ABS_04=950:64400::0:0\nE:BRENVIK_CENTER_03=30000", 950,
         64400, 32675},
        {"nothing kept", "E:ID_INPUT_JOYSTICK=1", 950, 64400, 32675},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        system->Plug(SetOnPort(1));
        FakeEvdevSystem::Node& node = system->NodeOf("event5");
        node.axes[kAbsRy].minimum = c.kernelMin;
        node.axes[kAbsRy].maximum = c.kernelMax;
        // Stored before the device is created, so the record is there however early the layer
        // looks for it.
        system->SetUdevRecord("event5", c.record);
        ComPtr<IDirectInputDevice8W> device = Device();

        // Read before the set is acquired, as the page does when it is built, and after.
        const DIPROPCAL before = Calibration(*device.Get(), kBrakeObject);
        EXPECT_EQ(before.lMin, c.kernelMin);
        EXPECT_EQ(before.lCenter, c.center);
        EXPECT_EQ(before.lMax, c.kernelMax);
        // The poll acquires the set, and opening the node must not replace the centre found
        // before.
        DIJOYSTATE state{};
        ASSERT_TRUE(PollCycle(*device.Get(), state));
        EXPECT_EQ(Calibration(*device.Get(), kBrakeObject).lCenter, c.center);
        // The device is released before its node disappears, so no device of this round sees the
        // unplug or the set plugged in by the next one, which is again event5.
        device = ComPtr<IDirectInputDevice8W>();
        system->Unplug("event5");
    }
}

TEST_F(EvdevDeviceTest, AWriteTheNodeOrTheKernelRefusesFailsAndChangesNothing) {
    // The kernel's answer is a negative errno, or 0 when it accepts. EIO and EAGAIN both end as
    // E_FAIL, so their log line is what tells them apart; the other refusals have a code of their
    // own and log nothing.
    struct Case {
        const char* what;
        bool writable;
        int kernelAnswer;
        LONG low, high;
        HRESULT expected;
        std::vector<std::string> log; // where the HRESULT loses the kernel's reason
    };
    // In the last row the node is writable and the kernel is set to accept, so the refusal has to
    // come from the layer: minimum and maximum are both 30000, a range of zero.
    const Case cases[] = {
        {"node readable only", false, 0, 950, 64400, E_ACCESSDENIED, {}},
        {"kernel refuses", true, -EINVAL, 950, 64400, DIERR_INVALIDPARAM, {}},
        {"kernel fails",
         true,
         -EIO,
         950,
         64400,
         E_FAIL,
         {"The kernel refused the calibration of /dev/input/event5: Input/output error."}},
        {"device queue full",
         true,
         -EAGAIN,
         950,
         64400,
         E_FAIL,
         {"The kernel refused the calibration of /dev/input/event5: Resource temporarily "
          "unavailable."}},
        {"empty range, which games would divide by", true, 0, 30000, 30000, DIERR_INVALIDPARAM, {}},
    };
    for (const Case& c : cases) {
        logged.clear();
        // A new kernel for each case, so that no refusal or log state carries over. Both system
        // and directInput are replaced, because Device goes through directInput and must reach the
        // kernel set up here.
        auto kernel = std::make_shared<FakeEvdevSystem>();
        kernel->Plug(SetOnPort(1));
        system = kernel;
        directInput = ComPtr<EvdevDirectInput>(new EvdevDirectInput(kernel));
        ComPtr<IDirectInputDevice8W> device = Device();
        FakeEvdevSystem::Node& node = kernel->NodeOf("event5");
        // Set after the device exists but before it is first acquired, so the poll below has to
        // open a node that may refuse writing.
        node.writable = c.writable;
        node.setAbsError = c.kernelAnswer;
        DIJOYSTATE state{};
        ASSERT_TRUE(PollCycle(*device.Get(), state)) << c.what << ": reading needs no write access";

        EXPECT_EQ(c.expected, Calibrate(*device.Get(), kBrakeObject, c.low, 30000, c.high))
            << c.what;

        // An accepted write would have set the minimum to the requested one and the fuzz to 0; the
        // values the set came with show that nothing was written.
        EXPECT_EQ(node.axes[kAbsRy].minimum, 0) << c.what;
        EXPECT_EQ(node.axes[kAbsRy].fuzz, 255) << c.what;
        const DIPROPCAL read = Calibration(*device.Get(), kBrakeObject);
        EXPECT_EQ(read.lMin, 0) << c.what;
        // The middle of 0 to 65535, rounded down. Reading 30000 here would mean that the layer had
        // kept the centre of a refused calibration.
        EXPECT_EQ(read.lCenter, 32767) << c.what;
        EXPECT_EQ(read.lMax, 65535) << c.what;
        EXPECT_TRUE(PollCycle(*device.Get(), state)) << c.what << ": still reading";
        // The one descriptor is the one used for reading; a failed write must not leave its own
        // open.
        EXPECT_EQ(kernel->OpenDescriptors(), 1) << c.what;
        EXPECT_EQ(logged, c.log) << c.what;

        // Unplugged and plugged in again: nothing refused is given back.
        kernel->Unplug("event5");
        kernel->Plug(SetOnPort(1));
        kernel->Advance(1s);
        EXPECT_TRUE(PollCycle(*device.Get(), state)) << c.what;
        // The set comes back with a fuzz of 255. Giving a calibration back would turn it into 0,
        // as an accepted write does.
        EXPECT_EQ(kernel->NodeOf("event5").axes[kAbsRy].fuzz, 255) << c.what;
    }
}

// ---- Access ---------------------------------------------------------------------------------

TEST_F(EvdevDeviceTest, ASetTheUserCannotOpenIsReportedOnceAndNeverRead) {
    system->Plug(SetOnPort(1));
    ComPtr<IDirectInputDevice8W> device = Device();
    // Refused after the device was created, which opens no node, so the first poll cycle is the
    // first to meet the refusal.
    system->NodeOf("event5").readable = false;

    DIJOYSTATE state{};
    // Every cycle fails to poll, tries to acquire and is refused again, yet the hundred attempts
    // may log just one message.
    for (int cycle = 0; cycle < 100; ++cycle)
        EXPECT_FALSE(PollCycle(*device.Get(), state));
    EXPECT_EQ(DIERR_OTHERAPPHASPRIO, device->Acquire()) << "the loop's code for a refused set";
    ASSERT_EQ(logged, std::vector<std::string>{kNoAccess});
    EXPECT_EQ(system->OpenDescriptors(), 0);

    // The user is given access (a device rule, a group): reading starts, nothing more is said.
    system->NodeOf("event5").readable = true;
    // The same device object recovers within one cycle; it needs neither a new listing nor a new
    // device.
    EXPECT_TRUE(PollCycle(*device.Get(), state));
    EXPECT_EQ(logged.size(), 1u);

    // Access lost again later is worth saying again, once.
    system->NodeOf("event5").readable = false;
    // Access is checked when a node is opened, and a descriptor already open keeps working.
    // Unacquire closes it, so the next cycle has to open the node again and meets the refusal.
    device->Unacquire();
    for (int cycle = 0; cycle < 10; ++cycle)
        EXPECT_FALSE(PollCycle(*device.Get(), state));
    // One message from the first refusal and one from the second: reading successfully in between
    // makes the report due again, and the ten cycles add no more.
    EXPECT_EQ(logged.size(), 2u);
}

} // namespace
