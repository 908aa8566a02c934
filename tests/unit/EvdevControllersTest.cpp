// The sysfs scan of the kernel's input devices and the list that follows a set across replug,
// over a model of the kernel (FakeEvdevSystem).
#include "device/dinput/linux/EvdevControllers.h"
#include "FakeEvdevSystem.h"
#include "device/dinput/DeviceNodeChanges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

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
    // Words are 64 bits wide and the last one holds bits 0 to 63. So "38" is binary 111000, bits 3
    // to 5, and the 1 in "1 0" is bit 64. In the touchpad's row the second word counts from 256,
    // and 10000 hexadecimal is its bit 16, which gives 272 or 0x110; e520 counts from 320, and its
    // bit 5 gives 0x145.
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
    // The tests below build their devices through SysfsBitmap, so its output is held against a
    // known text: 0x14a is 330, bit 10 of the word that starts at 320, hence 400.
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
    // Axes alone do not decide. X and Y with a trigger make a joystick, but with a touch button,
    // or without buttons, they do not. Rx, Ry and Rz are enough without a button, which is what
    // lets a pedal set through, while the accelerometer's X, Y and Z are not.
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
    // Plugged in ahead of event6, and also ahead of it when sorted as text, so the expected list
    // can come only from comparing the numbers in the names.
    pedals.event = "event10";
    pedals.minor = 74;
    pedals.name = "Brenvik Brenvik PX7 Pedals";
    pedals.usbProduct = "Brenvik PX7 Pedals";
    pedals.serial = "PX7-0042";
    pedals.phys = "usb-0000:00:14.0-1/input0";
    system.Plug(pedals);
    FakeController gamepad;
    gamepad.event = "event6";
    gamepad.minor = 70;
    gamepad.vendor = 0x045E;
    gamepad.product = 0x028E;
    gamepad.name = "Virtual Gamepad";
    gamepad.abs = {kAbsX, kAbsY, kAbsRx, kAbsRy};
    gamepad.keys = {kBtnGamepadSouth};
    system.Plug(gamepad);
    FakeController touchpad;
    touchpad.event = "event7";
    touchpad.minor = 71;
    touchpad.vendor = 0x06CB;
    touchpad.product = 0x7E7E;
    touchpad.name = "Synaptics Touchpad";
    // Has the X and Y axes of the gamepad above; its keys and pointer property are what set it
    // apart.
    touchpad.abs = {kAbsX, kAbsY, kAbsPressure, kAbsMtSlot, kAbsMtX, kAbsMtY};
    touchpad.keys = {kBtnLeft, kBtnToolFinger, kBtnTouch};
    touchpad.properties = {kPropPointer};
    system.Plug(touchpad);

    const std::vector<EvdevController> found = ScanGameControllers(system);

    ASSERT_EQ(found.size(), 2u) << "the touchpad is no game controller";
    EXPECT_EQ(found[0].node, "/dev/input/event6") << "in node order, event6 before event10";
    EXPECT_EQ(found[0].vendor, 0x045E);
    EXPECT_EQ(found[0].product, 0x028E);
    EXPECT_EQ(found[0].productName, "Virtual Gamepad") << "no USB device: the kernel's name";
    // Input devices have major number 13, and the first event nodes start at minor 64, so event6
    // is 70 and event10 is 74.
    EXPECT_EQ(found[0].device, (DeviceNumber{13, 70}));

    const EvdevController& set = found[1];
    EXPECT_EQ(set.node, "/dev/input/event10");
    // The ids were not set above: they are the ones FakeController starts with, as for the sets
    // that pedalSet makes.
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

FakeController pedalSet(const std::string& serial, const std::string& phys) {
    FakeController set;
    set.serial = serial;
    set.phys = phys;
    return set;
}

TEST(EvdevControllerList, AReplugTakesTheEntryOfTheSameSet) {
    struct Case {
        const char* what = nullptr;
        FakeController first, second;     // plugged in at start, event5 and event6
        std::vector<FakeController> back; // plugged in, in this order, after both went away
        std::vector<int> expected;        // entry each takes: 0, 1, or -1 for a new entry
    };
    const std::string port1 = "usb-0000:00:14.0-1/input0", port2 = "usb-0000:00:14.0-2/input0",
                      port3 = "usb-0000:00:14.0-3/input0";
    // The serial is weighed before the port, and a tie is not guessed at. B on a new port is still
    // B, and C on A's old port is a new set. When two sets share serial A, the port picks between
    // them; if that does not help either, the controller gets a new entry, because limits or
    // readings given to the wrong set would be worse than a lost link.
    const Case cases[] = {
        {"same serial, other port",
         pedalSet("A", port1),
         pedalSet("B", port2),
         {pedalSet("B", port3)},
         {1}},
        {"no serials, same port",
         pedalSet("", port1),
         pedalSet("", port2),
         {pedalSet("", port1)},
         {0}},
        {"no serials, new port: two sets could be it",
         pedalSet("", port1),
         pedalSet("", port2),
         {pedalSet("", port3)},
         {-1}},
        {"another serial on the same port is another set",
         pedalSet("A", port1),
         pedalSet("B", port2),
         {pedalSet("C", port1)},
         {-1}},
        {"one serial on two ports, back swapped: the port decides",
         pedalSet("A", port1),
         pedalSet("A", port2),
         {pedalSet("A", port2), pedalSet("A", port1)},
         {1, 0}},
        {"no serials, back swapped: the port decides",
         pedalSet("", port1),
         pedalSet("", port2),
         {pedalSet("", port2), pedalSet("", port1)},
         {1, 0}},
        {"one serial, no ports: either could be it",
         pedalSet("A", ""),
         pedalSet("A", ""),
         {pedalSet("A", ""), pedalSet("A", "")},
         {-1, -1}},
        {"one serial, new port: either could be it",
         pedalSet("A", port1),
         pedalSet("A", port2),
         {pedalSet("A", port3)},
         {-1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto system = std::make_shared<FakeEvdevSystem>();
        EvdevControllerList list(system);
        system->Plug(c.first);
        system->Plug(c.second);
        // Both sets must get entries 0 and 1 in this order, since the expected numbers in the
        // table refer to them.
        ASSERT_EQ(list.Refresh(), (std::vector<int>{0, 1}));
        // As the device objects made for them do: a missing entry nobody holds goes.
        list.Hold(0);
        list.Hold(1);
        // Copied while the sets are still present, because MarkGone wants the path of the node
        // that went and the entry's own path changes once the set is found again.
        const std::string firstPath = list.Controller(0)->sysPath;
        const std::string secondPath = list.Controller(1)->sysPath;
        system->Unplug("event5");
        system->Unplug("event6");
        list.MarkGone(0, firstPath);
        list.MarkGone(1, secondPath);
        std::vector<std::string> nodes;
        for (const FakeController& back : c.back)
            nodes.push_back("/dev/input/" + system->Plug(back));
        // A missing set is looked for at most once an interval, and Refresh has just scanned.
        // Without moving the clock, Find would answer from that scan and miss the sets put back.
        system->Advance(EvdevControllerList::kRescanInterval);

        for (int entry = 0; entry < 2; ++entry) {
            const auto found = list.Find(entry);
            // Turns the table around, from the entry each controller takes to the controller that
            // took this entry. With {1, 0}, entry 0 stands at position 1, so it must now have the
            // node of the second set put back. An entry that is not in the list must stay missing.
            const auto taken = std::find(c.expected.begin(), c.expected.end(), entry);
            if (taken != c.expected.end()) {
                ASSERT_TRUE(found) << "entry " << entry;
                EXPECT_EQ(found->node, nodes[static_cast<std::size_t>(taken - c.expected.begin())]);
            } else {
                EXPECT_FALSE(found) << "entry " << entry;
            }
        }
        // Held entries that are still missing are left out: in a row with one set put back Refresh
        // returns one number, although entries 0 and 1 both exist.
        EXPECT_EQ(list.Refresh().size(), c.back.size()) << "each controller is listed once";
    }
}

TEST(EvdevControllerList, TheOnlyMissingSetWithItsIdsTakesANewNode) {
    auto system = std::make_shared<FakeEvdevSystem>();
    EvdevControllerList list(system);
    system->Plug(pedalSet("", "usb-1"));
    FakeController other = pedalSet("", "usb-2");
    // Other ids keep this set out of the choice, so entry 0 is the one candidate for the set that
    // comes back.
    other.product = 0x22D2;
    system->Plug(other);
    ASSERT_EQ(list.Refresh().size(), 2u);
    list.Hold(0);
    list.Hold(1);

    system->Unplug("event5");
    // The set is already unplugged, but the entry still has its old path, as the list has not
    // looked since.
    list.MarkGone(0, list.Controller(0)->sysPath);
    // Neither serial nor port links this set to entry 0. The ids suffice because just one set with
    // them is missing; with two missing, as in the table above, the same set would get a new
    // entry.
    ASSERT_EQ(system->Plug(pedalSet("", "usb-3")), "event5");
    system->Advance(EvdevControllerList::kRescanInterval);

    const auto found = list.Find(0);
    ASSERT_TRUE(found) << "one set with these ids is missing: this is it";
    EXPECT_EQ(found->device, (DeviceNumber{13, 69})) << "its old name and number, a new device";
    EXPECT_EQ(list.Controller(1)->product, 0x22D2) << "the other set keeps its entry";
}

// A device object that still holds the old node tells the list it is gone after another look has
// already found the set again: the set stays findable at its new node.
TEST(EvdevControllerList, AnOldNodeGoingDoesNotHideTheSetFoundAgain) {
    auto system = std::make_shared<FakeEvdevSystem>();
    EvdevControllerList list(system);
    system->Plug(pedalSet("A", "usb-1"));
    ASSERT_EQ(list.Refresh().size(), 1u);
    list.Hold(0);
    const std::string oldPath = list.Controller(0)->sysPath;
    system->Unplug("event5");
    // Put back before the list hears of the removal, so the Refresh below is what moves the entry
    // to the new node.
    system->Plug(pedalSet("A", "usb-1"));
    ASSERT_EQ(list.Refresh().size(), 1u) << "another look finds it again";
    // The node name is event5 again, so the sysfs path is what tells the old device from the new
    // one.
    ASSERT_NE(list.Controller(0)->sysPath, oldPath);

    // The late report names a path the entry no longer has. That is why MarkGone takes the path as
    // well as the entry: the number alone would mark the new node gone.
    list.MarkGone(0, oldPath);
    system->Advance(EvdevControllerList::kRescanInterval);

    const auto found = list.Find(0);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->sysPath, list.Controller(0)->sysPath);
    EXPECT_EQ(list.Refresh().size(), 1u);
}

// The limits written through the list come back on a replug whichever set is in use, once udev
// is done (at once without it), with one sysfs scan a second at most.
TEST(EvdevControllerList, GivesASetFoundAgainTheLimitsLastWrittenToIt) {
    for (const bool udev : {false, true}) {
        SCOPED_TRACE(udev ? "with udev" : "without udev");
        auto system = std::make_shared<FakeEvdevSystem>();
        // Set before the list is made, so the list works under the same condition throughout the
        // round.
        system->SetUdevRunning(udev);
        EvdevControllerList list(system);
        // Both sets have serial A, so after the replug the port alone tells whose limits go where.
        system->Plug(pedalSet("A", "usb-1"));
        system->Plug(pedalSet("A", "usb-2"));
        ASSERT_EQ(list.Refresh().size(), 2u);
        AbsInfo written{};
        ASSERT_EQ(0, list.WriteLimits(0, list.Controller(0)->sysPath, kAbsRy, 100, 300, written));
        ASSERT_EQ(0, list.WriteLimits(1, list.Controller(1)->sysPath, kAbsRy, 400, 600, written));
        // A refused write is not kept.
        system->NodeOf("event6").setAbsError = -EIO;
        // Uses an axis not written before, so a value wrongly kept from this failure would show on
        // Rz after the replug.
        EXPECT_EQ(-EIO, list.WriteLimits(1, list.Controller(1)->sysPath, kAbsRz, 7, 8, written));

        // A hub pulled and put back: both sets come back, their node names swapped.
        system->Unplug("event5");
        system->Unplug("event6");
        // The set from usb-2 comes back first and takes event5, the name the other set had. Limits
        // kept by node name instead of by set would end up swapped.
        ASSERT_EQ(system->Plug(pedalSet("A", "usb-2")), "event5");
        ASSERT_EQ(system->Plug(pedalSet("A", "usb-1")), "event6");
        const int scans = system->Scans();
        // Forty cycles of 30 ms cover 1.2 seconds, which leaves room for two scans at one a
        // second. Nothing calls MarkGone here: Service has to notice the change by itself.
        for (int cycle = 0; cycle < 40; ++cycle) {
            list.Service();
            system->Advance(30ms);
        }
        EXPECT_LE(system->Scans() - scans, 2);
        if (udev) {
            // Limits written before udev is done could be overwritten by its rules, so the node
            // must still have its initial minimum.
            EXPECT_EQ(system->NodeOf("event5").axes[kAbsRy].minimum, 0) << "udev is not done";
            system->UdevDone("event5");
            system->UdevDone("event6");
            list.Service();
        }
        // The limits 400 to 600 were written to entry 1 when it was event6; they have followed the
        // set on usb-2 to event5.
        EXPECT_EQ(system->NodeOf("event5").axes[kAbsRy].minimum, 400);
        EXPECT_EQ(system->NodeOf("event5").axes[kAbsRz].fuzz, 255) << "never written";
        EXPECT_EQ(system->NodeOf("event6").axes[kAbsRy].minimum, 100);
        EXPECT_EQ(system->NodeOf("event6").axes[kAbsRy].maximum, 300);
        // Writing limits also clears the fuzz, while the unwritten Rz axis above keeps its 255.
        EXPECT_EQ(system->NodeOf("event6").axes[kAbsRy].fuzz, 0);
    }
}

TEST(EvdevControllerList, LooksForAMissingSetAtMostOnceARescanInterval) {
    auto system = std::make_shared<FakeEvdevSystem>();
    EvdevControllerList list(system);
    system->Plug(pedalSet("", "usb-1"));
    list.Refresh();
    list.Hold(0);
    system->Unplug("event5");
    list.MarkGone(0, list.Controller(0)->sysPath);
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
    // Here the clock moves before each look, so the last one is at 990 ms after the second scan,
    // still within the interval.
    for (int cycle = 0; cycle < 33; ++cycle) {
        system->Advance(30ms);
        EXPECT_FALSE(list.Find(0));
    }
    EXPECT_EQ(system->Scans(), scansBefore + 1);
}

// What udev's rules set on a node when it handles it: here, a calibration kept for the model.
void applyKept(FakeEvdevSystem& system, const std::string& event) {
    for (const unsigned axis : {kAbsRx, kAbsRy, kAbsRz}) {
        AbsInfo& info = system.NodeOf(event).axes[axis];
        info.minimum = 500;
        info.maximum = 60000;
        info.fuzz = 0;
        info.flat = 0;
    }
}

// udev handled a change of sets that stay plugged in (`udevadm trigger --action=change`): its
// rules set the kept calibration again. The set written to gets its own limits back at once,
// the one never written to keeps what udev gave it, and word of another device changes nothing.
TEST(EvdevControllerList, AChangeByUdevGivesAWrittenSetItsLimitsAgainAtOnce) {
    auto system = std::make_shared<FakeEvdevSystem>();
    system->SetUdevRunning(true);
    EvdevControllerList list(system);
    system->Plug(pedalSet("A", "usb-1"));
    system->Plug(pedalSet("B", "usb-2"));
    system->UdevDone("event5");
    system->UdevDone("event6");
    ASSERT_EQ(list.Refresh().size(), 2u);
    AbsInfo written{};
    ASSERT_EQ(0, list.WriteLimits(0, list.Controller(0)->sysPath, kAbsRy, 100, 300, written));
    ASSERT_EQ(0, list.WriteLimits(0, list.Controller(0)->sysPath, kAbsRz, 200, 400, written));
    // Taken after the writes, which may open the node themselves, so the cases below count just
    // the opens an announcement causes.
    const int opens = system->OpensOf("event5");

    struct Case {
        const char* what;
        std::string sysPath;
        bool givenBack;
    };
    // The case that gives limits back comes last, because its extra open would spoil the count the
    // other two compare with.
    const Case cases[] = {
        {"another device changed", "/sys/devices/virtual/input/input99/event9", false},
        {"the set never written to changed", list.Controller(1)->sysPath, false},
        {"the set written to changed", list.Controller(0)->sysPath, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Repeated for each case, so that each one starts from udev's values and not from what the
        // previous case left.
        applyKept(*system, "event5");
        applyKept(*system, "event6");
        // The checks follow without a Service call or a step of the clock, so the limits must be
        // back by the time the announcement returns.
        AnnounceDeviceNodeChanged(c.sysPath);
        const auto& axes = system->NodeOf("event5").axes;
        if (c.givenBack) {
            EXPECT_EQ(axes.at(kAbsRy).minimum, 100);
            EXPECT_EQ(axes.at(kAbsRy).maximum, 300);
            EXPECT_EQ(axes.at(kAbsRz).minimum, 200);
            EXPECT_EQ(axes.at(kAbsRz).maximum, 400);
            EXPECT_EQ(axes.at(kAbsRx).minimum, 500) << "never written: as udev set it";
            // Both written axes are restored with a single open of the node.
            EXPECT_EQ(system->OpensOf("event5"), opens + 1);
        } else {
            EXPECT_EQ(axes.at(kAbsRy).minimum, 500);
            // A change that does not concern the written set must not even open its node.
            EXPECT_EQ(system->OpensOf("event5"), opens);
        }
        EXPECT_EQ(system->NodeOf("event6").axes.at(kAbsRy).minimum, 500)
            << "the set never written to keeps udev's limits";
    }
}

// udev's socket is there but udev finishes with a replugged set only after the patience: the
// set is used and given its limits, and udev's rules then set the kept ones over them. Once udev
// is done, the set gets its own limits again.
TEST(EvdevControllerList, ASetUsedBeforeUdevFinishedGetsItsLimitsAgainWhenUdevHas) {
    auto system = std::make_shared<FakeEvdevSystem>();
    system->SetUdevRunning(true);
    EvdevControllerList list(system);
    system->Plug(pedalSet("A", "usb-1"));
    // Udev is done with the set's first appearance, so the wait tested below belongs to the replug
    // alone.
    system->UdevDone("event5");
    ASSERT_EQ(list.Refresh().size(), 1u);
    AbsInfo written{};
    ASSERT_EQ(0, list.WriteLimits(0, list.Controller(0)->sysPath, kAbsRy, 100, 300, written));
    system->Unplug("event5");
    system->Plug(pedalSet("A", "usb-1"));
    // 200 cycles of 30 ms make 6 seconds, enough for the list to stop waiting for udev and write
    // the limits itself.
    for (int cycle = 0; cycle < 200; ++cycle) {
        list.Service();
        system->Advance(30ms);
    }
    ASSERT_EQ(system->NodeOf("event5").axes[kAbsRy].minimum, 100) << "used after the patience";

    // The rules run before udev reports itself done, so at this point the minimum is 500 and the
    // limits written after the wait are lost.
    applyKept(*system, "event5");
    system->UdevDone("event5");
    // One Service call must see that udev has finished and write the limits a second time,
    // although this replug was already dealt with.
    list.Service();
    EXPECT_EQ(system->NodeOf("event5").axes[kAbsRy].minimum, 100);
    EXPECT_EQ(system->NodeOf("event5").axes[kAbsRy].maximum, 300);
}

} // namespace
