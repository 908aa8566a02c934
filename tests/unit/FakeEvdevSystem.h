// A model of the kernel's input devices for tests of the evdev device source: sysfs entries
// with their links, event nodes with their axes and permissions, udev's database, a clock that
// moves only when told. It behaves as measured on a real kernel: a new axis has the HID
// defaults (fuzz 255, flat 4095 over 0..65535), EVIOCSABS does not check the open mode, and
// once a device is unplugged every call on its descriptors fails with ENODEV.
#pragma once

#include "device/dinput/linux/EvdevSystem.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct FakeController {
    std::string event = "event5";
    unsigned minor = 69;
    std::uint16_t vendor = 0x1DD2;
    std::uint16_t product = 0x22D0;
    std::string name = "Brenvik PX7 Pedals";
    std::string serial;
    std::string phys;
    // Set: the controller sits on a USB device with this product string.
    std::optional<std::string> usbProduct;
    std::vector<unsigned> abs{0x03, 0x04, 0x05};
    std::vector<unsigned> keys;
    std::vector<unsigned> properties;
};

// A capability bitmap as sysfs prints it.
std::string SysfsBitmap(const std::vector<unsigned>& bits);

class FakeEvdevSystem : public EvdevSystem {
public:
    static constexpr unsigned kInputMajor = 13;

    struct Node {
        DeviceNumber device{};
        std::map<unsigned, AbsInfo> axes;
        bool readable = true;
        bool writable = true;
        bool gone = false;
        int setAbsError = 0; // -errno that EVIOCSABS answers, 0 to succeed
    };

    struct OpenRecord {
        std::string path;
        bool readWrite;
    };

    // Plugs a controller in: its sysfs entries, its node with the kernel's default axes.
    void Plug(const FakeController& controller);
    // Unplugs it: sysfs entries and node go, descriptors on it fail with ENODEV.
    void Unplug(const std::string& event);
    // The node plugged in as `event`; it must exist.
    Node& NodeOf(const std::string& event);

    void SetUdevRunning(bool running);
    // udev has finished with this node: its database entry exists.
    void UdevDone(const std::string& event);
    void Advance(std::chrono::milliseconds step) { m_now += step; }

    // Runs once, right after the next successful Open.
    void AfterNextOpen(std::function<void()> action) { m_afterOpen = std::move(action); }

    const std::vector<OpenRecord>& Opens() const { return m_opens; }
    int OpensOf(const std::string& event) const;
    int OpenDescriptors() const { return static_cast<int>(m_descriptors.size()); }
    // Listings of /sys/class/input: one per sysfs scan.
    int Scans() const { return m_scans; }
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

private:
    struct Descriptor {
        std::shared_ptr<Node> node;
        bool readWrite;
    };

    std::string resolve(const std::string& path) const;
    bool isDirectory(const std::string& path) const;
    void removeUnder(const std::string& prefix);

    std::map<std::string, std::string> m_files; // real path -> contents
    std::map<std::string, std::string> m_links; // link path -> absolute target
    std::map<std::string, std::shared_ptr<Node>> m_nodes;
    std::map<std::string, std::string> m_plugged; // event -> its sysfs device directory
    std::map<int, Descriptor> m_descriptors;
    std::vector<OpenRecord> m_opens;
    std::function<void()> m_afterOpen;
    int m_nextFd = 3;
    int m_nextInput = 0;
    int m_scans = 0;
    int m_badCloses = 0;
    std::chrono::steady_clock::time_point m_now{std::chrono::hours(1)};
};
