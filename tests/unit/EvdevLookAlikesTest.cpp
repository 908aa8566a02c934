// Devices that cannot be told apart coming and going (a remapper's virtual pads: no serial
// number, no physical path), enumerated as the device thread does it: the controller list keeps
// no more entries than the controllers plugged in and the sets a device object holds, and
// instance numbers beyond the instance GUID's low word still enumerate and open the right set.
#include "FakeEvdevSystem.h"
#include "device/dinput/ComObject.h"
#include "device/dinput/linux/DeviceLayerLog.h"
#include "device/dinput/linux/EvdevControllers.h"
#include "device/dinput/linux/EvdevDirectInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr DWORD kPedalSetVidPid = 0x22D01DD2;

FakeController virtualPad() {
    FakeController pad;
    pad.vendor = 0x045E;
    pad.product = 0x028E;
    pad.name = "Remapper Virtual Pad";
    pad.abs = {0x00, 0x01, 0x03, 0x04};
    pad.keys = {0x130};
    return pad;
}

FakeController pedalSet(const std::string& serial) {
    FakeController set;
    set.serial = serial;
    set.phys = "usb-0000:00:14.0-1." + serial + "/input0";
    return set;
}

std::string nodeOf(IDirectInputDevice8W& device) {
    DIPROPGUIDANDPATH path{};
    path.diph = {sizeof(path), sizeof(DIPROPHEADER), 0, DIPH_DEVICE};
    if (FAILED(device.GetProperty(DIPROP_GUIDANDPATH, &path.diph)))
        return {};
    std::string node;
    for (const WCHAR* c = path.wszPath; *c != 0; ++c)
        node += static_cast<char>(*c);
    return node;
}

DWORD vidPidOf(IDirectInputDevice8W& device) {
    DIPROPDWORD property{};
    property.diph = {sizeof(property), sizeof(DIPROPHEADER), 0, DIPH_DEVICE};
    return SUCCEEDED(device.GetProperty(DIPROP_VIDPID, &property.diph)) ? property.dwData : 0;
}

// The device thread's side: every controller listed for the first time gets a device object,
// which stays for a pedal set (its page) and goes for anything else.
class Thread {
public:
    explicit Thread(EvdevDirectInput& input) : m_input(input) {}

    std::vector<DIDEVICEINSTANCEW> Enumerate() {
        std::vector<DIDEVICEINSTANCEW> listed;
        EXPECT_EQ(DI_OK, m_input.EnumDevices(DI8DEVCLASS_GAMECTRL, &Thread::Add, &listed,
                                             DIEDFL_ATTACHEDONLY));
        for (const DIDEVICEINSTANCEW& instance : listed) {
            if (std::find(m_seen.begin(), m_seen.end(), instance.guidInstance) != m_seen.end())
                continue;
            m_seen.push_back(instance.guidInstance);
            IDirectInputDevice8W* created = nullptr;
            if (FAILED(m_input.CreateDevice(instance.guidInstance, &created, nullptr)))
                continue;
            ComPtr<IDirectInputDevice8W> device(created);
            if (vidPidOf(*created) == kPedalSetVidPid)
                pages.push_back(std::move(device));
        }
        return listed;
    }

    std::vector<ComPtr<IDirectInputDevice8W>> pages;

private:
    static BOOL CALLBACK Add(LPCDIDEVICEINSTANCEW instance, LPVOID listed) {
        static_cast<std::vector<DIDEVICEINSTANCEW>*>(listed)->push_back(*instance);
        return DIENUM_CONTINUE;
    }

    EvdevDirectInput& m_input;
    std::vector<GUID> m_seen;
};

class EvdevLookAlikesTest : public ::testing::Test {
public:
    EvdevLookAlikesTest() {
        SetDeviceLayerLog([](const std::string&) {});
    }
    ~EvdevLookAlikesTest() override { SetDeviceLayerLog({}); }

protected:
    std::shared_ptr<FakeEvdevSystem> system = std::make_shared<FakeEvdevSystem>();
};

TEST_F(EvdevLookAlikesTest, PadsComingAndGoingLeaveNoEntriesBehind) {
    system->Plug(pedalSet("A"));
    ComPtr<EvdevDirectInput> input(new EvdevDirectInput(system));
    Thread thread(*input.Get());
    ASSERT_EQ(thread.Enumerate().size(), 1u);
    ASSERT_EQ(thread.pages.size(), 1u);
    const std::string setNode = nodeOf(*thread.pages[0].Get());

    for (int round = 0; round < 1000; ++round) {
        std::vector<std::string> pads;
        pads.reserve(3);
        for (int pad = 0; pad < 3; ++pad)
            pads.push_back(system->Plug(virtualPad()));
        ASSERT_EQ(thread.Enumerate().size(), 4u) << "round " << round;
        ASSERT_LE(input->Controllers()->Entries(), 4u) << "round " << round;
        for (const std::string& pad : pads)
            system->Unplug(pad);
        ASSERT_EQ(thread.Enumerate().size(), 1u) << "round " << round;
        ASSERT_EQ(input->Controllers()->Entries(), 1u)
            << "round " << round << ": the pedal set alone is plugged in or held";
    }
    EXPECT_EQ(thread.pages.size(), 1u);
    EXPECT_EQ(nodeOf(*thread.pages[0].Get()), setNode);

    // A set held by its page keeps its entry while it is out, and takes it again.
    system->Unplug(setNode.substr(11));
    thread.Enumerate();
    EXPECT_EQ(input->Controllers()->Entries(), 1u);
    system->Plug(pedalSet("A"));
    EXPECT_EQ(thread.Enumerate().size(), 1u);
    EXPECT_EQ(thread.pages.size(), 1u) << "the set came back under its instance";
}

TEST_F(EvdevLookAlikesTest, InstanceNumbersPastTheGuidsLowWordStillEnumerate) {
    system->Plug(pedalSet("A"));
    ComPtr<EvdevDirectInput> input(new EvdevDirectInput(system));
    Thread thread(*input.Get());
    ASSERT_EQ(thread.Enumerate().size(), 1u);
    // Instance numbers are never given out twice: 70,000 pads plugged in and out, 10 at a time.
    const std::shared_ptr<EvdevControllerList>& list = input->Controllers();
    for (int round = 0; round < 7000; ++round) {
        std::vector<std::string> pads;
        pads.reserve(10);
        for (int pad = 0; pad < 10; ++pad)
            pads.push_back(system->Plug(virtualPad()));
        ASSERT_EQ(list->Refresh().size(), 11u);
        for (const std::string& pad : pads)
            system->Unplug(pad);
        ASSERT_EQ(list->Refresh().size(), 1u);
    }
    system->Plug(virtualPad());                           // event6, number 70001
    const std::string late = system->Plug(pedalSet("B")); // event7, number 70002

    const std::vector<DIDEVICEINSTANCEW> listed = thread.Enumerate();
    ASSERT_EQ(listed.size(), 3u) << "a number past 0xFFFF does not end the list";
    ASSERT_EQ(thread.pages.size(), 2u) << "the set after it has its device object";
    EXPECT_EQ(nodeOf(*thread.pages[1].Get()), "/dev/input/" + late);
    EXPECT_NE(listed[1].guidInstance, listed[2].guidInstance);
    for (const DIDEVICEINSTANCEW& instance : listed)
        EXPECT_EQ(std::count_if(listed.begin(), listed.end(),
                                [&](const DIDEVICEINSTANCEW& other) {
                                    return other.guidInstance == instance.guidInstance;
                                }),
                  1);
}

} // namespace
