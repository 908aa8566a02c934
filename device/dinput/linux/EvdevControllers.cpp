#include "device/dinput/linux/EvdevControllers.h"

#include "device/dinput/linux/DeviceLayerLog.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>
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

bool nodeGone(int negativeErrno) {
    return negativeErrno == -ENODEV || negativeErrno == -ENOENT || negativeErrno == -ENXIO;
}

// udev's control socket exists while udev runs; once udev has finished with a new node it
// leaves the node's database entry.
const std::string kUdevControl = "/run/udev/control";

std::string udevDatabaseEntry(const DeviceNumber& device) {
    return "/run/udev/data/c" + std::to_string(device.major) + ":" + std::to_string(device.minor);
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

bool NodeBelongsTo(EvdevSystem& system, int fd, const std::string& sysPath) {
    const auto device = system.NodeDevice(fd);
    if (!device)
        return false;
    const auto holder = system.ResolvePath("/sys/dev/char/" + std::to_string(device->major) + ":" +
                                           std::to_string(device->minor));
    return holder && *holder == sysPath;
}

int WriteAxisLimits(EvdevSystem& system, int fd, unsigned axis, std::int32_t minimum,
                    std::int32_t maximum, AbsInfo& written) {
    // EVIOCSABS also sets the axis's current value: keep the one the kernel has.
    AbsInfo info{};
    int result = system.GetAbs(fd, axis, info);
    if (result < 0)
        return result;
    info.minimum = minimum;
    info.maximum = maximum;
    // Fuzz filters small moves for every reader and flat is a dead zone that games may apply on
    // top of ours: the pedals report every count.
    info.fuzz = 0;
    info.flat = 0;
    result = system.SetAbs(fd, axis, info);
    if (result < 0)
        return result;
    written = info;
    return 0;
}

std::string ErrnoText(int negativeErrno) {
    return std::strerror(-negativeErrno);
}

// ---- The list across replug -----------------------------------------------------------------

EvdevControllerList::EvdevControllerList(std::shared_ptr<EvdevSystem> system)
    : m_system(std::move(system)),
      m_changes([this](const std::string& sysPath) { NodeChanged(sysPath); }) {}

EvdevControllerList::Entry* EvdevControllerList::entryAt(int index) {
    const auto found = m_entries.find(index);
    return found == m_entries.end() ? nullptr : &found->second;
}

std::vector<int> EvdevControllerList::Refresh() {
    std::lock_guard<std::mutex> guard(m_lock);
    rescan();
    std::vector<std::pair<unsigned long, int>> present;
    for (const auto& [index, entry] : m_entries)
        if (entry.present) {
            const std::string& node = entry.controller.node;
            present.emplace_back(eventNumber(node.substr(node.find_last_of('/') + 1)).value_or(0),
                                 index);
        }
    std::sort(present.begin(), present.end());
    std::vector<int> indexes;
    indexes.reserve(present.size());
    for (const auto& entry : present)
        indexes.push_back(entry.second);
    return indexes;
}

std::optional<EvdevController> EvdevControllerList::Controller(int index) const {
    std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_entries.find(index);
    if (found == m_entries.end())
        return std::nullopt;
    return found->second.controller;
}

void EvdevControllerList::Hold(int index) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (Entry* entry = entryAt(index))
        ++entry->holders;
}

void EvdevControllerList::LetGo(int index) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (Entry* entry = entryAt(index); entry != nullptr && entry->holders > 0)
        --entry->holders;
}

std::size_t EvdevControllerList::Entries() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_entries.size();
}

void EvdevControllerList::MarkGone(int index, const std::string& sysPath) {
    std::lock_guard<std::mutex> guard(m_lock);
    Entry* entry = entryAt(index);
    // A rescan may have found the set at a new node meanwhile: the old one going says nothing
    // about that.
    if (entry != nullptr && entry->controller.sysPath == sysPath)
        markGone(*entry);
}

void EvdevControllerList::markGone(Entry& entry) {
    entry.present = false;
    entry.goneSysPath = entry.controller.sysPath;
    // A set plugged in again comes back with the kernel's defaults.
    entry.restorePending = !entry.written.empty();
}

bool EvdevControllerList::Settled(int index) {
    std::lock_guard<std::mutex> guard(m_lock);
    Entry* entry = entryAt(index);
    return entry != nullptr && settled(*entry);
}

bool EvdevControllerList::settled(Entry& entry) {
    if (!entry.present)
        return false;
    if (!entry.foundAgainAt)
        return true;
    // A new node appears before udev has set its permissions and properties, and udev's rules
    // may set the axes' limits themselves. Where udev does not run at all, nothing more comes.
    const bool udevBusy = m_system->Exists(kUdevControl) &&
                          !m_system->Exists(udevDatabaseEntry(entry.controller.device));
    if (udevBusy && m_system->Now() - *entry.foundAgainAt < kUdevPatience)
        return false;
    // Used before udev has finished: when it does, its rules may set the limits over ours.
    entry.udevOverdue = udevBusy;
    entry.foundAgainAt.reset();
    return true;
}

int EvdevControllerList::WriteLimits(int index, const std::string& sysPath, unsigned axis,
                                     std::int32_t minimum, std::int32_t maximum, AbsInfo& written) {
    std::lock_guard<std::mutex> guard(m_lock);
    Entry* found = entryAt(index);
    if (found == nullptr)
        return -ENODEV;
    Entry& entry = *found;
    if (!entry.present || entry.controller.sysPath != sysPath)
        return -ENODEV;
    const int fd = m_system->Open(entry.controller.node, true);
    if (fd < 0) {
        if (nodeGone(fd))
            markGone(entry);
        return fd;
    }
    const EvdevFile file(m_system, fd);
    if (!NodeBelongsTo(*m_system, fd, sysPath)) {
        markGone(entry);
        return -ENODEV;
    }
    const int result = WriteAxisLimits(*m_system, fd, axis, minimum, maximum, written);
    if (result < 0) {
        if (nodeGone(result))
            markGone(entry);
        return result;
    }
    entry.written[axis] = {minimum, maximum};
    return 0;
}

void EvdevControllerList::Service() {
    std::lock_guard<std::mutex> guard(m_lock);
    const auto now = m_system->Now();
    if (!m_scanWanted && (!m_lastCheck || now - *m_lastCheck >= kRescanInterval)) {
        m_lastCheck = now;
        m_scanWanted = setsMoved();
    }
    // Every scan counts towards the one a rescan interval, whoever asked for it.
    if (m_scanWanted && (!m_lastScan || now - *m_lastScan >= kRescanInterval))
        rescan();
    for (auto& [index, entry] : m_entries) {
        if (entry.present && entry.udevOverdue &&
            m_system->Exists(udevDatabaseEntry(entry.controller.device))) {
            entry.udevOverdue = false;
            entry.restorePending = !entry.written.empty();
            entry.nextRestoreTry.reset();
        }
        if (entry.present && entry.restorePending && settled(entry) &&
            (!entry.nextRestoreTry || now >= *entry.nextRestoreTry))
            restore(entry);
    }
}

void EvdevControllerList::NodeChanged(const std::string& sysPath) {
    std::lock_guard<std::mutex> guard(m_lock);
    for (auto& [index, entry] : m_entries) {
        if (!entry.present || entry.controller.sysPath != sysPath || entry.written.empty())
            continue;
        // udev's rules ran again: what they set at the plug (a kept calibration, or nothing) is
        // what the set holds now, whatever the program wrote since. A set the program never
        // wrote to keeps what udev gave it.
        entry.restorePending = true;
        entry.nextRestoreTry.reset();
        entry.restoreFailureReported = false;
        if (settled(entry))
            restore(entry);
    }
}

bool EvdevControllerList::needed(const Entry& entry) const {
    return entry.holders > 0 || !entry.written.empty();
}

bool EvdevControllerList::setsMoved() {
    // A set unplugged and plugged in again between two looks has a new input device: its old
    // directory is gone. A set someone needs is looked for until it is back, so that it is found
    // within a rescan interval of its plug whether or not its object is in use.
    const auto now = m_system->Now();
    bool moved = false;
    for (auto& [index, entry] : m_entries) {
        if (!entry.present) {
            moved = moved || needed(entry);
        } else if (!m_system->Exists(entry.controller.sysPath)) {
            moved = true;
        } else {
            entry.lookedAt = now;
        }
    }
    return moved;
}

void EvdevControllerList::restore(Entry& entry) {
    int result = m_system->Open(entry.controller.node, true);
    if (result >= 0) {
        const EvdevFile file(m_system, result);
        result = NodeBelongsTo(*m_system, file.Get(), entry.controller.sysPath) ? 0 : -ENODEV;
        for (auto axis = entry.written.begin(); axis != entry.written.end() && result == 0;
             ++axis) {
            AbsInfo written{};
            result = WriteAxisLimits(*m_system, file.Get(), axis->first, axis->second.first,
                                     axis->second.second, written);
        }
    }
    if (result == 0) {
        entry.restorePending = false;
        entry.nextRestoreTry.reset();
        return;
    }
    if (nodeGone(result)) {
        markGone(entry);
        return;
    }
    // No write access yet, or the kernel refused: tried again while the set stays plugged in.
    entry.nextRestoreTry = m_system->Now() + kRescanInterval;
    if (!entry.restoreFailureReported) {
        entry.restoreFailureReported = true;
        LogDeviceLayerError("Couldn't give " + entry.controller.node +
                            " its calibration back: " + ErrnoText(result) +
                            ". The pedal set reports with the kernel's defaults until it is "
                            "calibrated again.");
    }
}

std::optional<EvdevController> EvdevControllerList::Find(int index) {
    std::lock_guard<std::mutex> guard(m_lock);
    const Entry* entry = entryAt(index);
    if (entry == nullptr)
        return std::nullopt;
    if (!entry->present && (!m_lastScan || m_system->Now() - *m_lastScan >= kRescanInterval)) {
        rescan();
        entry = entryAt(index);
    }
    if (entry == nullptr || !entry->present)
        return std::nullopt;
    return entry->controller;
}

void EvdevControllerList::rescan() {
    const std::vector<EvdevController> plugged = ScanGameControllers(*m_system);
    const auto now = m_system->Now();
    m_lastScan = now;
    m_lastCheck = now;
    m_scanWanted = false;

    std::set<std::string> pluggedPaths;
    for (const EvdevController& controller : plugged)
        pluggedPaths.insert(controller.sysPath);
    std::set<std::string> known;
    for (auto item = m_entries.begin(); item != m_entries.end();) {
        Entry& entry = item->second;
        const bool present = entry.controller.sysPath != entry.goneSysPath &&
                             pluggedPaths.count(entry.controller.sysPath) != 0;
        if (entry.present && !present)
            markGone(entry);
        entry.present = present;
        known.insert(entry.controller.sysPath);
        // A missing entry that no device object holds and that holds nothing to give back goes:
        // devices that cannot be told apart (a remapper's virtual pads) come and go without
        // leaving entries behind. Its index is not given out again.
        item = !present && !needed(entry) ? m_entries.erase(item) : std::next(item);
    }

    for (const EvdevController& controller : plugged) {
        // Still in use by its entry, or an old node that sysfs has not let go of yet.
        if (known.count(controller.sysPath) != 0)
            continue;
        known.insert(controller.sysPath);
        const int index = entryFor(controller);
        if (index >= 0) {
            Entry& entry = m_entries.at(index);
            entry.controller = controller;
            entry.present = true;
            entry.goneSysPath.clear();
            // The node appeared after the last look that did not find it: udev's patience counts
            // from then, not from this look, however late it comes.
            entry.foundAgainAt = entry.lookedAt.value_or(now);
            entry.udevOverdue = false;
            entry.nextRestoreTry.reset();
            entry.restoreFailureReported = false;
            entry.restorePending = !entry.written.empty();
            continue;
        }
        Entry entry;
        entry.controller = controller;
        entry.present = true;
        m_entries.emplace(m_nextIndex++, std::move(entry));
    }
    for (auto& [index, entry] : m_entries)
        entry.lookedAt = now;
}

int EvdevControllerList::entryFor(const EvdevController& plugged) const {
    // The missing sets this one can be: its ids and its serial number (or, like it, none). Two
    // sets of one model may carry the same serial number; their ports differ.
    int candidates = 0;
    int candidate = -1;
    int samePorts = 0;
    int samePort = -1;
    for (const auto& [index, entry] : m_entries) {
        if (entry.present || !sameIds(entry.controller, plugged) ||
            entry.controller.serial != plugged.serial)
            continue;
        ++candidates;
        candidate = index;
        if (!plugged.phys.empty() && entry.controller.phys == plugged.phys) {
            ++samePorts;
            samePort = index;
        }
    }
    if (samePorts == 1)
        return samePort;
    // Without a port to tell them apart, only a set that cannot be another is taken: a wrong
    // guess would give one set another's calibration, while a set left unmatched is only new.
    return candidates == 1 ? candidate : -1;
}
