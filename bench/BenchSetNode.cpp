/*
 * Puts a scripted set in front of the real system: Open notes the descriptors it gets for one
 * path, and the calls that take a descriptor look it up to choose between a made-up answer and the
 * real one. Path calls go through unchanged, except that ResolvePath answers for two sysfs entries
 * worked out in the constructor. The descriptor set is shared by these calls and guarded by a
 * mutex.
 */
#include "bench/BenchSetNode.h"

#include "bench/BenchProgram.h"

#include <mutex>
#include <set>
#include <utility>

namespace bench {

const char* const kSetSysPath = "/sys/devices/virtual/input/input90/event90";

namespace {

// Agrees with the event90 in kSetSysPath: evdev minors for these nodes start at 64, so 90 gives
// 154 and m_deviceEntry becomes /sys/dev/char/13:154.
constexpr DeviceNumber kSetDevice{13, 64 + 90};
constexpr unsigned kFirstAxis = 0x03; // ABS_RX; then Ry and Rz

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

class SetNodeKernel : public EvdevSystem {
public:
    explicit SetNodeKernel(std::string node)
        : m_real(LinuxEvdevSystem()), m_node(std::move(node)),
          m_classEntry("/sys/class/input/" + BaseName(m_node)),
          m_deviceEntry("/sys/dev/char/" + std::to_string(kSetDevice.major) + ":" +
                        std::to_string(kSetDevice.minor)) {}

    int Open(const std::string& path, bool readWrite) override {
        const int fd = m_real->Open(path, readWrite);
        // The node is opened for real first, so the set's descriptor is a true one, and a failed
        // open is passed back unrecorded.
        if (fd >= 0 && path == m_node) {
            std::lock_guard<std::mutex> guard(m_lock);
            m_setDescriptors.insert(fd);
        }
        return fd;
    }
    void Close(int fd) override {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            // Forgotten before the real close: once closed, the number may go to another file at
            // once, which would then be answered as the set.
            m_setDescriptors.erase(fd);
        }
        m_real->Close(fd);
    }
    int GetAbs(int fd, unsigned axis, AbsInfo& info) override {
        if (!isSets(fd))
            return m_real->GetAbs(fd, axis, info);
        if (axis < kFirstAxis || axis >= kFirstAxis + 3)
            return -EINVAL;
        // Axis 3 reads positions[0], 4 reads positions[1] and 5 reads positions[2].
        const Positions positions = MovingPositions(Clock::now());
        info = AbsInfo{positions[axis - kFirstAxis], 0, 65535, 0, 0, 0};
        return 0;
    }
    int SetAbs(int fd, unsigned axis, const AbsInfo& info) override {
        // Reported as done but not kept, so GetAbs goes on giving the range 0 to 65535.
        return isSets(fd) ? 0 : m_real->SetAbs(fd, axis, info);
    }
    std::optional<DeviceNumber> NodeDevice(int fd) override {
        return isSets(fd) ? std::optional<DeviceNumber>(kSetDevice) : m_real->NodeDevice(fd);
    }
    bool MayAccess(const std::string& path, bool write) override {
        return m_real->MayAccess(path, write);
    }
    std::vector<std::string> ListDirectory(const std::string& path) override {
        return m_real->ListDirectory(path);
    }
    std::optional<std::string> ReadTextFile(const std::string& path) override {
        return m_real->ReadTextFile(path);
    }
    std::optional<std::string> ResolvePath(const std::string& path) override {
        if (path == m_classEntry || path == m_deviceEntry)
            return std::string(kSetSysPath);
        return m_real->ResolvePath(path);
    }
    bool Exists(const std::string& path) override { return m_real->Exists(path); }
    std::chrono::steady_clock::time_point Now() override { return m_real->Now(); }
    std::optional<FileStatus> Status(const std::string& path) override {
        return m_real->Status(path);
    }
    std::optional<unsigned> UserId() override { return m_real->UserId(); }
    std::optional<std::string> ReadLink(const std::string& path) override {
        return m_real->ReadLink(path);
    }
    int WatchOpens(const std::string& path) override { return m_real->WatchOpens(path); }
    int TakeOpens(int watch) override { return m_real->TakeOpens(watch); }

private:
    bool isSets(int fd) {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_setDescriptors.count(fd) != 0;
    }

    const std::shared_ptr<EvdevSystem> m_real;
    // Declared ahead of m_classEntry, whose initialiser reads it; members are built in this order.
    const std::string m_node;
    const std::string m_classEntry;
    const std::string m_deviceEntry;
    std::mutex m_lock;
    std::set<int> m_setDescriptors;
};

} // namespace

std::shared_ptr<EvdevSystem> SetNodeSystem(const std::string& node) {
    return std::make_shared<SetNodeKernel>(node);
}

} // namespace bench
