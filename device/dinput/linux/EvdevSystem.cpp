/*
 * Carries out the EvdevSystem interface with real Linux calls: ioctls on event nodes, directory
 * and text reads for sysfs and /proc, stat, and inotify for noticing opens. Calls that yield a
 * descriptor or a count return it as zero or more and a failure as -errno, while lookups answer
 * with an empty optional. The object keeps no state of its own, so descriptors belong to the
 * caller, who gives them back through Close.
 */
#include "device/dinput/linux/EvdevSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/input.h>
#include <sys/inotify.h>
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

// The values are matched by position, so their order must follow AbsInfo's declaration. All six
// have the same type, and the compiler would not notice a swap.
AbsInfo fromKernel(const input_absinfo& kernel) {
    return {kernel.value, kernel.minimum, kernel.maximum,
            kernel.fuzz,  kernel.flat,    kernel.resolution};
}

class RealEvdevSystem : public EvdevSystem {
public:
    int Open(const std::string& path, bool readWrite) override {
        const int fd =
            ::open(path.c_str(), (readWrite ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC);
        return fd >= 0 ? fd : -errno;
    }

    void Close(int fd) override { ::close(fd); }

    // On failure info keeps what it held, because the kernel writes to a local first.
    int GetAbs(int fd, unsigned axis, AbsInfo& info) override {
        input_absinfo kernel{};
        if (::ioctl(fd, getAbsRequest(axis), &kernel) < 0)
            return -errno;
        info = fromKernel(kernel);
        return 0;
    }

    // The kernel takes the whole record, the current value included, so a caller that wants to
    // change only the limits has to start from what GetAbs returned.
    int SetAbs(int fd, unsigned axis, const AbsInfo& info) override {
        const input_absinfo kernel = toKernel(info);
        return ::ioctl(fd, setAbsRequest(axis), &kernel) < 0 ? -errno : 0;
    }

    int GetBits(int fd, unsigned type, std::vector<std::uint8_t>& bits) override {
        // Large enough for the longest bitmap, the keys'.
        bits.assign(KEY_MAX / 8 + 1, 0);
        // On success the ioctl returns the number of bytes it copied, which depends on the type: 8
        // for EV_ABS, whose codes end at 63.
        const int filled =
            ::ioctl(fd, static_cast<unsigned long>(EVIOCGBIT(type, bits.size())), bits.data());
        if (filled < 0) {
            bits.clear();
            return -errno;
        }
        // Cutting the buffer to the filled part means that a reader must check the size before
        // testing a bit; codes past the end are not reported.
        bits.resize(static_cast<std::size_t>(filled));
        return filled;
    }

    std::optional<DeviceNumber> NodeDevice(int fd) override {
        struct stat status {};
        // A regular file or a directory opened by the same path has no device number to compare,
        // so it gets no answer.
        if (::fstat(fd, &status) != 0 || !S_ISCHR(status.st_mode))
            return std::nullopt;
        // st_rdev is the device the node stands for; st_dev would be the filesystem that holds the
        // node.
        return DeviceNumber{major(status.st_rdev), minor(status.st_rdev)};
    }

    bool MayAccess(const std::string& path, bool write) override {
        // The effective ids decide what open() allows.
        return ::faccessat(AT_FDCWD, path.c_str(), write ? W_OK : R_OK, AT_EACCESS) == 0;
    }

    std::vector<std::string> ListDirectory(const std::string& path) override {
        std::vector<std::string> names;
        DIR* directory = ::opendir(path.c_str());
        // The caller can't tell an unreadable or absent directory from an empty one.
        if (directory == nullptr)
            return names;
        while (const dirent* entry = ::readdir(directory)) {
            // The name is copied because the next readdir may overwrite the entry.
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
        // Strips every newline and NUL at the end, not just one, so "13:69\n" becomes "13:69".
        // Those inside the text stay.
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
        // stat follows links, so a link whose target is gone counts as not existing.
        return ::stat(path.c_str(), &status) == 0;
    }

    std::chrono::steady_clock::time_point Now() override {
        return std::chrono::steady_clock::now();
    }

    std::optional<FileStatus> Status(const std::string& path) override {
        struct stat status {};
        if (::stat(path.c_str(), &status) != 0)
            return std::nullopt;
        FileStatus answer;
        answer.owner = status.st_uid;
        answer.inode = status.st_ino;
        // Widened to 64 bits before multiplying, so that the product can't overflow a narrower
        // time type. 5 s and 20 ns give 5000000020.
        answer.changedNs =
            static_cast<std::int64_t>(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec;
        answer.size = status.st_size;
        return answer;
    }

    std::optional<unsigned> UserId() override { return ::geteuid(); }

    std::optional<std::string> ReadLink(const std::string& path) override {
        char target[PATH_MAX];
        const ssize_t length = ::readlink(path.c_str(), target, sizeof(target));
        // readlink adds no terminator and cuts a long target silently. A completely filled buffer
        // may therefore be a cut one and is refused, and the string is built from the length.
        if (length < 0 || static_cast<std::size_t>(length) >= sizeof(target))
            return std::nullopt;
        return std::string(target, static_cast<std::size_t>(length));
    }

    int WatchOpens(const std::string& path) override {
        const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd < 0)
            return -errno;
        if (::inotify_add_watch(fd, path.c_str(), IN_OPEN) < 0) {
            // Saved first, since close may change errno.
            const int error = errno;
            ::close(fd);
            return -error;
        }
        return fd;
    }

    // Reads until the queue is empty and adds up the opens of all the batches, so the next call
    // starts from zero. The watch must be non-blocking, as WatchOpens makes it, or the last read
    // would wait for another open.
    int TakeOpens(int watch) override {
        int opens = 0;
        // Events are read in place through a cast pointer, so the buffer needs their alignment.
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(watch, buffer, sizeof(buffer));
            // An empty queue is the normal way out and returns the count; another error gives up
            // the count and is returned instead.
            if (got < 0)
                return errno == EAGAIN || errno == EWOULDBLOCK ? opens : -errno;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // The file went (or its watch overflowed): nothing is watched any more.
                if ((event->mask & (IN_IGNORED | IN_Q_OVERFLOW)) != 0)
                    return -ENODEV;
                if ((event->mask & IN_OPEN) != 0)
                    ++opens;
                // Events vary in length: the fixed part is followed by len bytes of name, so an
                // event without a name moves on by 16 bytes.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }
};

} // namespace

std::shared_ptr<EvdevSystem> LinuxEvdevSystem() {
    return std::make_shared<RealEvdevSystem>();
}
