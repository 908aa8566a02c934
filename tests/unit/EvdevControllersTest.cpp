// The sysfs scan of the kernel's input devices and the list that follows a set across replug,
// over a model of the kernel (FakeEvdevSystem).
#include "device/dinput/linux/EvdevControllers.h"
#include "FakeEvdevSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Codes of the kernel's input interface for the devices below.
constexpr unsigned kAbsX = 0x00, kAbsY = 0x01, kAbsZ = 0x02, kAbsRx = 0x03, kAbsRy = 0x04,
                   kAbsRz = 0x05, kAbsPressure = 0x18, kAbsMtSlot = 0x2f, kAbsMtX = 0x35,
                   kAbsMtY = 0x36;
constexpr unsigned kBtnLeft = 0x110, kBtnGamepadSouth = 0x130, kBtnTrigger = 0x120,
                   kBtnToolPen = 0x140, kBtnToolFinger = 0x145, kBtnTouch = 0x14a;
constexpr unsigned kPropPointer = 0x00, kPropDirect = 0x01, kPropAccelerometer = 0x06;

TEST(CapabilityBits, ReadsSysfsWordsMostSignificantFirst) {
    struct Case {
        const char* text;
        std::vector<unsigned> set;
        std::vector<unsigned> clear;
    };
    const Case cases[] = {
        {"38", {3, 4, 5}, {0, 2, 6, 64}},
        {"1 0", {64}, {0, 63, 65}},
        // A touchpad's keys: left button, finger tools, touch.
        {"e520 10000 0 0 0 0",
         {0x110, kBtnToolFinger, 0x148, kBtnTouch, 0x14d, 0x14e, 0x14f},
         {kBtnGamepadSouth, kBtnTrigger, 0x149}},
        {"0", {}, {0, 3}},
        {"", {}, {0}},
        {"38 zz", {}, {3, 4, 5}}, // anything but hexadecimal words reads as nothing
    };
    for (const Case& c : cases) {
        const CapabilityBits bits = CapabilityBits::Parse(c.text);
        for (const unsigned bit : c.set)
            EXPECT_TRUE(bits.Has(bit)) << '"' << c.text << "\" bit " << bit;
        for (const unsigned bit : c.clear)
            EXPECT_FALSE(bits.Has(bit)) << '"' << c.text << "\" bit " << bit;
    }
    EXPECT_EQ(SysfsBitmap({kBtnTouch, 0x110}), "400 10000 0 0 0 0")
        << "the model prints bitmaps as the kernel does";
}

TEST(IsGameController, TakesControllersAndLeavesPointersAndSensors) {
    struct Case {
        const char* device;
        std::vector<unsigned> abs;
        std::vector<unsigned> keys;
        std::vector<unsigned> properties;
        bool controller;
    };
    const Case cases[] = {
        {"pedal set: Rx Ry Rz, no buttons", {kAbsRx, kAbsRy, kAbsRz}, {}, {}, true},
        {"gamepad", {kAbsX, kAbsY, kAbsRx, kAbsRy}, {kBtnGamepadSouth}, {}, true},
        {"joystick: X Y and a trigger", {kAbsX, kAbsY}, {kBtnTrigger}, {}, true},
        {"touchpad",
         {kAbsX, kAbsY, kAbsPressure, kAbsMtSlot, kAbsMtX, kAbsMtY},
         {kBtnLeft, kBtnToolFinger, kBtnTouch},
         {kPropPointer},
         false},
        {"pen tablet",
         {kAbsX, kAbsY, kAbsPressure},
         {kBtnToolPen, kBtnTouch},
         {kPropPointer},
         false},
        {"touchscreen", {kAbsX, kAbsY}, {kBtnTouch}, {kPropDirect}, false},
        {"accelerometer", {kAbsX, kAbsY, kAbsZ}, {}, {kPropAccelerometer}, false},
        {"X and Y without buttons", {kAbsX, kAbsY}, {}, {}, false},
        {"keyboard", {}, {0x1e, 0x30}, {}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.controller, IsGameController(CapabilityBits::Parse(SysfsBitmap(c.abs)),
                                                 CapabilityBits::Parse(SysfsBitmap(c.keys)),
                                                 CapabilityBits::Parse(SysfsBitmap(c.properties))))
            << c.device;
}

TEST(ScanGameControllers, ListsControllersFromSysfsWithoutOpeningANode) {
    FakeEvdevSystem system;
    FakeController pedals;
    pedals.event = "event10";
    pedals.minor = 74;
    pedals.name = "Brenvik Brenvik PX7 Pedals";
    pedals.usbProduct = "Brenvik PX7 Pedals";
    pedals.serial = "PX7-0042";
    pedals.phys = "usb-0000:00:14.0-1/input0";
    system.Plug(pedals);
    FakeController gamepad;
    gamepad.event = "event2";
    gamepad.minor = 66;
    gamepad.vendor = 0x045E;
    gamepad.product = 0x028E;
    gamepad.name = "Virtual Gamepad";
    gamepad.abs = {kAbsX, kAbsY, kAbsRx, kAbsRy};
    gamepad.keys = {kBtnGamepadSouth};
    system.Plug(gamepad);
    FakeController touchpad;
    touchpad.event = "event3";
    touchpad.minor = 67;
    touchpad.vendor = 0x06CB;
    touchpad.product = 0x7E7E;
    touchpad.name = "Synaptics Touchpad";
    touchpad.abs = {kAbsX, kAbsY, kAbsPressure, kAbsMtSlot, kAbsMtX, kAbsMtY};
    touchpad.keys = {kBtnLeft, kBtnToolFinger, kBtnTouch};
    touchpad.properties = {kPropPointer};
    system.Plug(touchpad);

    const std::vector<EvdevController> found = ScanGameControllers(system);

    ASSERT_EQ(found.size(), 2u) << "the touchpad is no game controller";
    EXPECT_EQ(found[0].node, "/dev/input/event2") << "in node order, event2 before event10";
    EXPECT_EQ(found[0].vendor, 0x045E);
    EXPECT_EQ(found[0].product, 0x028E);
    EXPECT_EQ(found[0].productName, "Virtual Gamepad") << "no USB device: the kernel's name";
    EXPECT_EQ(found[0].device, (DeviceNumber{13, 66}));

    const EvdevController& set = found[1];
    EXPECT_EQ(set.node, "/dev/input/event10");
    EXPECT_EQ(set.vendor, 0x1DD2);
    EXPECT_EQ(set.product, 0x22D0);
    EXPECT_EQ(set.name, "Brenvik Brenvik PX7 Pedals");
    EXPECT_EQ(set.productName, "Brenvik PX7 Pedals") << "the USB product string";
    EXPECT_EQ(set.serial, "PX7-0042");
    EXPECT_EQ(set.phys, "usb-0000:00:14.0-1/input0");
    EXPECT_EQ(set.device, (DeviceNumber{13, 74}));
    EXPECT_NE(set.sysPath.find("/input/input0/event10"), std::string::npos) << set.sysPath;

    EXPECT_TRUE(system.Opens().empty()) << "enumeration reads sysfs only";
}

// ---- Following a set across replug ----------------------------------------------------------

FakeController pedalSet(const std::string& event, unsigned minor, const std::string& serial,
                        const std::string& phys) {
    FakeController set;
    set.event = event;
    set.minor = minor;
    set.serial = serial;
    set.phys = phys;
    return set;
}

TEST(EvdevControllerList, AReplugTakesTheEntryOfTheSameSet) {
    struct Case {
        const char* what = nullptr;
        FakeController first, second; // plugged in at start
        FakeController back;          // plugged in after both went away
        int expected = -1;            // entry it takes: 0, 1, or -1 for a new entry
    };
    const std::string port1 = "usb-0000:00:14.0-1/input0", port2 = "usb-0000:00:14.0-2/input0",
                      port3 = "usb-0000:00:14.0-3/input0";
    const Case cases[] = {
        {"same serial, other port", pedalSet("event5", 69, "A", port1),
         pedalSet("event6", 70, "B", port2), pedalSet("event7", 71, "B", port3), 1},
        {"no serials, same port", pedalSet("event5", 69, "", port1),
         pedalSet("event6", 70, "", port2), pedalSet("event7", 71, "", port1), 0},
        {"no serials, new port: two sets could be it", pedalSet("event5", 69, "", port1),
         pedalSet("event6", 70, "", port2), pedalSet("event7", 71, "", port3), -1},
        {"another serial on the same port is another set", pedalSet("event5", 69, "A", port1),
         pedalSet("event6", 70, "B", port2), pedalSet("event7", 71, "C", port1), -1},
    };
    for (const Case& c : cases) {
        auto system = std::make_shared<FakeEvdevSystem>();
        EvdevControllerList list(system);
        system->Plug(c.first);
        system->Plug(c.second);
        ASSERT_EQ(list.Refresh(), (std::vector<int>{0, 1})) << c.what;
        system->Unplug(c.first.event);
        system->Unplug(c.second.event);
        list.MarkGone(0);
        list.MarkGone(1);
        system->Plug(c.back);
        system->Advance(EvdevControllerList::kRescanInterval);

        for (int entry = 0; entry < 2; ++entry) {
            const auto found = list.Find(entry);
            if (entry == c.expected) {
                ASSERT_TRUE(found) << c.what;
                EXPECT_EQ(found->node, "/dev/input/" + c.back.event) << c.what;
            } else {
                EXPECT_FALSE(found) << c.what << ": entry " << entry;
            }
        }
        EXPECT_EQ(list.Refresh().size(), 1u) << c.what << ": the new controller is listed once";
    }
}

TEST(EvdevControllerList, TheOnlyMissingSetWithItsIdsTakesANewNode) {
    auto system = std::make_shared<FakeEvdevSystem>();
    EvdevControllerList list(system);
    system->Plug(pedalSet("event5", 69, "", "usb-1"));
    FakeController other = pedalSet("event6", 70, "", "usb-2");
    other.product = 0x22D2;
    system->Plug(other);
    ASSERT_EQ(list.Refresh().size(), 2u);

    system->Unplug("event5");
    list.MarkGone(0);
    system->Plug(pedalSet("event5", 71, "", "usb-3"));
    system->Advance(EvdevControllerList::kRescanInterval);

    const auto found = list.Find(0);
    ASSERT_TRUE(found) << "one set with these ids is missing: this is it";
    EXPECT_EQ(found->device, (DeviceNumber{13, 71})) << "the new node, though it has the old name";
    EXPECT_EQ(list.Controller(1)->product, 0x22D2) << "the other set keeps its entry";
}

TEST(EvdevControllerList, LooksForAMissingSetAtMostOnceARescanInterval) {
    auto system = std::make_shared<FakeEvdevSystem>();
    EvdevControllerList list(system);
    system->Plug(pedalSet("event5", 69, "", "usb-1"));
    list.Refresh();
    system->Unplug("event5");
    list.MarkGone(0);
    const int scansBefore = system->Scans();

    // Poll cycles 30 ms apart, for just under a second after the enumeration's scan.
    for (int cycle = 0; cycle < 33; ++cycle) {
        EXPECT_FALSE(list.Find(0));
        system->Advance(30ms);
    }
    EXPECT_EQ(system->Scans(), scansBefore) << "the enumeration has just looked";
    system->Advance(10ms);
    EXPECT_FALSE(list.Find(0));
    EXPECT_EQ(system->Scans(), scansBefore + 1) << "a second on, it looks again";
    for (int cycle = 0; cycle < 33; ++cycle) {
        system->Advance(30ms);
        EXPECT_FALSE(list.Find(0));
    }
    EXPECT_EQ(system->Scans(), scansBefore + 1);
}

} // namespace
