#include "DeviceRuleCheck.h"

#include "UhidDevice.h"
#include "keep/KeptCalibration.h"

#include <fcntl.h>
#include <linux/input.h>
#include <linux/uhid.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A USB keyboard with the pedal axes besides its keys, as a composite device's keyboard
// interface can look: modifiers, a reserved byte, six key codes (0..101), then Rx, Ry, Rz.
const std::vector<std::uint8_t> kKeyboardDescriptor = {
    0x05, 0x01,                         // Usage Page (Generic Desktop)
    0x09, 0x06,                         // Usage (Keyboard)
    0xA1, 0x01,                         // Collection (Application)
    0x05, 0x07,                         //   Usage Page (Keyboard)
    0x19, 0xE0, 0x29, 0xE7,             //   Usage Minimum (224), Usage Maximum (231)
    0x15, 0x00, 0x25, 0x01,             //   Logical Minimum (0), Logical Maximum (1)
    0x75, 0x01, 0x95, 0x08,             //   Report Size (1), Report Count (8)
    0x81, 0x02,                         //   Input (Data, Variable, Absolute): modifiers
    0x75, 0x08, 0x95, 0x01,             //   Report Size (8), Report Count (1)
    0x81, 0x01,                         //   Input (Constant): reserved
    0x19, 0x00, 0x29, 0x65,             //   Usage Minimum (0), Usage Maximum (101)
    0x15, 0x00, 0x25, 0x65,             //   Logical Minimum (0), Logical Maximum (101)
    0x75, 0x08, 0x95, 0x06,             //   Report Size (8), Report Count (6)
    0x81, 0x00,                         //   Input (Data, Array): keys
    0x05, 0x01,                         //   Usage Page (Generic Desktop)
    0x09, 0x33, 0x09, 0x34, 0x09, 0x35, // Usage (Rx), (Ry), (Rz)
    0x15, 0x00,                         //   Logical Minimum (0)
    0x27, 0xFF, 0xFF, 0x00, 0x00,       //   Logical Maximum (65535)
    0x75, 0x10, 0x95, 0x03,             //   Report Size (16), Report Count (3)
    0x81, 0x02,                         //   Input (Data, Variable, Absolute)
    0xC0,                               // End Collection
};

// A HID device made through /dev/uhid from any descriptor; unplugged when it goes.
class UhidKeyboard {
public:
    UhidKeyboard(std::uint16_t vendor, std::uint16_t product) {
        m_fd = ::open("/dev/uhid", O_RDWR | O_CLOEXEC);
        if (m_fd < 0)
            return;
        uhid_event event{};
        event.type = UHID_CREATE2;
        uhid_create2_req& create = event.u.create2;
        std::snprintf(reinterpret_cast<char*>(create.name), sizeof create.name, "%s",
                      "Kernel Test Keyboard");
        std::snprintf(reinterpret_cast<char*>(create.phys), sizeof create.phys, "%s",
                      "uhid-kernel-test/keyboard");
        create.rd_size = static_cast<std::uint16_t>(kKeyboardDescriptor.size());
        create.bus = BUS_USB;
        create.vendor = vendor;
        create.product = product;
        create.version = 0x0100;
        std::copy(kKeyboardDescriptor.begin(), kKeyboardDescriptor.end(), create.rd_data);
        m_created = ::write(m_fd, &event, sizeof event) == static_cast<ssize_t>(sizeof event);
    }
    ~UhidKeyboard() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    UhidKeyboard(const UhidKeyboard&) = delete;
    UhidKeyboard& operator=(const UhidKeyboard&) = delete;

    bool Created() const { return m_created; }

private:
    int m_fd = -1;
    bool m_created = false;
};

std::string firstLine(const std::string& path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

// The sysfs entry of the event node of the input device with this name and these ids.
std::optional<std::string> eventNode(const std::string& name, const std::string& vendor,
                                     const std::string& product) {
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < end) {
        if (DIR* folder = ::opendir("/sys/class/input")) {
            std::optional<std::string> found;
            while (const dirent* entry = ::readdir(folder)) {
                const std::string node = std::string("/sys/class/input/") + entry->d_name;
                if (std::strncmp(entry->d_name, "event", 5) == 0 &&
                    firstLine(node + "/device/name") == name &&
                    firstLine(node + "/device/id/vendor") == vendor &&
                    firstLine(node + "/device/id/product") == product)
                    found = node;
            }
            ::closedir(folder);
            if (found)
                return found;
        }
        std::this_thread::sleep_for(20ms);
    }
    return std::nullopt;
}

// What the rules give the node, as `udevadm test --action=add` prints it (its properties, one a
// line); its debug log is dropped.
std::string udevTest(const std::string& node) {
    const std::string script =
        "/bin/busybox mount --bind /debian-udev/rules.d /lib/udev/rules.d && "
        "/usr/bin/udevadm test --action=add " +
        node + " 2>/dev/null";
    const keep::RunResult result = keep::RunCommand(
        "/bin/busybox", {"unshare", "-m", "/bin/busybox", "sh", "-c", script}, 60s);
    if (result.status != 0)
        std::printf("# udevadm test %s: %s\n", node.c_str(),
                    keep::DescribeRun("udevadm test", {}, result).c_str());
    return result.output;
}

bool hasLine(const std::string& text, const std::string& line) {
    std::istringstream lines(text);
    std::string each;
    while (std::getline(lines, each))
        if (each == line)
            return true;
    return false;
}

bool startsLine(const std::string& text, const std::string& start) {
    std::istringstream lines(text);
    std::string each;
    while (std::getline(lines, each))
        if (each.compare(0, start.size(), start) == 0)
            return true;
    return false;
}

// The tags the rules of this run gave (udev also lists as TAGS every tag the node ever had).
bool tagged(const std::string& text, const std::string& tag) {
    std::istringstream lines(text);
    std::string each;
    while (std::getline(lines, each))
        if (each.compare(0, 13, "CURRENT_TAGS=") == 0 &&
            each.find(":" + tag + ":") != std::string::npos)
            return true;
    return false;
}

void show(const std::string& what, const std::string& properties) {
    std::printf("# %s:\n", what.c_str());
    std::istringstream lines(properties);
    std::string each;
    while (std::getline(lines, each))
        if (each.compare(0, 3, "ID_") == 0 || each.compare(0, 12, "CURRENT_TAGS") == 0 ||
            each.compare(0, 4, "run:") == 0)
            std::printf("#   %s\n", each.c_str());
}

// udevd holds the events of the devices made here until the checks are done: it runs only part of
// the rules, and the tags it would give them stay on their record.
class HeldEvents {
public:
    HeldEvents() { control("--stop-exec-queue"); }
    ~HeldEvents() { control("--start-exec-queue"); }
    HeldEvents(const HeldEvents&) = delete;
    HeldEvents& operator=(const HeldEvents&) = delete;

private:
    static void control(const std::string& what) {
        const keep::RunResult result =
            keep::RunCommand("/usr/bin/udevadm", {"control", what, "--timeout=10"}, 15s);
        if (result.status != 0)
            std::printf("# %s\n", keep::DescribeRun("udevadm control", {what}, result).c_str());
    }
};
} // namespace

void CheckDeviceRule(const GuestCheck& check) {
    const HeldEvents held;
    UhidDevice pedals(
        {"Brenvik PX7 Pedals", "uhid-kernel-test/rule", "PX7-KT-0003", 0x1DD2, 0x22D2});
    const UhidKeyboard keyboard(0x1DD2, 0x22D0);
    if (!check(pedals.Plug(5s) && keyboard.Created(),
               "rule: a pedal set and a keyboard with a pedal set's ids plugged in"))
        return;
    const auto pedalNode = eventNode("Brenvik PX7 Pedals", "1dd2", "22d2");
    const auto keyboardNode = eventNode("Kernel Test Keyboard", "1dd2", "22d0");
    if (!check(pedalNode && keyboardNode, "rule: both have event nodes"))
        return;
    check(firstLine(*keyboardNode + "/device/capabilities/abs") ==
              firstLine(*pedalNode + "/device/capabilities/abs"),
          "rule: the keyboard has the pedal axes too: " +
              firstLine(*keyboardNode + "/device/capabilities/abs"));

    const std::string pedalSet = udevTest(*pedalNode);
    show("the pedal set", pedalSet);
    check(hasLine(pedalSet, "ID_INPUT_JOYSTICK=1") && tagged(pedalSet, "uaccess"),
          "rule: the pedal set is a joystick for the seated user");
    check(!startsLine(pedalSet, "ID_INPUT_ACCELEROMETER="),
          "rule: the pedal set is no accelerometer");

    const std::string keys = udevTest(*keyboardNode);
    show("the keyboard", keys);
    check(hasLine(keys, "ID_INPUT_KEYBOARD=1"), "rule: udev takes the keyboard for one");
    check(!startsLine(keys, "ID_INPUT_JOYSTICK=") && !tagged(keys, "uaccess"),
          "rule: a keyboard with a pedal set's ids is no joystick and not for the seated user");
}
