/*
 * Carries out the EvdevSystem interface with Linux system calls. Failures come back as values: a
 * negative errno from Open, GetAbs and SetAbs, and an empty optional, an empty list or false from
 * the other queries. Axis data is converted between AbsInfo and the kernel's own struct on the way
 * in and out. The class has no fields, so a descriptor belongs to whoever opened it.
 */
#include "device/dinput/linux/EvdevSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

// The ioctl request numbers of one axis; the kernel's macros build them from the axis code.
unsigned long getAbsRequest(unsigned axis) {
    return static_cast<unsigned long>(EVIOCGABS(axis));
}
unsigned long setAbsRequest(unsigned axis) {
    return static_cast<unsigned long>(EVIOCSABS(axis));
}

// Copied field by field, so AbsInfo does not have to share the kernel's memory layout.
input_absinfo toKernel(const AbsInfo& info) {
    input_absinfo kernel{};
    kernel.value = info.value;
    kernel.minimum = info.minimum;
    kernel.maximum = info.maximum;
    kernel.fuzz = info.fuzz;
    kernel.flat = info.flat;
    kernel.resolution = info.resolution;
    return kernel;
}

AbsInfo fromKernel(const input_absinfo& kernel) {
    // The values fill AbsInfo by position, so they must follow the order in which its fields are
    // declared.
    return {kernel.value, kernel.minimum, kernel.maximum,
            kernel.fuzz,  kernel.flat,    kernel.resolution};
}

class RealEvdevSystem : public EvdevSystem {
public:
    int Open(const std::string& path, bool readWrite) override {
        const int fd =
            ::open(path.c_str(), (readWrite ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC);
        // errno is read right after the call, before another call can change it. A missing node
        // gives -ENOENT, which is -2.
        return fd >= 0 ? fd : -errno;
    }

    void Close(int fd) override { ::close(fd); }

    int GetAbs(int fd, unsigned axis, AbsInfo& info) override {
        input_absinfo kernel{};
        if (::ioctl(fd, getAbsRequest(axis), &kernel) < 0)
            return -errno;
        // Written only on success, so after a failure the caller's info is as it was.
        info = fromKernel(kernel);
        return 0;
    }

    int SetAbs(int fd, unsigned axis, const AbsInfo& info) override {
        // All six fields are sent, the current value included. To change only some of them, start
        // from what GetAbs returned.
        const input_absinfo kernel = toKernel(info);
        return ::ioctl(fd, setAbsRequest(axis), &kernel) < 0 ? -errno : 0;
    }

    std::optional<DeviceNumber> NodeDevice(int fd) override {
        struct stat status {};
        // st_rdev, the number of the device itself, has a meaning only for device nodes, so other
        // file types are turned away first.
        if (::fstat(fd, &status) != 0 || !S_ISCHR(status.st_mode))
            return std::nullopt;
        return DeviceNumber{major(status.st_rdev), minor(status.st_rdev)};
    }

    bool MayAccess(const std::string& path, bool write) override {
        // The effective ids decide what open() allows.
        return ::faccessat(AT_FDCWD, path.c_str(), write ? W_OK : R_OK, AT_EACCESS) == 0;
    }

    std::vector<std::string> ListDirectory(const std::string& path) override {
        std::vector<std::string> names;
        DIR* directory = ::opendir(path.c_str());
        if (directory == nullptr)
            return names;
        while (const dirent* entry = ::readdir(directory)) {
            // Copied at once, because the next readdir may overwrite the entry.
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        ::closedir(directory);
        return names;
    }

    std::optional<std::string> ReadTextFile(const std::string& path) override {
        std::ifstream file(path);
        if (!file)
            return std::nullopt;
        std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (file.bad())
            return std::nullopt;
        // Takes off every trailing newline and NUL, while those inside the text stay: "13:69\n"
        // becomes "13:69".
        while (!text.empty() && (text.back() == '\n' || text.back() == '\0'))
            text.pop_back();
        return text;
    }

    std::optional<std::string> ResolvePath(const std::string& path) override {
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved) == nullptr)
            return std::nullopt;
        return std::string(resolved);
    }

    bool Exists(const std::string& path) override {
        struct stat status {};
        // stat follows symbolic links, so a link whose target is gone counts as not existing.
        return ::stat(path.c_str(), &status) == 0;
    }

    std::chrono::steady_clock::time_point Now() override {
        // The steady clock does not jump when the system time is set, so intervals measured with
        // it hold.
        return std::chrono::steady_clock::now();
    }
};

} // namespace

std::shared_ptr<EvdevSystem> LinuxEvdevSystem() {
    return std::make_shared<RealEvdevSystem>();
}
