// The kernel's input devices behind the DirectInput layer: enumeration, reading, calibration,
// access, unplug and replug, over a model of the kernel (FakeEvdevSystem).
#include "device/dinput/linux/EvdevDevice.h"
#include "FakeEvdevSystem.h"
#include "device/dinput/ChainedDirectInput.h"
#include "device/dinput/PedalAxes.h"
#include "device/dinput/SimulatedDirectInput.h"
#include "device/dinput/linux/DeviceLayerLog.h"
#include "device/dinput/linux/EvdevDirectInput.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr unsigned kAbsRx = 0x03, kAbsRy = 0x04, kAbsRz = 0x05;
constexpr DWORD kBrakeObject = 0x402;
const char* const kNoAccess = "No access to /dev/input/event5: the pedal set cannot be read. "
                              "Install the package's device rule or add yourself to the input "
                              "group.";

struct Listed {
    std::vector<DIDEVICEINSTANCEW> instances;
    bool stopAfterFirst = false;

    static BOOL CALLBACK Add(LPCDIDEVICEINSTANCEW instance, LPVOID self) {
        auto* listed = static_cast<Listed*>(self);
        listed->instances.push_back(*instance);
        return listed->stopAfterFirst ? DIENUM_STOP : DIENUM_CONTINUE;
    }
};

// A pedal set on a USB port of its own; its node is numbered by the fake kernel.
FakeController pedalSet(int port, const std::string& serial = "") {
    FakeController set;
    set.serial = serial;
    set.phys = "usb-0000:00:14.0-" + std::to_string(port) + "/input0";
    return set;
}

template <class Property> Property propertyOf(DWORD object, DWORD how) {
    Property property{};
    property.diph = {sizeof(Property), sizeof(DIPROPHEADER), object, how};
    return property;
}

class EvdevDeviceTest : public ::testing::Test {
public:
    EvdevDeviceTest() {
        SetDeviceLayerLog([this](const std::string& message) { logged.push_back(message); });
    }
    ~EvdevDeviceTest() override { SetDeviceLayerLog({}); }

protected:
    std::vector<DIDEVICEINSTANCEW> Enumerate(IDirectInput8W& input) {
        Listed listed;
        EXPECT_EQ(DI_OK, input.EnumDevices(DI8DEVCLASS_GAMECTRL, Listed::Add, &listed,
                                           DIEDFL_ATTACHEDONLY));
        return listed.instances;
    }

    // The device of the n-th controller listed, set up as the device thread sets it up.
    ComPtr<IDirectInputDevice8W> Device(std::size_t listed = 0) {
        const auto instances = Enumerate(*directInput.Get());
        if (instances.size() <= listed) {
            ADD_FAILURE() << "only " << instances.size() << " controllers listed";
            return ComPtr<IDirectInputDevice8W>();
        }
        IDirectInputDevice8W* device = nullptr;
        EXPECT_EQ(DI_OK,
                  directInput->CreateDevice(instances[listed].guidInstance, &device, nullptr));
        EXPECT_EQ(DI_OK, device->SetDataFormat(&c_dfDIJoystick));
        EXPECT_EQ(DI_OK,
                  device->SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND));
        return ComPtr<IDirectInputDevice8W>(device);
    }

    static HRESULT Calibrate(IDirectInputDevice8W& device, DWORD object, LONG low, LONG center,
                             LONG high) {
        DIPROPCAL calibration = propertyOf<DIPROPCAL>(object, DIPH_BYID);
        calibration.lMin = low;
        calibration.lCenter = center;
        calibration.lMax = high;
        return device.SetProperty(DIPROP_CALIBRATION, &calibration.diph);
    }

    static DIPROPCAL Calibration(IDirectInputDevice8W& device, DWORD object) {
        DIPROPCAL calibration = propertyOf<DIPROPCAL>(object, DIPH_BYID);
        EXPECT_EQ(DI_OK, device.GetProperty(DIPROP_CALIBRATION, &calibration.diph));
        return calibration;
    }

    static void SetMode(IDirectInputDevice8W& device, DWORD mode) {
        DIPROPDWORD property = propertyOf<DIPROPDWORD>(0, DIPH_DEVICE);
        property.dwData = mode;
        ASSERT_EQ(DI_OK, device.SetProperty(DIPROP_CALIBRATIONMODE, &property.diph));
    }

    // One cycle of the device thread's polling loop; true when it read a state.
    static bool PollCycle(IDirectInputDevice8W& device, DIJOYSTATE& state) {
        if (FAILED(device.Poll())) {
            const HRESULT acquired = device.Acquire();
            if (acquired == DIERR_OTHERAPPHASPRIO || acquired == DIERR_INVALIDPARAM ||
                acquired == DIERR_NOTINITIALIZED)
                return false;
        }
        return SUCCEEDED(device.GetDeviceState(sizeof(state), &state));
    }

    std::shared_ptr<FakeEvdevSystem> system = std::make_shared<FakeEvdevSystem>();
    ComPtr<EvdevDirectInput> directInput{new EvdevDirectInput(system)};
    std::vector<std::string> logged;
};

// ---- Enumeration ----------------------------------------------------------------------------

TEST_F(EvdevDeviceTest, ListsTheControllersWithTheirIdsNamesAndNodes) {
    FakeController set = pedalSet(1);
    set.name = "Brenvik Brenvik PX7 Pedals";
    set.usbProduct = "PX7 Pedals \xc3\xa9";
    system->Plug(set);
    FakeController wheel = pedalSet(2);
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

    const DWORD expected[] = {0x22D01DD2u, 0xC24F046Du};
    const wchar_t* nodes[] = {L"/dev/input/event5", L"/dev/input/event6"};
    for (std::size_t i = 0; i < 2; ++i) {
        ComPtr<IDirectInputDevice8W> device = Device(i);
        DIPROPDWORD vidPid = propertyOf<DIPROPDWORD>(0, DIPH_DEVICE);
        ASSERT_EQ(DI_OK, device->GetProperty(DIPROP_VIDPID, &vidPid.diph));
        EXPECT_EQ(vidPid.dwData, expected[i]);
        DIPROPGUIDANDPATH path = propertyOf<DIPROPGUIDANDPATH>(0, DIPH_DEVICE);
        ASSERT_EQ(DI_OK, device->GetProperty(DIPROP_GUIDANDPATH, &path.diph));
        EXPECT_EQ(std::wstring(path.wszPath), nodes[i]);
    }
    EXPECT_TRUE(system->Opens().empty()) << "ids, names and nodes come from sysfs";

    IDirectInputDevice8W* unknown = nullptr;
    GUID other = instances[0].guidInstance;
    other.Data2 = 7;
    EXPECT_EQ(DIERR_DEVICENOTREG, directInput->CreateDevice(other, &unknown, nullptr));
    EXPECT_EQ(unknown, nullptr);
}

TEST(WideFromUtf8, DecodesSysfsTextAndMarksWhatIsNotUtf8) {
    struct Case {
        const char* text;
        std::wstring wide;
    };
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
    system->Plug(pedalSet(1));
    std::vector<ComPtr<IDirectInput8W>> parts;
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
        ComPtr<IDirectInputDevice8W> owned(device);
        DIPROPDWORD vidPid = propertyOf<DIPROPDWORD>(0, DIPH_DEVICE);
        ASSERT_EQ(DI_OK, device->GetProperty(DIPROP_VIDPID, &vidPid.diph));
        EXPECT_EQ(vidPid.dwData, instance.guidProduct.Data1) << "made by the part that listed it";
    }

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
    system->Plug(pedalSet(1));
    ComPtr<IDirectInputDevice8W> device = Device();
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
    EXPECT_EQ(system->OpenDescriptors(), 1) << "one node open while acquired";
    EXPECT_EQ(DI_OK, device->Unacquire());
    EXPECT_EQ(system->OpenDescriptors(), 0);
    EXPECT_TRUE(logged.empty());
}

// ---- Calibration ----------------------------------------------------------------------------

TEST_F(EvdevDeviceTest, ACalibrationBecomesTheKernelsLimitsWithoutFuzzOrFlat) {
    system->Plug(pedalSet(1));
    ComPtr<IDirectInputDevice8W> device = Device();
    FakeEvdevSystem::Node& node = system->NodeOf("event5");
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
    EXPECT_EQ(system->OpenDescriptors(), 0);

    const DIPROPCAL read = Calibration(*device.Get(), kBrakeObject);
    EXPECT_EQ(read.lMin, 950);
    EXPECT_EQ(read.lCenter, 30000);
    EXPECT_EQ(read.lMax, 64400);

    // Another program changes the limits: they are what the set has now, centred in the middle.
    node.axes[kAbsRy].minimum = 500;
    node.axes[kAbsRy].maximum = 1501;
    const DIPROPCAL changed = Calibration(*device.Get(), kBrakeObject);
    EXPECT_EQ(changed.lMin, 500);
    EXPECT_EQ(changed.lCenter, 1000);
    EXPECT_EQ(changed.lMax, 1501);
}

TEST_F(EvdevDeviceTest, TheCentreKeptOnThisComputerComesWithTheLimitsUdevSet) {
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
        system->Plug(pedalSet(1));
        FakeEvdevSystem::Node& node = system->NodeOf("event5");
        node.axes[kAbsRy].minimum = c.kernelMin;
        node.axes[kAbsRy].maximum = c.kernelMax;
        system->SetUdevRecord("event5", c.record);
        ComPtr<IDirectInputDevice8W> device = Device();

        // Read before the set is acquired, as the page does when it is built, and after.
        const DIPROPCAL before = Calibration(*device.Get(), kBrakeObject);
        EXPECT_EQ(before.lMin, c.kernelMin);
        EXPECT_EQ(before.lCenter, c.center);
        EXPECT_EQ(before.lMax, c.kernelMax);
        DIJOYSTATE state{};
        ASSERT_TRUE(PollCycle(*device.Get(), state));
        EXPECT_EQ(Calibration(*device.Get(), kBrakeObject).lCenter, c.center);
        device = ComPtr<IDirectInputDevice8W>();
        system->Unplug("event5");
    }
}

TEST_F(EvdevDeviceTest, AWriteTheNodeOrTheKernelRefusesFailsAndChangesNothing) {
    struct Case {
        const char* what;
        bool writable;
        int kernelAnswer;
        LONG low, high;
        HRESULT expected;
        std::vector<std::string> log; // where the HRESULT loses the kernel's reason
    };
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
        auto kernel = std::make_shared<FakeEvdevSystem>();
        kernel->Plug(pedalSet(1));
        system = kernel;
        directInput = ComPtr<EvdevDirectInput>(new EvdevDirectInput(kernel));
        ComPtr<IDirectInputDevice8W> device = Device();
        FakeEvdevSystem::Node& node = kernel->NodeOf("event5");
        node.writable = c.writable;
        node.setAbsError = c.kernelAnswer;
        DIJOYSTATE state{};
        ASSERT_TRUE(PollCycle(*device.Get(), state)) << c.what << ": reading needs no write access";

        EXPECT_EQ(c.expected, Calibrate(*device.Get(), kBrakeObject, c.low, 30000, c.high))
            << c.what;

        EXPECT_EQ(node.axes[kAbsRy].minimum, 0) << c.what;
        EXPECT_EQ(node.axes[kAbsRy].fuzz, 255) << c.what;
        const DIPROPCAL read = Calibration(*device.Get(), kBrakeObject);
        EXPECT_EQ(read.lMin, 0) << c.what;
        EXPECT_EQ(read.lCenter, 32767) << c.what;
        EXPECT_EQ(read.lMax, 65535) << c.what;
        EXPECT_TRUE(PollCycle(*device.Get(), state)) << c.what << ": still reading";
        EXPECT_EQ(kernel->OpenDescriptors(), 1) << c.what;
        EXPECT_EQ(logged, c.log) << c.what;

        // Unplugged and plugged in again: nothing refused is given back.
        kernel->Unplug("event5");
        kernel->Plug(pedalSet(1));
        kernel->Advance(1s);
        EXPECT_TRUE(PollCycle(*device.Get(), state)) << c.what;
        EXPECT_EQ(kernel->NodeOf("event5").axes[kAbsRy].fuzz, 255) << c.what;
    }
}

// ---- Access ---------------------------------------------------------------------------------

TEST_F(EvdevDeviceTest, ASetTheUserCannotOpenIsReportedOnceAndNeverRead) {
    system->Plug(pedalSet(1));
    ComPtr<IDirectInputDevice8W> device = Device();
    system->NodeOf("event5").readable = false;

    DIJOYSTATE state{};
    for (int cycle = 0; cycle < 100; ++cycle)
        EXPECT_FALSE(PollCycle(*device.Get(), state));
    EXPECT_EQ(DIERR_OTHERAPPHASPRIO, device->Acquire()) << "the loop's code for a refused set";
    ASSERT_EQ(logged, std::vector<std::string>{kNoAccess});
    EXPECT_EQ(system->OpenDescriptors(), 0);

    // The user is given access (a device rule, a group): reading starts, nothing more is said.
    system->NodeOf("event5").readable = true;
    EXPECT_TRUE(PollCycle(*device.Get(), state));
    EXPECT_EQ(logged.size(), 1u);

    // Access lost again later is worth saying again, once.
    system->NodeOf("event5").readable = false;
    device->Unacquire();
    for (int cycle = 0; cycle < 10; ++cycle)
        EXPECT_FALSE(PollCycle(*device.Get(), state));
    EXPECT_EQ(logged.size(), 2u);
}

// ---- Unplug and replug ----------------------------------------------------------------------

TEST_F(EvdevDeviceTest, AnUnpluggedSetFailsEveryCycleQuietlyAndLooksForItselfOnceASecond) {
    system->Plug(pedalSet(1));
    ComPtr<IDirectInputDevice8W> device = Device();
    DIJOYSTATE state{};
    ASSERT_TRUE(PollCycle(*device.Get(), state));
    system->Unplug("event5");

    EXPECT_EQ(DIERR_UNPLUGGED, device->Poll());
    EXPECT_EQ(system->OpenDescriptors(), 0) << "the dead node is closed";
    const int scans = system->Scans();
    const auto opens = system->Opens().size();
    for (int cycle = 0; cycle < 100; ++cycle) { // three seconds of poll cycles
        EXPECT_NE(DI_OK, device->Poll());
        EXPECT_EQ(DIERR_UNPLUGGED, device->Acquire());
        EXPECT_TRUE(FAILED(device->GetDeviceState(sizeof(state), &state)));
        system->Advance(30ms);
    }
    EXPECT_LE(system->Scans() - scans, 3);
    EXPECT_GE(system->Scans() - scans, 2);
    EXPECT_EQ(system->Opens().size(), opens) << "no node to open";
    EXPECT_EQ(DIERR_UNPLUGGED, Calibrate(*device.Get(), kBrakeObject, 1, 2, 3));
    EXPECT_TRUE(logged.empty());
}

TEST_F(EvdevDeviceTest, ANodeThatVanishesBetweenTwoCallsCountsAsUnplugged) {
    system->Plug(pedalSet(1, "PX7-A"));
    system->Plug(pedalSet(2, "PX7-B"));
    ComPtr<IDirectInputDevice8W> first = Device(0);
    ComPtr<IDirectInputDevice8W> second = Device(1);

    system->AfterNextOpen([this] { system->Unplug("event5"); });
    EXPECT_EQ(DIERR_UNPLUGGED, first->Acquire()) << "opened, then gone before the first read";

    // Between enumeration and the first open, the second set is unplugged and another
    // controller takes its node: the same name and the same device number, 13:70.
    system->Unplug("event6");
    FakeController other = pedalSet(12);
    other.product = 0x1234;
    const std::string taken = system->Plug(other);
    ASSERT_EQ(taken, "event5") << "the lowest free number";
    FakeController third = pedalSet(13);
    third.product = 0x1234;
    ASSERT_EQ(system->Plug(third), "event6");
    ASSERT_EQ(system->NodeOf("event6").device, (DeviceNumber{13, 70}));
    EXPECT_EQ(DIERR_UNPLUGGED, second->Acquire()) << "another device's node is not the set";
    EXPECT_EQ(DIERR_UNPLUGGED, Calibrate(*second.Get(), kBrakeObject, 950, 30000, 64400));
    EXPECT_EQ(system->NodeOf("event6").axes[kAbsRy].minimum, 0) << "nothing written to it";

    EXPECT_EQ(system->OpenDescriptors(), 0);
    EXPECT_EQ(system->BadCloses(), 0);
    EXPECT_TRUE(logged.empty());
}

// Set A unplugged, set B unplugged and plugged in again on A's old node (same name, same device
// number): no write from A's object and no give-back reaches B.
TEST_F(EvdevDeviceTest, ANodeNameAndNumberPassedToAnotherSetAreNotTheSet) {
    system->Plug(pedalSet(1, "PX7-A"));
    system->Plug(pedalSet(2, "PX7-B"));
    ComPtr<IDirectInputDevice8W> first = Device(0);
    ComPtr<IDirectInputDevice8W> second = Device(1);
    ASSERT_EQ(DI_OK, Calibrate(*first.Get(), kBrakeObject, 100, 200, 300));
    ASSERT_EQ(DI_OK, Calibrate(*second.Get(), kBrakeObject, 400, 500, 600));
    const std::string inputOfB = system->InputOf("event6");

    system->Unplug("event5");
    system->Unplug("event6");
    ASSERT_EQ(system->Plug(pedalSet(2, "PX7-B")), "event5");
    EXPECT_NE(system->InputOf("event5"), inputOfB) << "a new input device at every plug";

    EXPECT_EQ(DIERR_UNPLUGGED, Calibrate(*first.Get(), kBrakeObject, 700, 800, 900));
    DIJOYSTATE state{};
    EXPECT_FALSE(PollCycle(*first.Get(), state));
    system->Advance(1s);
    EXPECT_FALSE(PollCycle(*first.Get(), state));
    EXPECT_EQ(system->NodeOf("event5").axes[kAbsRy].minimum, 400)
        << "B, given back its own calibration while A's object was polled";
    EXPECT_TRUE(logged.empty());
}

TEST_F(EvdevDeviceTest, AReplugWaitsForUdevThenGetsTheCalibrationBackAndReads) {
    system->SetUdevRunning(true);
    system->Plug(pedalSet(1));
    system->UdevDone("event5");
    ComPtr<IDirectInputDevice8W> device = Device();
    DIJOYSTATE state{};
    ASSERT_TRUE(PollCycle(*device.Get(), state));
    ASSERT_EQ(DI_OK, Calibrate(*device.Get(), kBrakeObject, 950, 30000, 64400));

    system->Unplug("event5");
    EXPECT_FALSE(PollCycle(*device.Get(), state));
    system->Plug(pedalSet(1));
    system->Advance(1s);
    const int opensBefore = system->OpensOf("event5");
    EXPECT_FALSE(PollCycle(*device.Get(), state)) << "udev has not finished with the new node";
    EXPECT_EQ(system->OpensOf("event5"), opensBefore);

    system->UdevDone("event5");
    FakeEvdevSystem::Node& node = system->NodeOf("event5");
    node.axes[kAbsRy].value = 30000;
    ASSERT_TRUE(PollCycle(*device.Get(), state));

    EXPECT_EQ(state.lRy, 32767) << "read through the calibration it had";
    EXPECT_EQ(node.axes[kAbsRy].minimum, 950);
    EXPECT_EQ(node.axes[kAbsRy].maximum, 64400);
    EXPECT_EQ(node.axes[kAbsRy].fuzz, 0);
    EXPECT_EQ(node.axes[kAbsRy].flat, 0);
    EXPECT_EQ(node.axes[kAbsRy].value, 30000);
    EXPECT_EQ(node.axes[kAbsRx].fuzz, 255)
        << "an axis never calibrated keeps the kernel's defaults";
    const DIPROPCAL read = Calibration(*device.Get(), kBrakeObject);
    EXPECT_EQ(read.lCenter, 30000);
    EXPECT_EQ(system->OpenDescriptors(), 1);
    EXPECT_TRUE(logged.empty());
}

TEST_F(EvdevDeviceTest, UdevIsWaitedForOnlyAfterAReplugAndOnlyForAWhile) {
    // udev's socket is there, but it never writes a database entry.
    system->SetUdevRunning(true);
    system->Plug(pedalSet(1));
    ComPtr<IDirectInputDevice8W> device = Device();
    DIJOYSTATE state{};
    ASSERT_TRUE(PollCycle(*device.Get(), state)) << "a set plugged in before the program starts";

    system->Unplug("event5");
    EXPECT_FALSE(PollCycle(*device.Get(), state));
    system->Plug(pedalSet(1));
    system->Advance(1s);
    EXPECT_FALSE(PollCycle(*device.Get(), state)) << "found a second after the plug, udev busy";
    // The patience counts from the plug, not from the look that found the set.
    system->Advance(EvdevDevice::kUdevPatience - 1s - 30ms);
    EXPECT_FALSE(PollCycle(*device.Get(), state));
    system->Advance(30ms);
    EXPECT_TRUE(PollCycle(*device.Get(), state)) << "opened all the same, 5 s after the plug";
}

TEST_F(EvdevDeviceTest, WithoutUdevAReplugIsOpenedAtOnce) {
    system->Plug(pedalSet(1));
    ComPtr<IDirectInputDevice8W> device = Device();
    DIJOYSTATE state{};
    ASSERT_TRUE(PollCycle(*device.Get(), state));
    system->Unplug("event5");
    EXPECT_FALSE(PollCycle(*device.Get(), state));

    system->Plug(pedalSet(1));
    system->Advance(1s);
    EXPECT_TRUE(PollCycle(*device.Get(), state));
}

TEST_F(EvdevDeviceTest, TwoSetsWithTheSameIdsEachFindTheirOwnNodeAgain) {
    system->Plug(pedalSet(1, "PX7-A"));
    system->Plug(pedalSet(2, "PX7-B"));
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
    ASSERT_EQ(system->Plug(pedalSet(2, "PX7-B")), "event5");
    system->Advance(1s);

    EXPECT_FALSE(PollCycle(*first.Get(), state)) << "not its serial number";
    EXPECT_TRUE(PollCycle(*second.Get(), state));
    EXPECT_EQ(system->NodeOf("event5").axes[kAbsRy].minimum, 400);

    ASSERT_EQ(system->Plug(pedalSet(1, "PX7-A")), "event6");
    system->Advance(1s);
    EXPECT_TRUE(PollCycle(*first.Get(), state));
    EXPECT_EQ(system->NodeOf("event6").axes[kAbsRy].minimum, 100);
}

} // namespace
