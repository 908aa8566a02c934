// The system calls through which the kernel's input devices are reached: opening event nodes,
// reading and writing an axis's limits, reading sysfs, the clock. The program uses the real
// calls (LinuxEvdevSystem); tests put a model of the kernel behind the same interface.
#pragma once

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// One absolute axis as the kernel keeps it (struct input_absinfo).
struct AbsInfo {
    std::int32_t value;
    std::int32_t minimum;
    std::int32_t maximum;
    std::int32_t fuzz;
    std::int32_t flat;
    std::int32_t resolution;
};

// A character device's number, as sysfs prints it ("13:69").
struct DeviceNumber {
    unsigned major;
    unsigned minor;

    bool operator==(const DeviceNumber& other) const {
        return major == other.major && minor == other.minor;
    }
    bool operator!=(const DeviceNumber& other) const { return !(*this == other); }
};

// What stat() tells of a file: its owner, which file it is (a file made again has another
// inode or another change time) and its size. A process's /proc/<pid>/fd is made anew for every
// process, and from Linux 6.2 on its size is the number of descriptors the process holds (0
// before).
struct FileStatus {
    unsigned owner = 0;
    std::uint64_t inode = 0;
    std::int64_t changedNs = 0;
    std::int64_t size = 0;

    bool SameFile(const FileStatus& other) const {
        return inode == other.inode && changedNs == other.changedNs;
    }
};

class EvdevSystem {
public:
    virtual ~EvdevSystem() = default;

    // Opens an event node, non-blocking and closed on exec: a descriptor, or -errno.
    virtual int Open(const std::string& path, bool readWrite) = 0;
    virtual void Close(int fd) = 0;
    // EVIOCGABS and EVIOCSABS: 0, or -errno.
    virtual int GetAbs(int fd, unsigned axis, AbsInfo& info) = 0;
    virtual int SetAbs(int fd, unsigned axis, const AbsInfo& info) = 0;
    // The device number behind an open node, or nothing.
    virtual std::optional<DeviceNumber> NodeDevice(int fd) = 0;
    // Whether the calling user may open the node for reading, and for writing.
    virtual bool MayAccess(const std::string& path, bool write) = 0;

    // Names in a directory, without "." and ".."; empty when it cannot be read.
    virtual std::vector<std::string> ListDirectory(const std::string& path) = 0;
    // A short text file (sysfs attributes), without its trailing newline.
    virtual std::optional<std::string> ReadTextFile(const std::string& path) = 0;
    // The path with every symbolic link resolved; nothing when it does not exist.
    virtual std::optional<std::string> ResolvePath(const std::string& path) = 0;
    virtual bool Exists(const std::string& path) = 0;

    virtual std::chrono::steady_clock::time_point Now() = 0;

    // What the program's readers of /proc use; a model that does not answer them leaves the
    // readers to read every process each time, as they did before they could tell what changed.
    // stat() of the path, following links; nothing when it cannot be read.
    virtual std::optional<FileStatus> Status(const std::string& /*path*/) { return std::nullopt; }
    // The user the kernel checks this process's access as (the effective user); nothing when it
    // is not known.
    virtual std::optional<unsigned> UserId() { return std::nullopt; }
    // A link's own target (a descriptor in /proc/<pid>/fd names the file it leads to).
    virtual std::optional<std::string> ReadLink(const std::string& path) {
        return ResolvePath(path);
    }
    // Starts noting every open of the file, by any process (inotify's IN_OPEN): a descriptor to
    // close with Close, or -errno.
    virtual int WatchOpens(const std::string& /*path*/) { return -ENOSYS; }
    // How many opens the watch noted since it was last asked (0 for none), or -errno once it no
    // longer watches (the file went).
    virtual int TakeOpens(int /*watch*/) { return -ENOSYS; }
    // EVIOCGBIT: the bitmap of the event types the device reports (`type` 0), or of its codes of
    // one type (EV_KEY, EV_ABS, EV_REL); bit n is bit n % 8 of byte n / 8. The bytes the kernel
    // filled, or -errno.
    virtual int GetBits(int /*fd*/, unsigned /*type*/, std::vector<std::uint8_t>& /*bits*/) {
        return -ENOSYS;
    }
};

// The real system calls.
std::shared_ptr<EvdevSystem> LinuxEvdevSystem();

// An open event node; closes it when it goes.
class EvdevFile {
public:
    EvdevFile() = default;
    EvdevFile(std::shared_ptr<EvdevSystem> system, int fd)
        : m_system(std::move(system)), m_fd(fd) {}
    EvdevFile(const EvdevFile&) = delete;
    EvdevFile& operator=(const EvdevFile&) = delete;
    EvdevFile(EvdevFile&& other) noexcept
        : m_system(std::move(other.m_system)), m_fd(std::exchange(other.m_fd, -1)) {}
    EvdevFile& operator=(EvdevFile&& other) noexcept {
        if (this != &other) {
            Reset();
            m_system = std::move(other.m_system);
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }
    ~EvdevFile() { Reset(); }

    bool IsOpen() const { return m_fd >= 0; }
    int Get() const { return m_fd; }
    void Reset() {
        if (m_fd >= 0 && m_system)
            m_system->Close(m_fd);
        m_fd = -1;
    }

private:
    std::shared_ptr<EvdevSystem> m_system;
    int m_fd = -1;
};
