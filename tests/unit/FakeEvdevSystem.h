// A model of the kernel's input devices for tests of the evdev device source: sysfs entries
// with their links, event nodes with their axes and permissions, udev's database, a clock that
// moves only when told. It behaves as measured on a real kernel: a new axis has the HID
// defaults (fuzz 255, flat 4095 over 0..65535), EVIOCSABS does not check the open mode, and
// once a device is unplugged every call on its descriptors fails with ENODEV. Nodes are numbered
// as the input core numbers them: eventN is minor 64+N, a plug takes the lowest free number (so
// a set's old name and device number pass to the next device plugged in), and the input device
// behind a node (inputM) is new at every plug and never used again; /sys/dev/char/13:N leads to
// the node that holds the number now. Header-only, so that the unit and the GUI test programs
// can both use it.
#pragma once

#include "FakeController.h"
#include "device/dinput/linux/EvdevSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class FakeEvdevSystem : public EvdevSystem {
public:
    static constexpr unsigned kInputMajor = 13;
    static constexpr unsigned kFirstEventMinor = 64;
    // event0 to event4 belong to the machine's own input devices (power button, keyboard, ...),
    // which stay plugged in and are left out of the model.
    static constexpr unsigned kFirstFreeEvent = 5;

    struct Node {
        DeviceNumber device{};
        std::map<unsigned, AbsInfo> axes;
        bool readable = true;
        bool writable = true;
        bool gone = false;
        int setAbsError = 0;        // -errno that EVIOCSABS answers, 0 to succeed
        std::uint64_t file = 0;     // its inode: another for a node made anew
        std::vector<unsigned> keys; // its EV_KEY codes; its EV_ABS codes are its axes'
    };

    struct OpenRecord {
        std::string path;
        bool readWrite = false;
    };

    // Plugs a controller in: its sysfs entries, its node with the kernel's default axes. Answers
    // the node's name ("event5").
    std::string Plug(const FakeController& controller);
    // Unplugs it: sysfs entries and node go, descriptors on it fail with ENODEV.
    void Unplug(const std::string& event);
    // The node plugged in as `event`; it must exist.
    Node& NodeOf(const std::string& event);

    void SetUdevRunning(bool running);
    // udev has finished with this node: its database entry exists.
    void UdevDone(const std::string& event);
    // udev's record of the node holds these lines ("E:KEY=value").
    void SetUdevRecord(const std::string& event, const std::string& lines);
    void Advance(std::chrono::milliseconds step) { m_now += step; }

    // A process of this user, as /proc shows it: its name, its start in clock ticks after boot
    // (field 22 of its stat), and a descriptor leading to each path of `open` (event nodes or
    // any other file), each opened as the process started; /proc/loadavg ends in its number.
    // `owner` another user: the process's descriptors cannot be listed, as on a real system for a
    // user who is not root.
    void AddProcess(int pid, const std::string& name, unsigned long long startTicks,
                    const std::vector<std::string>& open, unsigned owner = kUser);
    void EndProcess(int pid);
    // The running process opens `path` (a watch on it notes the open), or closes its
    // descriptors on it; a descriptor handed over a socket comes without an open.
    void OpenIn(int pid, const std::string& path);
    void CloseIn(int pid, const std::string& path);
    void HandTo(int pid, const std::string& path) { addDescriptor(pid, path); }
    // Whether /proc/<pid>/fd's size counts the process's descriptors (Linux 6.2 on).
    void SetDescriptorsCounted(bool counted) { m_descriptorsCounted = counted; }
    // Listings of /proc/<pid>/fd and reads of its links since the start.
    int DescriptorReadsOf(int pid) const;
    // The node made anew under its name, as udev does when it handles the device again: the
    // same device, another file.
    void MakeNodeAgain(const std::string& event) { NodeOf(event).file = ++m_nextFile; }
    static constexpr unsigned kUser = 1000;
    // /proc/uptime's first field.
    void SetUptime(double seconds);

    // Runs once, right after the next successful Open.
    void AfterNextOpen(std::function<void()> action) { m_afterOpen = std::move(action); }

    const std::vector<OpenRecord>& Opens() const { return m_opens; }
    int OpensOf(const std::string& event) const;
    int OpenDescriptors() const { return static_cast<int>(m_descriptors.size()); }
    // Listings of /sys/class/input: one per sysfs scan.
    int Scans() const { return m_scans; }
    // The input device (inputM) behind a plugged node.
    std::string InputOf(const std::string& event) const;
    int BadCloses() const { return m_badCloses; }

    int Open(const std::string& path, bool readWrite) override;
    void Close(int fd) override;
    int GetAbs(int fd, unsigned axis, AbsInfo& info) override;
    int SetAbs(int fd, unsigned axis, const AbsInfo& info) override;
    std::optional<DeviceNumber> NodeDevice(int fd) override;
    bool MayAccess(const std::string& path, bool write) override;
    std::vector<std::string> ListDirectory(const std::string& path) override;
    std::optional<std::string> ReadTextFile(const std::string& path) override;
    std::optional<std::string> ResolvePath(const std::string& path) override;
    bool Exists(const std::string& path) override;
    std::chrono::steady_clock::time_point Now() override { return m_now; }
    std::optional<FileStatus> Status(const std::string& path) override;
    std::optional<unsigned> UserId() override { return kUser; }
    std::optional<std::string> ReadLink(const std::string& path) override;
    int WatchOpens(const std::string& path) override;
    int TakeOpens(int watch) override;
    int GetBits(int fd, unsigned type, std::vector<std::uint8_t>& bits) override;

private:
    // The node behind the descriptor `fd` while it is plugged in: 0 and `node` set, or the
    // error a call on the descriptor gets (-EBADF: no such descriptor; -ENODEV: unplugged).
    int liveNode(int fd, Node*& node);
    struct Descriptor {
        std::shared_ptr<Node> node;
        bool readWrite = false;
    };

    struct ProcessEntry {
        unsigned owner = kUser;
        std::uint64_t serial = 0; // its /proc/<pid>/fd, made anew for every process
        int nextFd = 1;
    };
    struct Watch {
        std::string path;
        std::weak_ptr<Node> node; // the node watched, when it is one
        std::uint64_t file = 0;   // and which file it was
        int opens = 0;
    };

    void addDescriptor(int pid, const std::string& path);
    void noteOpen(const std::string& path);
    std::vector<std::string> names(const std::string& path) const;
    std::string resolve(const std::string& path) const;
    bool isDirectory(const std::string& path) const;
    void removeUnder(const std::string& prefix);

    std::map<std::string, std::string> m_files; // real path -> contents
    std::map<std::string, std::string> m_links; // link path -> absolute target
    std::map<std::string, std::shared_ptr<Node>> m_nodes;
    std::map<std::string, std::string> m_plugged; // event -> its sysfs device directory
    std::map<std::string, std::string> m_inputs;  // event -> its input device's name
    std::map<int, Descriptor> m_descriptors;
    std::map<int, ProcessEntry> m_processes;
    std::map<int, Watch> m_watches;
    std::map<std::string, int> m_descriptorReads; // by /proc/<pid>
    bool m_descriptorsCounted = true;
    std::uint64_t m_nextFile = 0;
    std::vector<OpenRecord> m_opens;
    std::function<void()> m_afterOpen;
    int m_nextFd = 3;
    int m_nextInput = 0;
    int m_scans = 0;
    int m_badCloses = 0;
    std::chrono::steady_clock::time_point m_now{std::chrono::hours(1)};
};

namespace fake_evdev {

inline std::string Hex4(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof(text), "%04x", value);
    return text;
}

inline bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace fake_evdev

inline std::string FakeEvdevSystem::Plug(const FakeController& controller) {
    std::string event;
    if (controller.event) {
        event = *controller.event;
        const std::string digits = event.size() > 5 ? event.substr(5) : "";
        if (event.compare(0, 5, "event") != 0 || digits.empty() ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            throw std::invalid_argument("no event node name: " + event);
        const unsigned number = static_cast<unsigned>(std::stoul(digits));
        if (number < kFirstFreeEvent || m_plugged.count(event) != 0)
            throw std::invalid_argument(event + " is taken");
        if (controller.minor && *controller.minor != kFirstEventMinor + number)
            throw std::invalid_argument(event + " is minor " +
                                        std::to_string(kFirstEventMinor + number) + ", not " +
                                        std::to_string(*controller.minor));
    } else {
        if (controller.minor)
            throw std::invalid_argument("a minor without its node name");
        unsigned number = kFirstFreeEvent;
        while (m_plugged.count("event" + std::to_string(number)) != 0)
            ++number;
        event = "event" + std::to_string(number);
    }
    const unsigned minor = kFirstEventMinor + static_cast<unsigned>(std::stoul(event.substr(5)));
    const int input = m_nextInput++;
    const std::string hid = "0003:" + fake_evdev::Hex4(controller.vendor) + ":" +
                            fake_evdev::Hex4(controller.product) + "." +
                            fake_evdev::Hex4(static_cast<unsigned>(input + 1));
    std::string device;
    if (controller.usbProduct) {
        const std::string usb =
            "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-" + std::to_string(input + 1);
        m_files[usb + "/idVendor"] = fake_evdev::Hex4(controller.vendor);
        m_files[usb + "/product"] = *controller.usbProduct;
        device = usb + "/1-" + std::to_string(input + 1) + ":1.0/" + hid;
    } else {
        device = "/sys/devices/virtual/misc/uhid/" + hid;
    }
    const std::string inputDir = device + "/input/input" + std::to_string(input);
    m_files[inputDir + "/name"] = controller.name;
    m_files[inputDir + "/uniq"] = controller.serial;
    m_files[inputDir + "/phys"] = controller.phys;
    m_files[inputDir + "/id/vendor"] = fake_evdev::Hex4(controller.vendor);
    m_files[inputDir + "/id/product"] = fake_evdev::Hex4(controller.product);
    m_files[inputDir + "/capabilities/abs"] = SysfsBitmap(controller.abs);
    m_files[inputDir + "/capabilities/key"] = SysfsBitmap(controller.keys);
    m_files[inputDir + "/properties"] = SysfsBitmap(controller.properties);
    const std::string eventDir = inputDir + "/" + event;
    const std::string number = std::to_string(kInputMajor) + ":" + std::to_string(minor);
    m_files[eventDir + "/dev"] = number;
    m_links[eventDir + "/device"] = inputDir;
    m_links["/sys/class/input/" + event] = eventDir;
    m_links["/sys/dev/char/" + number] = eventDir;
    m_plugged[event] = device;
    m_inputs[event] = "input" + std::to_string(input);

    auto node = std::make_shared<Node>();
    node->device = {kInputMajor, minor};
    node->file = ++m_nextFile;
    node->keys = controller.keys;
    for (const unsigned axis : controller.abs)
        node->axes[axis] = AbsInfo{0, 0, 65535, 255, 4095, 0};
    m_nodes["/dev/input/" + event] = node;
    return event;
}

inline void FakeEvdevSystem::Unplug(const std::string& event) {
    const auto plugged = m_plugged.find(event);
    if (plugged == m_plugged.end())
        return;
    removeUnder(plugged->second);
    m_links.erase("/sys/class/input/" + event);
    m_plugged.erase(plugged);
    m_inputs.erase(event);
    const auto node = m_nodes.find("/dev/input/" + event);
    if (node != m_nodes.end()) {
        node->second->gone = true;
        m_links.erase("/sys/dev/char/" + std::to_string(node->second->device.major) + ":" +
                      std::to_string(node->second->device.minor));
        m_files.erase("/run/udev/data/c" + std::to_string(node->second->device.major) + ":" +
                      std::to_string(node->second->device.minor));
        m_nodes.erase(node);
    }
}

inline FakeEvdevSystem::Node& FakeEvdevSystem::NodeOf(const std::string& event) {
    return *m_nodes.at("/dev/input/" + event);
}

inline std::string FakeEvdevSystem::InputOf(const std::string& event) const {
    return m_inputs.at(event);
}

inline void FakeEvdevSystem::SetUdevRunning(bool running) {
    if (running)
        m_files["/run/udev/control"] = "";
    else
        m_files.erase("/run/udev/control");
}

inline void FakeEvdevSystem::UdevDone(const std::string& event) {
    const DeviceNumber device = NodeOf(event).device;
    m_files["/run/udev/data/c" + std::to_string(device.major) + ":" +
            std::to_string(device.minor)] = "E:ID_INPUT_JOYSTICK=1";
}

inline void FakeEvdevSystem::SetUdevRecord(const std::string& event, const std::string& lines) {
    const DeviceNumber device = NodeOf(event).device;
    m_files["/run/udev/data/c" + std::to_string(device.major) + ":" +
            std::to_string(device.minor)] = lines;
}

inline void FakeEvdevSystem::AddProcess(int pid, const std::string& name,
                                        unsigned long long startTicks,
                                        const std::vector<std::string>& open, unsigned owner) {
    const std::string process = "/proc/" + std::to_string(pid);
    m_files[process + "/comm"] = name;
    // pid (comm) state, then fields 4 to 21, then starttime.
    std::string stat = std::to_string(pid) + " (" + name + ") S";
    for (int field = 4; field <= 21; ++field)
        stat += " 0";
    m_files[process + "/stat"] = stat + " " + std::to_string(startTicks) + " 0 0";
    m_processes[pid] = ProcessEntry{owner, ++m_nextFile, 1};
    m_files["/proc/loadavg"] = "0.00 0.00 0.00 1/1 " + std::to_string(pid); // the newest number
    m_files[process + "/fd/0"] = ""; // standard input, a terminal
    for (const std::string& path : open)
        OpenIn(pid, path);
}

inline void FakeEvdevSystem::EndProcess(int pid) {
    removeUnder("/proc/" + std::to_string(pid));
    m_processes.erase(pid);
}

inline void FakeEvdevSystem::OpenIn(int pid, const std::string& path) {
    addDescriptor(pid, path);
    noteOpen(path);
}

inline void FakeEvdevSystem::CloseIn(int pid, const std::string& path) {
    const std::string prefix = "/proc/" + std::to_string(pid) + "/fd/";
    for (auto link = m_links.begin(); link != m_links.end();)
        link = fake_evdev::StartsWith(link->first, prefix) && link->second == path
                   ? m_links.erase(link)
                   : std::next(link);
}

inline void FakeEvdevSystem::addDescriptor(int pid, const std::string& path) {
    ProcessEntry& process = m_processes.at(pid);
    m_links["/proc/" + std::to_string(pid) + "/fd/" + std::to_string(process.nextFd++)] = path;
}

inline void FakeEvdevSystem::noteOpen(const std::string& path) {
    const std::string file = resolve(path);
    for (auto& [fd, watch] : m_watches)
        if (watch.path == file)
            ++watch.opens;
}

inline int FakeEvdevSystem::DescriptorReadsOf(int pid) const {
    const auto found = m_descriptorReads.find("/proc/" + std::to_string(pid));
    return found != m_descriptorReads.end() ? found->second : 0;
}

inline std::optional<FileStatus> FakeEvdevSystem::Status(const std::string& path) {
    const std::string digits = path.size() > 9 ? path.substr(6, path.size() - 9) : "";
    if (fake_evdev::StartsWith(path, "/proc/") && path.compare(path.size() - 3, 3, "/fd") == 0 &&
        !digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos) {
        const auto process = m_processes.find(std::stoi(digits));
        if (process == m_processes.end())
            return std::nullopt;
        FileStatus status;
        status.owner = process->second.owner;
        status.inode = process->second.serial;
        status.changedNs = static_cast<std::int64_t>(process->second.serial);
        status.size = m_descriptorsCounted ? static_cast<std::int64_t>(names(path).size()) : 0;
        return status;
    }
    const std::string resolved = resolve(path);
    const auto node = m_nodes.find(resolved);
    if (node != m_nodes.end())
        return FileStatus{0, node->second->file, 0, 0};
    if (!ResolvePath(path))
        return std::nullopt;
    return FileStatus{};
}

inline std::optional<std::string> FakeEvdevSystem::ReadLink(const std::string& path) {
    const std::size_t fd = path.find("/fd/");
    if (fake_evdev::StartsWith(path, "/proc/") && fd != std::string::npos)
        ++m_descriptorReads[path.substr(0, fd)];
    const auto link = m_links.find(path);
    if (link == m_links.end())
        return std::nullopt;
    return link->second;
}

inline int FakeEvdevSystem::WatchOpens(const std::string& path) {
    const auto resolved = ResolvePath(path);
    if (!resolved)
        return -ENOENT;
    const auto node = m_nodes.find(*resolved);
    if (node != m_nodes.end() && !node->second->readable)
        return -EACCES;
    const int fd = m_nextFd++;
    Watch watched;
    watched.path = *resolved;
    if (node != m_nodes.end()) {
        watched.node = node->second;
        watched.file = node->second->file;
    }
    m_watches[fd] = watched;
    return fd;
}

inline int FakeEvdevSystem::TakeOpens(int watch) {
    const auto found = m_watches.find(watch);
    if (found == m_watches.end())
        return -EBADF;
    const auto node = found->second.node.lock();
    const auto now = m_nodes.find(found->second.path);
    // The node went, or another file stands under its name: the watch was on the old one.
    if ((node && (node->gone || now == m_nodes.end() || now->second != node)) ||
        (node && node->file != found->second.file))
        return -ENODEV;
    return std::exchange(found->second.opens, 0);
}

inline int FakeEvdevSystem::liveNode(int fd, Node*& node) {
    const auto found = m_descriptors.find(fd);
    if (found == m_descriptors.end())
        return -EBADF;
    if (found->second.node->gone)
        return -ENODEV;
    node = found->second.node.get();
    return 0;
}

inline int FakeEvdevSystem::GetBits(int fd, unsigned type, std::vector<std::uint8_t>& bits) {
    Node* live = nullptr;
    if (const int error = liveNode(fd, live); error != 0)
        return error;
    const Node& node = *live;
    std::vector<unsigned> codes; // EV_REL: none
    if (type == 0x00)            // the types: EV_KEY 1, EV_ABS 3
        codes = node.keys.empty() ? std::vector<unsigned>{0x03} : std::vector<unsigned>{1, 3};
    else if (type == 0x01)
        codes = node.keys;
    else if (type == 0x03)
        for (const auto& axis : node.axes)
            codes.push_back(axis.first);
    bits.assign(0x2ff / 8 + 1, 0); // as long as the kernel's longest, the keys'
    for (const unsigned code : codes)
        bits[code / 8] = static_cast<std::uint8_t>(bits[code / 8] | 1u << (code % 8));
    return static_cast<int>(bits.size());
}

inline void FakeEvdevSystem::SetUptime(double seconds) {
    char text[64];
    std::snprintf(text, sizeof(text), "%.2f %.2f", seconds, seconds);
    m_files["/proc/uptime"] = text;
}

inline int FakeEvdevSystem::OpensOf(const std::string& event) const {
    const std::string path = "/dev/input/" + event;
    return static_cast<int>(std::count_if(
        m_opens.begin(), m_opens.end(), [&](const OpenRecord& open) { return open.path == path; }));
}

inline int FakeEvdevSystem::Open(const std::string& path, bool readWrite) {
    m_opens.push_back({path, readWrite});
    const auto found = m_nodes.find(path);
    if (found == m_nodes.end())
        return -ENOENT;
    const Node& node = *found->second;
    if (!node.readable || (readWrite && !node.writable))
        return -EACCES;
    const int fd = m_nextFd++;
    m_descriptors[fd] = {found->second, readWrite};
    noteOpen(path);
    if (m_afterOpen) {
        auto action = std::move(m_afterOpen);
        m_afterOpen = nullptr;
        action();
    }
    return fd;
}

inline void FakeEvdevSystem::Close(int fd) {
    if (m_descriptors.erase(fd) == 0 && m_watches.erase(fd) == 0)
        ++m_badCloses;
}

inline int FakeEvdevSystem::GetAbs(int fd, unsigned axis, AbsInfo& info) {
    Node* live = nullptr;
    if (const int error = liveNode(fd, live); error != 0)
        return error;
    const Node& node = *live;
    const auto value = node.axes.find(axis);
    if (value == node.axes.end())
        return -EINVAL;
    info = value->second;
    return 0;
}

inline int FakeEvdevSystem::SetAbs(int fd, unsigned axis, const AbsInfo& info) {
    Node* live = nullptr;
    if (const int error = liveNode(fd, live); error != 0)
        return error;
    Node& node = *live;
    if (node.setAbsError != 0)
        return node.setAbsError;
    const auto value = node.axes.find(axis);
    if (value == node.axes.end())
        return -EINVAL;
    value->second = info;
    return 0;
}

inline std::optional<DeviceNumber> FakeEvdevSystem::NodeDevice(int fd) {
    const auto found = m_descriptors.find(fd);
    if (found == m_descriptors.end())
        return std::nullopt;
    return found->second.node->device;
}

inline bool FakeEvdevSystem::MayAccess(const std::string& path, bool write) {
    const auto found = m_nodes.find(path);
    return found != m_nodes.end() && found->second->readable && (!write || found->second->writable);
}

inline std::vector<std::string> FakeEvdevSystem::ListDirectory(const std::string& path) {
    if (path == "/sys/class/input")
        ++m_scans;
    if (fake_evdev::StartsWith(path, "/proc/") && path.size() > 3 &&
        path.compare(path.size() - 3, 3, "/fd") == 0)
        ++m_descriptorReads[path.substr(0, path.size() - 3)];
    return names(path);
}

inline std::vector<std::string> FakeEvdevSystem::names(const std::string& path) const {
    const std::string directory = resolve(path);
    std::set<std::string> names;
    const std::string prefix = directory + "/";
    const auto collect = [&](const std::string& entry) {
        if (!fake_evdev::StartsWith(entry, prefix))
            return;
        const std::string rest = entry.substr(prefix.size());
        names.insert(rest.substr(0, rest.find('/')));
    };
    for (const auto& file : m_files)
        collect(file.first);
    for (const auto& link : m_links)
        collect(link.first);
    return {names.begin(), names.end()};
}

inline std::optional<std::string> FakeEvdevSystem::ReadTextFile(const std::string& path) {
    const auto found = m_files.find(resolve(path));
    if (found == m_files.end())
        return std::nullopt;
    return found->second;
}

inline std::optional<std::string> FakeEvdevSystem::ResolvePath(const std::string& path) {
    const std::string resolved = resolve(path);
    if (m_files.count(resolved) == 0 && !isDirectory(resolved) && m_nodes.count(resolved) == 0)
        return std::nullopt;
    return resolved;
}

inline bool FakeEvdevSystem::Exists(const std::string& path) {
    return ResolvePath(path).has_value() || m_nodes.count(path) != 0;
}

inline std::string FakeEvdevSystem::resolve(const std::string& path) const {
    // Component by component, each prefix that is a link is replaced by its target.
    std::string resolved;
    std::size_t start = 1;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        resolved += "/" + path.substr(start, end - start);
        const auto link = m_links.find(resolved);
        if (link != m_links.end())
            resolved = link->second;
        start = end + 1;
    }
    return resolved;
}

inline bool FakeEvdevSystem::isDirectory(const std::string& path) const {
    const std::string prefix = path + "/";
    const auto under = [&](const auto& entries) {
        const auto next = entries.lower_bound(prefix);
        return next != entries.end() && fake_evdev::StartsWith(next->first, prefix);
    };
    return under(m_files) || under(m_links);
}

inline void FakeEvdevSystem::removeUnder(const std::string& prefix) {
    const auto erase = [&](auto& entries) {
        for (auto entry = entries.begin(); entry != entries.end();)
            entry = fake_evdev::StartsWith(entry->first, prefix + "/") ? entries.erase(entry)
                                                                       : std::next(entry);
    };
    erase(m_files);
    erase(m_links);
}
