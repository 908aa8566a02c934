// The real system calls, counted where the test looks at how often they happen, and a clock
// the test may hold still.
#pragma once

#include "device/dinput/linux/EvdevSystem.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Passes the system calls on to the wrapped EvdevSystem and keeps two counters on the way: one for
// opened nodes, one for listings of /sys/class/input. The class never resets them, so a test takes
// the difference around the stretch it looks at. While heldAt has a value, Now answers that
// instead of the real time, so code that measures time through this object sees none pass.
class CountingSystem : public EvdevSystem {
public:
    explicit CountingSystem(std::shared_ptr<EvdevSystem> real) : m_real(std::move(real)) {}

    int scans = 0;
    int opens = 0;
    std::optional<std::chrono::steady_clock::time_point> heldAt;

    int Open(const std::string& path, bool readWrite) override {
        // Counted before the call, so an open that fails counts too.
        ++opens;
        return m_real->Open(path, readWrite);
    }
    void Close(int fd) override { m_real->Close(fd); }
    int GetAbs(int fd, unsigned axis, AbsInfo& info) override {
        return m_real->GetAbs(fd, axis, info);
    }
    int SetAbs(int fd, unsigned axis, const AbsInfo& info) override {
        return m_real->SetAbs(fd, axis, info);
    }
    std::optional<DeviceNumber> NodeDevice(int fd) override { return m_real->NodeDevice(fd); }
    bool MayAccess(const std::string& path, bool write) override {
        return m_real->MayAccess(path, write);
    }
    std::vector<std::string> ListDirectory(const std::string& path) override {
        // Only this exact path counts as a scan; other directories are listed uncounted.
        if (path == "/sys/class/input")
            ++scans;
        return m_real->ListDirectory(path);
    }
    std::optional<std::string> ReadTextFile(const std::string& path) override {
        return m_real->ReadTextFile(path);
    }
    std::optional<std::string> ResolvePath(const std::string& path) override {
        return m_real->ResolvePath(path);
    }
    bool Exists(const std::string& path) override { return m_real->Exists(path); }
    std::chrono::steady_clock::time_point Now() override {
        return heldAt ? *heldAt : m_real->Now();
    }

private:
    std::shared_ptr<EvdevSystem> m_real;
};
