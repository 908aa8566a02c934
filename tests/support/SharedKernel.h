// The model of the kernel shared by threads: a Games tab's watch (on its own thread) and the
// test. Every call takes the lock, and so does every change the test makes.
#pragma once

#include "unit/FakeEvdevSystem.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

// Each override forwards to the same call of m_fake under m_lock, so the watch's thread and the
// test never touch the model at once. The lock covers one call: between two calls the other thread
// may change the model.
class SharedKernel : public EvdevSystem {
    // Runs `call` with the lock held until its result is made. The lambdas passed here return by
    // value, so the caller keeps a copy of its own that later changes to the model can't reach.
    template <typename Call> auto locked(Call call) -> decltype(call()) {
        std::lock_guard<std::mutex> guard(m_lock);
        return call();
    }

public:
    // Several changes made in one `change` appear to the other thread as a single step. `change`
    // must use the reference it is given and not call this object, because std::mutex isn't
    // recursive and the thread would wait for itself. The reference must not be kept after the
    // return, when the lock no longer guards it.
    void Change(const std::function<void(FakeEvdevSystem&)>& change) {
        std::lock_guard<std::mutex> guard(m_lock);
        change(m_fake);
    }

    int Open(const std::string& path, bool readWrite) override {
        return locked([&] { return m_fake.Open(path, readWrite); });
    }
    void Close(int fd) override {
        locked([&] {
            m_fake.Close(fd);
            return 0;
        });
    }
    int GetAbs(int fd, unsigned axis, AbsInfo& info) override {
        // `info` is filled inside the lock as well, so its fields belong to one state of the
        // model.
        return locked([&] { return m_fake.GetAbs(fd, axis, info); });
    }
    int SetAbs(int fd, unsigned axis, const AbsInfo& info) override {
        return locked([&] { return m_fake.SetAbs(fd, axis, info); });
    }
    std::optional<DeviceNumber> NodeDevice(int fd) override {
        return locked([&] { return m_fake.NodeDevice(fd); });
    }
    bool MayAccess(const std::string& path, bool write) override {
        return locked([&] { return m_fake.MayAccess(path, write); });
    }
    std::vector<std::string> ListDirectory(const std::string& path) override {
        return locked([&] { return m_fake.ListDirectory(path); });
    }
    std::optional<std::string> ReadTextFile(const std::string& path) override {
        return locked([&] { return m_fake.ReadTextFile(path); });
    }
    std::optional<std::string> ResolvePath(const std::string& path) override {
        return locked([&] { return m_fake.ResolvePath(path); });
    }
    bool Exists(const std::string& path) override {
        return locked([&] { return m_fake.Exists(path); });
    }
    // The time is the model's, not the real clock's, so it needs the lock like the rest of its
    // state.
    std::chrono::steady_clock::time_point Now() override {
        return locked([&] { return m_fake.Now(); });
    }
    std::optional<FileStatus> Status(const std::string& path) override {
        return locked([&] { return m_fake.Status(path); });
    }
    std::optional<unsigned> UserId() override {
        return locked([&] { return m_fake.UserId(); });
    }
    std::optional<std::string> ReadLink(const std::string& path) override {
        return locked([&] { return m_fake.ReadLink(path); });
    }
    int WatchOpens(const std::string& path) override {
        return locked([&] { return m_fake.WatchOpens(path); });
    }
    int TakeOpens(int watch) override {
        return locked([&] { return m_fake.TakeOpens(watch); });
    }
    int GetBits(int fd, unsigned type, std::vector<std::uint8_t>& bits) override {
        return locked([&] { return m_fake.GetBits(fd, type, bits); });
    }

private:
    std::mutex m_lock;
    FakeEvdevSystem m_fake;
};
