/*
 * Simulates sysfs, /dev/input and udev's files in string-keyed maps, so that calls made through
 * the system interface are answered without real hardware. Plug writes the file and link entries
 * of a controller and a shared Node; Open hands out descriptors that share that Node, and GetAbs
 * and SetAbs work on its axes. Unplug drops the entries and marks the Node gone, which descriptors
 * still open then notice. Path queries go through resolve, and a directory exists only as the
 * prefix of some stored file or link.
 */
#include "FakeEvdevSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace {

// Pads to four lowercase digits: 0x1DD2 gives "1dd2" and 1 gives "0001".
std::string hex4(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof(text), "%04x", value);
    return text;
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

// Bits 3, 4 and 5 give 0x38, so "38"; bit 64 alone gives "1 0", as the lower word must still be
// printed to hold its place. Duplicate bits are harmless because they are ORed in.
std::string SysfsBitmap(const std::vector<unsigned>& bits) {
    // Starting with one zero word makes an empty list print as "0" rather than as an empty string.
    std::vector<std::uint64_t> words(1, 0);
    for (const unsigned bit : bits) {
        if (words.size() <= bit / 64)
            words.resize(bit / 64 + 1, 0);
        words[bit / 64] |= std::uint64_t{1} << (bit % 64);
    }
    // The most significant word first, without leading zero words; inner words in full.
    while (words.size() > 1 && words.back() == 0)
        words.pop_back();
    std::string text;
    for (auto word = words.rbegin(); word != words.rend(); ++word) {
        char part[20];
        std::snprintf(part, sizeof(part), "%llx", static_cast<unsigned long long>(*word));
        text += (text.empty() ? "" : " ") + std::string(part);
    }
    return text;
}

void FakeEvdevSystem::Plug(const FakeController& controller) {
    // Never handed out twice, so a controller plugged in again gets new sysfs paths even under the
    // same event name.
    const int input = m_nextInput++;
    // For the first plug of 1dd2:22d0 this is "0003:1dd2:22d0.0001".
    const std::string hid = "0003:" + hex4(controller.vendor) + ":" + hex4(controller.product) +
                            "." + hex4(static_cast<unsigned>(input + 1));
    std::string device;
    if (controller.usbProduct) {
        const std::string usb =
            "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-" + std::to_string(input + 1);
        m_files[usb + "/idVendor"] = hex4(controller.vendor);
        m_files[usb + "/product"] = *controller.usbProduct;
        device = usb + "/1-" + std::to_string(input + 1) + ":1.0/" + hid;
    } else {
        device = "/sys/devices/virtual/misc/uhid/" + hid;
    }
    const std::string inputDir = device + "/input/input" + std::to_string(input);
    m_files[inputDir + "/name"] = controller.name;
    m_files[inputDir + "/uniq"] = controller.serial;
    m_files[inputDir + "/phys"] = controller.phys;
    m_files[inputDir + "/id/vendor"] = hex4(controller.vendor);
    m_files[inputDir + "/id/product"] = hex4(controller.product);
    m_files[inputDir + "/capabilities/abs"] = SysfsBitmap(controller.abs);
    m_files[inputDir + "/capabilities/key"] = SysfsBitmap(controller.keys);
    m_files[inputDir + "/properties"] = SysfsBitmap(controller.properties);
    const std::string eventDir = inputDir + "/" + controller.event;
    m_files[eventDir + "/dev"] =
        std::to_string(kInputMajor) + ":" + std::to_string(controller.minor);
    // Together with the class link below, this lets /sys/class/input/event5/device/name resolve to
    // the name file in inputDir.
    m_links[eventDir + "/device"] = inputDir;
    m_links["/sys/class/input/" + controller.event] = eventDir;
    // Unplug needs this directory to find everything it has to remove.
    m_plugged[controller.event] = device;

    auto node = std::make_shared<Node>();
    node->device = {kInputMajor, controller.minor};
    for (const unsigned axis : controller.abs)
        node->axes[axis] = AbsInfo{0, 0, 65535, 255, 4095, 0};
    m_nodes["/dev/input/" + controller.event] = node;
}

// An event that is not plugged in is ignored, so a second call does no harm.
void FakeEvdevSystem::Unplug(const std::string& event) {
    const auto plugged = m_plugged.find(event);
    if (plugged == m_plugged.end())
        return;
    removeUnder(plugged->second);
    // This link lies outside the device directory, so removeUnder did not reach it.
    m_links.erase("/sys/class/input/" + event);
    m_plugged.erase(plugged);
    const auto node = m_nodes.find("/dev/input/" + event);
    if (node != m_nodes.end()) {
        // Open descriptors share the Node and keep it alive after it leaves m_nodes; this flag is
        // how they learn of the unplug.
        node->second->gone = true;
        // The key is built from the Node's device number, so this has to come before the node is
        // erased.
        m_files.erase("/run/udev/data/c" + std::to_string(node->second->device.major) + ":" +
                      std::to_string(node->second->device.minor));
        m_nodes.erase(node);
    }
}

// Throws std::out_of_range for an event without a node. The reference outlives Unplug only while a
// descriptor still holds the Node.
FakeEvdevSystem::Node& FakeEvdevSystem::NodeOf(const std::string& event) {
    return *m_nodes.at("/dev/input/" + event);
}

void FakeEvdevSystem::SetUdevRunning(bool running) {
    if (running)
        m_files["/run/udev/control"] = "";
    else
        m_files.erase("/run/udev/control");
}

void FakeEvdevSystem::UdevDone(const std::string& event) {
    const DeviceNumber device = NodeOf(event).device;
    m_files["/run/udev/data/c" + std::to_string(device.major) + ":" +
            std::to_string(device.minor)] = "E:ID_INPUT_JOYSTICK=1";
}

int FakeEvdevSystem::OpensOf(const std::string& event) const {
    const std::string path = "/dev/input/" + event;
    return static_cast<int>(std::count_if(
        m_opens.begin(), m_opens.end(), [&](const OpenRecord& open) { return open.path == path; }));
}

int FakeEvdevSystem::Open(const std::string& path, bool readWrite) {
    // Recorded before the checks, so OpensOf counts refused attempts too.
    m_opens.push_back({path, readWrite});
    const auto found = m_nodes.find(path);
    if (found == m_nodes.end())
        return -ENOENT;
    const Node& node = *found->second;
    if (!node.readable || (readWrite && !node.writable))
        return -EACCES;
    const int fd = m_nextFd++;
    m_descriptors[fd] = {found->second, readWrite};
    if (m_afterOpen) {
        // The action is taken out and the member cleared before it runs, so an Open inside it
        // cannot trigger it again and it may set a new one. The descriptor is already registered:
        // if the action unplugs the device, the caller still gets an fd, whose GetAbs answers
        // -ENODEV.
        auto action = std::move(m_afterOpen);
        m_afterOpen = nullptr;
        action();
    }
    return fd;
}

void FakeEvdevSystem::Close(int fd) {
    // Closing an unknown or already closed fd is counted; closing one whose device is gone is a
    // normal close.
    if (m_descriptors.erase(fd) == 0)
        ++m_badCloses;
}

// On failure info is left untouched.
int FakeEvdevSystem::GetAbs(int fd, unsigned axis, AbsInfo& info) {
    const auto found = m_descriptors.find(fd);
    if (found == m_descriptors.end())
        return -EBADF;
    const Node& node = *found->second.node;
    if (node.gone)
        return -ENODEV;
    const auto value = node.axes.find(axis);
    if (value == node.axes.end())
        return -EINVAL;
    info = value->second;
    return 0;
}

int FakeEvdevSystem::SetAbs(int fd, unsigned axis, const AbsInfo& info) {
    const auto found = m_descriptors.find(fd);
    if (found == m_descriptors.end())
        return -EBADF;
    Node& node = *found->second.node;
    if (node.gone)
        return -ENODEV;
    // The injected error comes before the axis lookup and leaves the stored values unchanged.
    if (node.setAbsError != 0)
        return node.setAbsError;
    const auto value = node.axes.find(axis);
    if (value == node.axes.end())
        return -EINVAL;
    // Written to the shared Node, so every descriptor on it reads the new values.
    value->second = info;
    return 0;
}

// Does not look at gone: the number stays available on an open descriptor after the unplug.
std::optional<DeviceNumber> FakeEvdevSystem::NodeDevice(int fd) {
    const auto found = m_descriptors.find(fd);
    if (found == m_descriptors.end())
        return std::nullopt;
    return found->second.node->device;
}

bool FakeEvdevSystem::MayAccess(const std::string& path, bool write) {
    const auto found = m_nodes.find(path);
    return found != m_nodes.end() && found->second->readable && (!write || found->second->writable);
}

std::vector<std::string> FakeEvdevSystem::ListDirectory(const std::string& path) {
    const std::string directory = resolve(path);
    if (path == "/sys/class/input")
        ++m_scans;
    // Many entries can lie below one child, such as id/vendor and id/product; the set reduces them
    // to a single "id" and sorts the names.
    std::set<std::string> names;
    // The closing slash keeps "input1" from matching entries of "input10".
    const std::string prefix = directory + "/";
    const auto collect = [&](const std::string& entry) {
        if (!startsWith(entry, prefix))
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

// An empty file gives an empty string; a missing path or a directory gives nullopt.
std::optional<std::string> FakeEvdevSystem::ReadTextFile(const std::string& path) {
    const auto found = m_files.find(resolve(path));
    if (found == m_files.end())
        return std::nullopt;
    return found->second;
}

std::optional<std::string> FakeEvdevSystem::ResolvePath(const std::string& path) {
    const std::string resolved = resolve(path);
    if (m_files.count(resolved) == 0 && !isDirectory(resolved))
        return std::nullopt;
    return resolved;
}

bool FakeEvdevSystem::Exists(const std::string& path) {
    // Event nodes are kept in m_nodes, which ResolvePath does not consult.
    return ResolvePath(path).has_value() || m_nodes.count(path) != 0;
}

std::string FakeEvdevSystem::resolve(const std::string& path) const {
    // Component by component, each prefix that is a link is replaced by its target.
    std::string resolved;
    // Skips the leading slash, so paths must be absolute.
    std::size_t start = 1;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        resolved += "/" + path.substr(start, end - start);
        // A target is taken as it stands and not resolved again, so links have to store real
        // paths.
        const auto link = m_links.find(resolved);
        if (link != m_links.end())
            resolved = link->second;
        start = end + 1;
    }
    return resolved;
}

bool FakeEvdevSystem::isDirectory(const std::string& path) const {
    const std::string prefix = path + "/";
    const auto under = [&](const auto& entries) {
        // Keys are sorted, so if any key starts with the prefix, the first one not less than it
        // does.
        const auto next = entries.lower_bound(prefix);
        return next != entries.end() && startsWith(next->first, prefix);
    };
    return under(m_files) || under(m_links);
}

// Removes what lies below the prefix; an entry equal to the prefix itself stays.
void FakeEvdevSystem::removeUnder(const std::string& prefix) {
    const auto erase = [&](auto& entries) {
        for (auto entry = entries.begin(); entry != entries.end();)
            entry =
                startsWith(entry->first, prefix + "/") ? entries.erase(entry) : std::next(entry);
    };
    erase(m_files);
    erase(m_links);
}
