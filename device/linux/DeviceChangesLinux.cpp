// Linux's word on input devices coming and going: udev's monitor where udev runs, so that a set
// is reported once udev has given its node its rules' permissions and properties; inotify on
// /dev/input where no udev runs (a bare kernel, most containers), where the node the kernel
// makes is ready as soon as it appears. Each runs a thread that sleeps in poll() until the
// system says something or the source is stopped: nothing is polled in a loop.
#include "device/DeviceChanges.h"

#include <libudev.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <utility>

namespace {

constexpr const char* kUdevControl = "/run/udev/control";
constexpr const char* kInputDirectory = "/dev/input";

std::string errnoText(const std::string& what, int error) {
    return what + ": " + std::strerror(error);
}

// A thread sleeping in poll() on one descriptor and an eventfd that stops it. `readable` drains
// the descriptor and says whether what it read was a change worth reporting.
class PollingThread {
public:
    ~PollingThread() { Stop(); }

    // False, with `error` set, when the stop descriptor could not be made.
    bool Start(int fd, std::function<bool()> readable, std::function<void()> changed,
               std::string& error) {
        m_stop = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (m_stop < 0) {
            error = errnoText("Couldn't watch for pedal sets", errno);
            return false;
        }
        m_thread =
            std::thread([this, fd, readable = std::move(readable), changed = std::move(changed)] {
                pollfd waits[2] = {{fd, POLLIN, 0}, {m_stop, POLLIN, 0}};
                for (;;) {
                    if (poll(waits, 2, -1) < 0) {
                        if (errno == EINTR)
                            continue;
                        return;
                    }
                    if ((waits[1].revents & POLLIN) != 0)
                        return;
                    if ((waits[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0)
                        return;
                    if ((waits[0].revents & POLLIN) != 0 && readable())
                        changed();
                }
            });
        return true;
    }

    void Stop() {
        if (m_thread.joinable()) {
            const std::uint64_t one = 1;
            while (write(m_stop, &one, sizeof(one)) < 0 && errno == EINTR) {
            }
            m_thread.join();
        }
        if (m_stop >= 0)
            close(m_stop);
        m_stop = -1;
    }

private:
    int m_stop = -1;
    std::thread m_thread;
};

class UdevSource : public DeviceChangeWatch::SystemSource {
public:
    ~UdevSource() override {
        // The thread ends before the monitor it reads goes.
        m_thread.Stop();
        if (m_monitor != nullptr)
            udev_monitor_unref(m_monitor);
        if (m_udev != nullptr)
            udev_unref(m_udev);
    }

    std::string Name() const override { return "udev"; }

    bool Start(std::function<void()> changed, std::string& error) {
        m_udev = udev_new();
        if (m_udev == nullptr) {
            error = errnoText("Couldn't reach udev", errno);
            return false;
        }
        // "udev": devices as udev broadcasts them once its rules have run, not the kernel's
        // own announcements.
        m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
        if (m_monitor == nullptr) {
            error = errnoText("Couldn't listen to udev", errno);
            return false;
        }
        int result = udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "input", nullptr);
        if (result >= 0)
            result = udev_monitor_enable_receiving(m_monitor);
        if (result < 0) {
            error = errnoText("Couldn't listen to udev", -result);
            return false;
        }
        const int fd = udev_monitor_get_fd(m_monitor);
        return m_thread.Start(
            fd,
            [this] {
                // Only event nodes matter: the input device and joystick node of a set come and
                // go with it.
                bool eventNode = false;
                while (udev_device* device = udev_monitor_receive_device(m_monitor)) {
                    const char* sysname = udev_device_get_sysname(device);
                    if (sysname != nullptr && std::strncmp(sysname, "event", 5) == 0)
                        eventNode = true;
                    udev_device_unref(device);
                }
                return eventNode;
            },
            std::move(changed), error);
    }

private:
    udev* m_udev = nullptr;
    udev_monitor* m_monitor = nullptr;
    PollingThread m_thread;
};

class InotifySource : public DeviceChangeWatch::SystemSource {
public:
    explicit InotifySource(std::string directory) : m_directory(std::move(directory)) {
        const std::size_t slash = m_directory.find_last_of('/');
        m_parent = slash == 0 ? "/" : m_directory.substr(0, slash);
        m_name = m_directory.substr(slash + 1);
    }
    ~InotifySource() override {
        m_thread.Stop();
        if (m_fd >= 0)
            close(m_fd);
    }

    std::string Name() const override { return "inotify"; }

    bool Start(std::function<void()> changed, std::string& error) {
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd < 0) {
            error = errnoText("Couldn't watch " + m_directory, errno);
            return false;
        }
        // The folder itself may come later: the kernel makes it with the first input device.
        if (inotify_add_watch(m_fd, m_parent.c_str(), IN_CREATE | IN_MOVED_TO | IN_ONLYDIR) < 0) {
            error = errnoText("Couldn't watch " + m_parent, errno);
            return false;
        }
        watchDirectory();
        return m_thread.Start(
            m_fd, [this] { return readEvents(); }, std::move(changed), error);
    }

private:
    static constexpr std::uint32_t kNodeEvents =
        IN_CREATE | IN_DELETE | IN_ATTRIB | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE_SELF;

    void watchDirectory() {
        m_directoryWatch = inotify_add_watch(m_fd, m_directory.c_str(), kNodeEvents | IN_ONLYDIR);
    }

    // Drains what inotify has; whether any of it was about the nodes.
    bool readEvents() {
        alignas(inotify_event) char buffer[4096];
        bool changed = false;
        for (;;) {
            const ssize_t length = read(m_fd, buffer, sizeof(buffer));
            if (length <= 0)
                return changed;
            for (ssize_t offset = 0; offset < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
                offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                if (event->wd == m_directoryWatch) {
                    changed = true;
                    if ((event->mask & (IN_DELETE_SELF | IN_IGNORED)) != 0)
                        m_directoryWatch = -1;
                } else if (event->len > 0 && m_name == event->name) {
                    // The folder appeared (again): its nodes are watched from now on.
                    watchDirectory();
                    changed = true;
                }
            }
        }
    }

    std::string m_directory;
    std::string m_parent;
    std::string m_name;
    int m_fd = -1;
    int m_directoryWatch = -1;
    PollingThread m_thread;
};

} // namespace

bool UdevRuns() {
    return access(kUdevControl, F_OK) == 0;
}

std::unique_ptr<DeviceChangeWatch::SystemSource> StartUdevDeviceWatch(std::function<void()> changed,
                                                                      std::string& error) {
    auto source = std::make_unique<UdevSource>();
    if (!source->Start(std::move(changed), error))
        return nullptr;
    return source;
}

std::unique_ptr<DeviceChangeWatch::SystemSource>
StartInotifyDeviceWatch(const std::string& directory, std::function<void()> changed,
                        std::string& error) {
    auto source = std::make_unique<InotifySource>(directory);
    if (!source->Start(std::move(changed), error))
        return nullptr;
    return source;
}

std::unique_ptr<DeviceChangeWatch::SystemSource>
StartSystemDeviceWatch(const std::function<void()>& changed, std::string& error) {
    if (UdevRuns()) {
        if (auto source = StartUdevDeviceWatch(changed, error))
            return source;
        // udev's socket without a working udev: the nodes themselves still tell.
        std::string inotifyError;
        if (auto source = StartInotifyDeviceWatch(kInputDirectory, changed, inotifyError)) {
            error.clear();
            return source;
        }
        error += "; " + inotifyError;
        return nullptr;
    }
    return StartInotifyDeviceWatch(kInputDirectory, changed, error);
}
