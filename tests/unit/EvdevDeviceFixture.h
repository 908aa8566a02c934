// The fixture of the tests of the kernel's input devices behind the DirectInput layer: a model
// of the kernel (FakeEvdevSystem) under the layer, with the calls the device thread makes.
#pragma once

#include "FakeEvdevSystem.h"
#include "device/dinput/linux/DeviceLayerLog.h"
#include "device/dinput/linux/EvdevDirectInput.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace evdev_test {

// The kernel's axis codes, which also index the fake node's axes. The object id kBrakeObject packs
// the same code as DirectInput does: instance 4 shifted left by 8, plus 2 for an absolute axis,
// gives 0x402.
constexpr unsigned kAbsRx = 0x03, kAbsRy = 0x04, kAbsRz = 0x05;
constexpr DWORD kBrakeObject = 0x402;
// Compared word for word with the logged message, so it fits a test whose refused set is the one
// at event5.
inline const char* const kNoAccess =
    "No access to /dev/input/event5: the pedal set cannot be read. "
    "Install the package's device rule or add yourself to the input "
    "group.";

// Gathers what an enumeration reports; its address travels through EnumDevices as the context
// pointer.
struct Listed {
    std::vector<DIDEVICEINSTANCEW> instances;
    bool stopAfterFirst = false;

    // Static because DirectInput takes a plain function pointer. The instance is copied so that it
    // outlives the callback, and it is stored before the answer, so a stopped listing still holds
    // one entry.
    static BOOL CALLBACK Add(LPCDIDEVICEINSTANCEW instance, LPVOID self) {
        auto* listed = static_cast<Listed*>(self);
        listed->instances.push_back(*instance);
        return listed->stopAfterFirst ? DIENUM_STOP : DIENUM_CONTINUE;
    }
};

// A pedal set on a USB port of its own; its node is numbered by the fake kernel.
inline FakeController SetOnPort(int port, const std::string& serial = "") {
    FakeController set;
    set.serial = serial;
    set.phys = "usb-0000:00:14.0-" + std::to_string(port) + "/input0";
    return set;
}

// Fills the header that DirectInput checks a property by: the size of the whole structure, the
// size of the header, then the object and how it is addressed. The rest stays zero.
template <class Property> Property PropertyOf(DWORD object, DWORD how) {
    Property property{};
    property.diph = {sizeof(Property), sizeof(DIPROPHEADER), object, how};
    return property;
}

class EvdevDeviceTest : public ::testing::Test {
public:
    EvdevDeviceTest() {
        // The logger captures this fixture, so the destructor has to take it away before the
        // members go: a device layer released after that can no longer write to logged.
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
        // An index past the listing fails the test and gives back a null pointer instead of
        // reading beyond the vector.
        if (instances.size() <= listed) {
            ADD_FAILURE() << "only " << instances.size() << " controllers listed";
            return ComPtr<IDirectInputDevice8W>();
        }
        IDirectInputDevice8W* device = nullptr;
        EXPECT_EQ(DI_OK,
                  directInput->CreateDevice(instances[listed].guidInstance, &device, nullptr));
        // DirectInput needs a data format before a device can be acquired, and this one matches
        // the DIJOYSTATE that PollCycle reads.
        EXPECT_EQ(DI_OK, device->SetDataFormat(&c_dfDIJoystick));
        EXPECT_EQ(DI_OK,
                  device->SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND));
        return ComPtr<IDirectInputDevice8W>(device);
    }

    // Returns the result unchecked, so that tests can also expect a refusal.
    static HRESULT Calibrate(IDirectInputDevice8W& device, DWORD object, LONG low, LONG center,
                             LONG high) {
        DIPROPCAL calibration = PropertyOf<DIPROPCAL>(object, DIPH_BYID);
        calibration.lMin = low;
        calibration.lCenter = center;
        calibration.lMax = high;
        return device.SetProperty(DIPROP_CALIBRATION, &calibration.diph);
    }

    static DIPROPCAL Calibration(IDirectInputDevice8W& device, DWORD object) {
        DIPROPCAL calibration = PropertyOf<DIPROPCAL>(object, DIPH_BYID);
        EXPECT_EQ(DI_OK, device.GetProperty(DIPROP_CALIBRATION, &calibration.diph));
        return calibration;
    }

    static void SetMode(IDirectInputDevice8W& device, DWORD mode) {
        DIPROPDWORD property = PropertyOf<DIPROPDWORD>(0, DIPH_DEVICE);
        property.dwData = mode;
        ASSERT_EQ(DI_OK, device.SetProperty(DIPROP_CALIBRATIONMODE, &property.diph));
    }

    // One cycle of the device thread's polling loop; true when it read a state.
    static bool PollCycle(IDirectInputDevice8W& device, DIJOYSTATE& state) {
        // A failed poll means acquiring first. Three answers end the cycle at once; after any
        // other, GetDeviceState decides.
        if (FAILED(device.Poll())) {
            const HRESULT acquired = device.Acquire();
            if (acquired == DIERR_OTHERAPPHASPRIO || acquired == DIERR_INVALIDPARAM ||
                acquired == DIERR_NOTINITIALIZED)
                return false;
        }
        return SUCCEEDED(device.GetDeviceState(sizeof(state), &state));
    }

    // Declared before directInput, whose initialiser uses it; the layer and the test share the one
    // fake kernel.
    std::shared_ptr<FakeEvdevSystem> system = std::make_shared<FakeEvdevSystem>();
    ComPtr<EvdevDirectInput> directInput{new EvdevDirectInput(system)};
    std::vector<std::string> logged;
};

} // namespace evdev_test
