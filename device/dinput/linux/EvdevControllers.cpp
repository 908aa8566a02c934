#include "device/dinput/linux/EvdevControllers.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace {

const std::string kInputClass = "/sys/class/input";
// The kernel prints capability words as its own long, which is this program's long on the same
// architecture.
constexpr unsigned kBitsPerWord = sizeof(long) * 8;
// How far above the input device the scan looks for the USB device that carries the product
// string (input, HID device, USB interface, USB device).
constexpr int kUsbSearchDepth = 6;

std::optional<std::uint64_t> parseHex(const std::string& text) {
    if (text.empty() || text.size() > 16 ||
        text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return std::nullopt;
    return std::strtoull(text.c_str(), nullptr, 16);
}

std::optional<DeviceNumber> parseDeviceNumber(const std::string& text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos)
        return std::nullopt;
    const std::string majorText = text.substr(0, colon);
    const std::string minorText = text.substr(colon + 1);
    const auto digitsOnly = [](const std::string& digits) {
        return !digits.empty() && digits.size() <= 9 &&
               digits.find_first_not_of("0123456789") == std::string::npos;
    };
    if (!digitsOnly(majorText) || !digitsOnly(minorText))
        return std::nullopt;
    return DeviceNumber{static_cast<unsigned>(std::strtoul(majorText.c_str(), nullptr, 10)),
                        static_cast<unsigned>(std::strtoul(minorText.c_str(), nullptr, 10))};
}

// The number of an "eventN" name, or nothing for any other name.
std::optional<unsigned long> eventNumber(const std::string& name) {
    const std::string prefix = "event";
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.size() > prefix.size() + 9 ||
        name.find_first_not_of("0123456789", prefix.size()) != std::string::npos)
        return std::nullopt;
    return std::strtoul(name.c_str() + prefix.size(), nullptr, 10);
}

std::string parentOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The product string of the USB device above an input device, where there is one.
std::optional<std::string> usbProductName(EvdevSystem& system, const std::string& inputDevice) {
    std::string directory = inputDevice;
    for (int level = 0; level < kUsbSearchDepth; ++level) {
        directory = parentOf(directory);
        if (directory == "/" || directory == "/sys/devices")
            break;
        // USB devices, and not their interfaces, carry idVendor; the first one above the input
        // device is the set itself.
        if (system.Exists(directory + "/idVendor")) {
            auto product = system.ReadTextFile(directory + "/product");
            if (product && !product->empty())
                return product;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<EvdevController> readController(EvdevSystem& system, const std::string& eventName) {
    const std::string base = kInputClass + "/" + eventName;
    const std::string device = base + "/device";
    const auto abs = system.ReadTextFile(device + "/capabilities/abs");
    if (!abs)
        return std::nullopt;
    const auto keys = system.ReadTextFile(device + "/capabilities/key");
    const auto properties = system.ReadTextFile(device + "/properties");
    if (!IsGameController(CapabilityBits::Parse(*abs), CapabilityBits::Parse(keys.value_or("")),
                          CapabilityBits::Parse(properties.value_or(""))))
        return std::nullopt;

    const auto number = parseDeviceNumber(system.ReadTextFile(base + "/dev").value_or(""));
    const auto vendor = parseHex(system.ReadTextFile(device + "/id/vendor").value_or(""));
    const auto product = parseHex(system.ReadTextFile(device + "/id/product").value_or(""));
    const auto sysPath = system.ResolvePath(base);
    const auto inputDevice = system.ResolvePath(device);
    if (!number || !vendor || !product || !sysPath || !inputDevice || *vendor > 0xFFFF ||
        *product > 0xFFFF)
        return std::nullopt;

    EvdevController controller;
    controller.sysPath = *sysPath;
    controller.node = "/dev/input/" + eventName;
    controller.device = *number;
    controller.vendor = static_cast<std::uint16_t>(*vendor);
    controller.product = static_cast<std::uint16_t>(*product);
    controller.name = system.ReadTextFile(device + "/name").value_or("");
    controller.serial = system.ReadTextFile(device + "/uniq").value_or("");
    controller.phys = system.ReadTextFile(device + "/phys").value_or("");
    controller.productName = usbProductName(system, *inputDevice).value_or(controller.name);
    return controller;
}

bool sameIds(const EvdevController& a, const EvdevController& b) {
    return a.vendor == b.vendor && a.product == b.product;
}

} // namespace

// ---- Capabilities ---------------------------------------------------------------------------

CapabilityBits CapabilityBits::Parse(const std::string& text) {
    CapabilityBits bits;
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
        const auto value = parseHex(word);
        if (!value)
            return {};
        bits.m_words.push_back(*value);
    }
    std::reverse(bits.m_words.begin(), bits.m_words.end());
    return bits;
}

bool CapabilityBits::Has(unsigned bit) const {
    const std::size_t word = bit / kBitsPerWord;
    return word < m_words.size() && ((m_words[word] >> (bit % kBitsPerWord)) & 1u) != 0;
}

bool CapabilityBits::Empty() const {
    return std::all_of(m_words.begin(), m_words.end(),
                       [](std::uint64_t word) { return word == 0; });
}

bool IsGameController(const CapabilityBits& abs, const CapabilityBits& keys,
                      const CapabilityBits& properties) {
    using namespace evdev;
    // Pointing devices, touchscreens, tablets and motion sensors have absolute axes too.
    if (properties.Has(kPropPointer) || properties.Has(kPropDirect) ||
        properties.Has(kPropAccelerometer) || keys.Has(kBtnTouch) || keys.Has(kBtnToolPen) ||
        keys.Has(kBtnToolFinger) || abs.Has(kAbsMtPositionX))
        return false;
    for (unsigned axis = kAbsRx; axis <= kAbsBrake; ++axis)
        if (abs.Has(axis))
            return true;
    if (abs.Has(kAbsX) && abs.Has(kAbsY))
        for (unsigned button = kBtnJoystick; button <= kBtnGamepadLast; ++button)
            if (keys.Has(button))
                return true;
    return false;
}

std::vector<EvdevController> ScanGameControllers(EvdevSystem& system) {
    std::vector<std::pair<unsigned long, std::string>> events;
    for (const std::string& name : system.ListDirectory(kInputClass))
        if (const auto number = eventNumber(name))
            events.emplace_back(*number, name);
    std::sort(events.begin(), events.end());

    std::vector<EvdevController> controllers;
    for (const auto& event : events)
        if (auto controller = readController(system, event.second))
            controllers.push_back(std::move(*controller));
    return controllers;
}

// ---- The list across replug -----------------------------------------------------------------

EvdevControllerList::EvdevControllerList(std::shared_ptr<EvdevSystem> system)
    : m_system(std::move(system)) {}

std::vector<int> EvdevControllerList::Refresh() {
    std::lock_guard<std::mutex> guard(m_lock);
    rescan();
    std::vector<int> present;
    for (std::size_t index = 0; index < m_entries.size(); ++index)
        if (m_entries[index].present)
            present.push_back(static_cast<int>(index));
    std::sort(present.begin(), present.end(), [this](int a, int b) {
        const auto number = [this](int index) {
            const std::string& node = m_entries[static_cast<std::size_t>(index)].controller.node;
            return eventNumber(node.substr(node.find_last_of('/') + 1)).value_or(0);
        };
        return number(a) < number(b);
    });
    return present;
}

std::optional<EvdevController> EvdevControllerList::Controller(int index) const {
    std::lock_guard<std::mutex> guard(m_lock);
    if (index < 0 || static_cast<std::size_t>(index) >= m_entries.size())
        return std::nullopt;
    return m_entries[static_cast<std::size_t>(index)].controller;
}

void EvdevControllerList::MarkGone(int index) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (index < 0 || static_cast<std::size_t>(index) >= m_entries.size())
        return;
    Entry& entry = m_entries[static_cast<std::size_t>(index)];
    entry.present = false;
    entry.goneSysPath = entry.controller.sysPath;
}

std::optional<EvdevController> EvdevControllerList::Find(int index) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (index < 0 || static_cast<std::size_t>(index) >= m_entries.size())
        return std::nullopt;
    if (!m_entries[static_cast<std::size_t>(index)].present &&
        (!m_lastScan || m_system->Now() - *m_lastScan >= kRescanInterval))
        rescan();
    const Entry& entry = m_entries[static_cast<std::size_t>(index)];
    if (!entry.present)
        return std::nullopt;
    return entry.controller;
}

void EvdevControllerList::rescan() {
    const std::vector<EvdevController> plugged = ScanGameControllers(*m_system);
    m_lastScan = m_system->Now();

    std::set<std::string> pluggedPaths;
    for (const EvdevController& controller : plugged)
        pluggedPaths.insert(controller.sysPath);
    std::set<std::string> known;
    for (Entry& entry : m_entries) {
        entry.present = entry.controller.sysPath != entry.goneSysPath &&
                        pluggedPaths.count(entry.controller.sysPath) != 0;
        known.insert(entry.controller.sysPath);
    }

    for (const EvdevController& controller : plugged) {
        // Still in use by its entry, or an old node that sysfs has not let go of yet.
        if (known.count(controller.sysPath) != 0)
            continue;
        const int index = entryFor(controller);
        if (index >= 0) {
            Entry& entry = m_entries[static_cast<std::size_t>(index)];
            entry.controller = controller;
            entry.present = true;
            entry.goneSysPath.clear();
        } else {
            m_entries.push_back({controller, true, {}});
        }
        known.insert(controller.sysPath);
    }
}

int EvdevControllerList::entryFor(const EvdevController& plugged) const {
    int bySerial = -1;
    int byPhys = -1;
    int onlyMissing = -1;
    int missingWithIds = 0;
    for (std::size_t index = 0; index < m_entries.size(); ++index) {
        const Entry& entry = m_entries[index];
        if (entry.present || !sameIds(entry.controller, plugged))
            continue;
        ++missingWithIds;
        const std::string& serial = entry.controller.serial;
        // Two different serial numbers are two different sets, whatever else matches.
        if (!serial.empty() && !plugged.serial.empty() && serial != plugged.serial)
            continue;
        const int position = static_cast<int>(index);
        if (!serial.empty() && serial == plugged.serial && bySerial < 0)
            bySerial = position;
        if (!entry.controller.phys.empty() && entry.controller.phys == plugged.phys && byPhys < 0)
            byPhys = position;
        onlyMissing = position;
    }
    if (bySerial >= 0)
        return bySerial;
    if (byPhys >= 0)
        return byPhys;
    return missingWithIds == 1 ? onlyMissing : -1;
}
