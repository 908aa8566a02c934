// The system calls through which the kernel's input devices are reached: opening event nodes,
// reading and writing an axis's limits, reading sysfs, the clock. The program uses the real
// calls (LinuxEvdevSystem); tests put a model of the kernel behind the same interface.
#pragma once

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
