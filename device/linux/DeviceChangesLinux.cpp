// Linux's word on input devices coming and going: udev's monitor where udev runs and answers, so
// that a set is reported once udev has given its node its rules' permissions and properties;
// inotify on /dev/input where no udev runs (a bare kernel, most containers) or its events do not
// arrive, where the node the kernel makes is ready as soon as it appears. One thread sleeps in
// poll() until the system says something, a bound passes or the watch is stopped: nothing is
// polled in a loop.
#include "device/DeviceChanges.h"
#include "device/dinput/DeviceNodeChanges.h"
#include "device/dinput/linux/DeviceLayerLog.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kUdevControl = "/run/udev/control";
constexpr const char* kInputDirectory = "/dev/input";

std::string errnoText(const std::string& what, int error) {
    return what + ": " + std::strerror(error);
}

// inotify on a folder of nodes, watched from its parent until it exists.
class InotifyWatch {
public:
    explicit InotifyWatch(std::string directory) : m_directory(std::move(directory)) {
        const std::size_t slash = m_directory.find_last_of('/');
        m_parent = slash == 0 ? "/" : m_directory.substr(0, slash);
        m_name = m_directory.substr(slash + 1);
    }
    ~InotifyWatch() {
        if (m_fd >= 0)
            close(m_fd);
    }
    InotifyWatch(const InotifyWatch&) = delete;
    InotifyWatch& operator=(const InotifyWatch&) = delete;

    bool Open(std::string& error) {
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
        return true;
    }

    int Fd() const { return m_fd; }
    const std::string& Directory() const { return m_directory; }

    // Drains what inotify has: whether any of it was about the nodes. False with `error` set
    // when inotify failed.
    bool Drain(bool& changed, std::string& error) {
        alignas(inotify_event) char buffer[4096];
        changed = false;
        for (;;) {
            const ssize_t length = read(m_fd, buffer, sizeof(buffer));
            if (length < 0 && errno == EINTR)
                continue;
            if (length < 0 && errno != EAGAIN) {
                error = errnoText("inotify on " + m_directory, errno);
                return false;
            }
            if (length <= 0)
                return true;
            for (ssize_t offset = 0; offset < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
                offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                if ((event->mask & IN_Q_OVERFLOW) != 0) {
                    changed = true; // events lost: look again
                } else if (event->wd == m_directoryWatch) {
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

private:
    static constexpr std::uint32_t kNodeEvents =
        IN_CREATE | IN_DELETE | IN_ATTRIB | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE_SELF;

    void watchDirectory() {
        m_directoryWatch = inotify_add_watch(m_fd, m_directory.c_str(), kNodeEvents | IN_ONLYDIR);
    }

    std::string m_directory;
    std::string m_parent;
    std::string m_name;
    int m_fd = -1;
    int m_directoryWatch = -1;
};

bool isEventNode(const std::string& sysName) {
    return sysName.compare(0, 5, "event") == 0;
}

// The watch: udev's monitor (trusted, or on probation with inotify beside it), inotify alone, or
// nothing once both have failed. Every member but m_source is the thread's alone after Start.
class LinuxWatch : public DeviceChangeWatch::SystemSource {
public:
    LinuxWatch(LinuxWatchOptions options, std::function<void()> changed)
        : m_options(std::move(options)), m_changed(std::move(changed)) {}
    ~LinuxWatch() override {
        if (m_thread.joinable()) {
            const std::uint64_t one = 1;
            while (write(m_stop, &one, sizeof(one)) < 0 && errno == EINTR) {
            }
            m_thread.join();
        }
        if (m_stop >= 0)
            close(m_stop);
    }
    LinuxWatch(const LinuxWatch&) = delete;
    LinuxWatch& operator=(const LinuxWatch&) = delete;

    std::string Name() const override {
        std::lock_guard<std::mutex> guard(m_sourceLock);
        return m_source;
    }

    bool Start(std::string& error) {
        if (m_options.udev) {
            std::string udevError;
            m_monitor = m_options.openMonitor ? m_options.openMonitor(udevError) : nullptr;
            if (m_monitor) {
                // inotify beside it until udev has said something; without it udev is trusted.
                auto witness = std::make_unique<InotifyWatch>(m_options.directory);
                std::string witnessError;
                if (witness->Open(witnessError))
                    m_inotify = std::move(witness);
                m_trusted = !m_inotify;
                setSource("udev");
            } else {
                LogDeviceLayerError(udevError + ". Watching " + m_options.directory +
                                    " for pedal sets instead.");
            }
        }
        if (!m_monitor) {
            auto inotify = std::make_unique<InotifyWatch>(m_options.directory);
            if (!inotify->Open(error))
                return false;
            m_inotify = std::move(inotify);
            setSource("inotify");
        }
        m_stop = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (m_stop < 0) {
            error = errnoText("Couldn't watch for pedal sets", errno);
            return false;
        }
        m_thread = std::thread(&LinuxWatch::run, this);
        return true;
    }

private:
    void setSource(const std::string& source) {
        std::lock_guard<std::mutex> guard(m_sourceLock);
        m_source = source;
    }

    void run() {
        while (m_monitor || m_inotify) {
            pollfd waits[3] = {{m_stop, POLLIN, 0}, {-1, POLLIN, 0}, {-1, POLLIN, 0}};
            if (m_monitor)
                waits[1].fd = m_monitor->Fd();
            if (m_inotify)
                waits[2].fd = m_inotify->Fd();
            int timeout = -1;
            if (m_heldSince) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    *m_heldSince + m_options.udevAnswerBound - Clock::now());
                timeout = static_cast<int>(std::max<long long>(0, left.count() + 1));
            }
            if (poll(waits, 3, timeout) < 0) {
                if (errno == EINTR)
                    continue;
                LogDeviceLayerError(errnoText("The watch for pedal sets stopped", errno) +
                                    ". Pedal sets plugged in from now on appear only once the "
                                    "program starts again.");
                return;
            }
            if ((waits[0].revents & POLLIN) != 0)
                return;
            // An overflowing netlink socket reports POLLERR; the next receive says so.
            if (m_monitor && (waits[1].revents & (POLLIN | POLLERR)) != 0)
                readMonitor();
            else if (m_monitor && (waits[1].revents & (POLLHUP | POLLNVAL)) != 0)
                monitorFailed("udev's monitor closed");
            if (m_inotify && waits[2].revents != 0)
                readInotify((waits[2].revents & (POLLHUP | POLLNVAL | POLLERR)) != 0);
            if (m_heldSince && Clock::now() >= *m_heldSince + m_options.udevAnswerBound)
                udevSilent();
        }
    }

    void readMonitor() {
        bool heard = false;
        bool report = false;
        for (bool more = true; more && m_monitor;) {
            const UdevReading reading = m_monitor->Receive();
            switch (reading.kind) {
            case UdevReading::Kind::Device:
                heard = true;
                // Only event nodes matter: the input device and joystick node of a set come and
                // go with it. A change is udev's rules running again over a node that stays.
                if (!isEventNode(reading.sysName))
                    break;
                if (reading.action == "change")
                    AnnounceDeviceNodeChanged(reading.sysPath);
                else if (reading.action == "add" || reading.action == "remove" ||
                         reading.action == "move")
                    report = true;
                break;
            case UdevReading::Kind::Overflow:
                // Events were lost: who listens enumerates again, and the monitor reads on.
                heard = true;
                report = true;
                break;
            case UdevReading::Kind::Skipped:
                break;
            case UdevReading::Kind::None:
                more = false;
                break;
            case UdevReading::Kind::Failed:
                monitorFailed(errnoText("udev's monitor failed", reading.error));
                more = false;
                break;
            }
        }
        if (heard && !m_trusted && m_monitor) {
            // udev answers: its word alone from now on.
            m_trusted = true;
            m_inotify.reset();
            m_heldSince.reset();
        }
        if (report)
            m_changed();
    }

    void readInotify(bool broken) {
        bool changed = false;
        std::string error;
        if (broken || !m_inotify->Drain(changed, error)) {
            inotifyFailed(error.empty() ? "inotify on " + m_inotify->Directory() + " closed"
                                        : error);
            return;
        }
        if (!changed)
            return;
        if (m_monitor) {
            // On probation: udev is due to say something about this node soon.
            if (!m_heldSince)
                m_heldSince = Clock::now();
            return;
        }
        m_changed();
    }

    // A node came or went and udev said nothing since: its events do not reach this program.
    void udevSilent() {
        m_heldSince.reset();
        m_monitor.reset();
        setSource("inotify");
        LogDeviceLayerError("udev said nothing within " +
                            std::to_string(m_options.udevAnswerBound.count()) +
                            " ms of a change in " + m_options.directory +
                            ": its events do not reach this program. Watching " +
                            m_options.directory + " for pedal sets instead.");
        m_changed();
    }

    void monitorFailed(const std::string& why) {
        m_monitor.reset();
        m_heldSince.reset();
        if (!m_inotify) {
            auto inotify = std::make_unique<InotifyWatch>(m_options.directory);
            std::string error;
            if (!inotify->Open(error)) {
                setSource("");
                LogDeviceLayerError(why + ", and " + error +
                                    ". Pedal sets plugged in from now on appear only once the "
                                    "program starts again.");
                return;
            }
            m_inotify = std::move(inotify);
        }
        setSource("inotify");
        LogDeviceLayerError(why + ". Watching " + m_options.directory + " for pedal sets instead.");
        // What udev said since its last word is lost.
        m_changed();
    }

    void inotifyFailed(const std::string& why) {
        m_inotify.reset();
        m_heldSince.reset();
        if (m_monitor) {
            // The witness is gone: udev's word is all there is.
            m_trusted = true;
            return;
        }
        setSource("");
        LogDeviceLayerError(why + ". Pedal sets plugged in from now on appear only once the "
                                  "program starts again.");
    }

    const LinuxWatchOptions m_options;
    const std::function<void()> m_changed;
    std::unique_ptr<UdevMonitorPort> m_monitor;
    std::unique_ptr<InotifyWatch> m_inotify;
    bool m_trusted = false;
    // On probation: when inotify saw a change that udev has not spoken of yet.
    std::optional<Clock::time_point> m_heldSince;
    int m_stop = -1;
    std::thread m_thread;
    mutable std::mutex m_sourceLock;
    std::string m_source; // guarded by m_sourceLock
};

} // namespace

bool UdevRuns() {
    return access(kUdevControl, F_OK) == 0;
}

std::unique_ptr<DeviceChangeWatch::SystemSource>
StartLinuxDeviceWatch(LinuxWatchOptions options, std::function<void()> changed,
                      std::string& error) {
    auto watch = std::make_unique<LinuxWatch>(std::move(options), std::move(changed));
    if (!watch->Start(error))
        return nullptr;
    return watch;
}

std::unique_ptr<DeviceChangeWatch::SystemSource>
StartInotifyDeviceWatch(const std::string& directory, std::function<void()> changed,
                        std::string& error) {
    LinuxWatchOptions options;
    options.directory = directory;
    return StartLinuxDeviceWatch(std::move(options), std::move(changed), error);
}

std::unique_ptr<DeviceChangeWatch::SystemSource>
StartSystemDeviceWatch(const std::function<void()>& changed, std::string& error) {
    LinuxWatchOptions options;
    options.udev = UdevRuns();
    options.openMonitor = [](std::string& monitorError) {
        return OpenUdevMonitor("udev", 0, monitorError);
    };
    options.directory = kInputDirectory;
    return StartLinuxDeviceWatch(std::move(options), changed, error);
}
