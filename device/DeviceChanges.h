// Word that a device may have come or gone while the program runs. The system tells the watch
// (udev's monitor where udev runs, inotify on /dev/input where it does not; on Windows the
// device-change notification for HID devices), and so does a simulated pedal set when it is
// plugged in or pulled out (its announcement, device/dinput/DeviceChangeListener.h). The watch
// says only that something changed: who listens enumerates again. No toolkit here: the kernel
// test's guest uses it as the program does.
#pragma once

#include "device/dinput/DeviceChangeListener.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

class DeviceChangeWatch {
public:
    // `changed` runs on the watch's own thread (or the thread that announced a change) and must
    // be quick; it never runs once the destructor has returned.
    explicit DeviceChangeWatch(std::function<void()> changed);
    ~DeviceChangeWatch();

    DeviceChangeWatch(const DeviceChangeWatch&) = delete;
    DeviceChangeWatch& operator=(const DeviceChangeWatch&) = delete;

    // Which source the system's word comes through when the watch starts: "udev", "inotify",
    // "device notification", or empty when none could be started; then Error() says why.
    const std::string& Source() const { return m_source; }
    const std::string& Error() const { return m_error; }

    // The system's side of a watch, one per platform.
    class SystemSource {
    public:
        virtual ~SystemSource() = default;
        virtual std::string Name() const = 0;
    };

private:
    DeviceChangeListener m_announcements; // the program's own word, and the system's through it
    std::unique_ptr<SystemSource> m_system;
    std::string m_source;
    std::string m_error;
};

// The platform's source, reporting to `changed`; null, with `error` saying why, when none could
// be started.
std::unique_ptr<DeviceChangeWatch::SystemSource>
StartSystemDeviceWatch(const std::function<void()>& changed, std::string& error);

#ifndef _WIN32
// What one receive from udev's monitor gave.
struct UdevReading {
    enum class Kind {
        Device,   // a device udev (or the kernel) reported, with its action
        None,     // nothing more to read now
        Overflow, // the socket's buffer overflowed: events were lost
        Skipped,  // a message that was refused (malformed, or not from udev)
        Failed,   // the socket failed; `error` says why
    };
    Kind kind = Kind::None;
    std::string action;  // "add", "remove", "change", ...
    std::string sysName; // "event5", "js0", "input12"
    std::string sysPath; // the device's sysfs directory
    int error = 0;       // errno, for Failed
};

// udev's monitor, as the watch reads it: libudev's (OpenUdevMonitor) or a stand-in in tests.
class UdevMonitorPort {
public:
    virtual ~UdevMonitorPort() = default;
    // Readable, or in error, when there is something to receive.
    virtual int Fd() const = 0;
    virtual UdevReading Receive() = 0;
};

// libudev's monitor of input devices: `group` "udev" hears devices as udev broadcasts them once
// its rules have run, "kernel" the kernel's own announcements. With `receiveBuffer` above 0 the
// socket's buffer is made that small (only tests want that). Null, with `error` saying why, when
// it could not be opened.
std::unique_ptr<UdevMonitorPort> OpenUdevMonitor(const std::string& group, int receiveBuffer,
                                                 std::string& error);

// How Linux's watch runs: udev's monitor where udev's control socket is, else inotify on
// `directory`. udev is trusted once its monitor has said anything. Until then inotify watches
// too: when it sees a node come or go and the monitor says nothing for `udevAnswerBound`, udev's
// events do not reach this program (a container with /run/udev from the host, in a network
// namespace of its own), and the watch goes on with inotify. A monitor that overflows is read on
// and its overflow reported (events were lost, so who listens enumerates again); one that fails
// is logged with its reason and replaced by inotify. udev's "change" of an event node is told
// to every DeviceNodeChangeListener, never taken for a device coming or going.
struct LinuxWatchOptions {
    bool udev = false;
    std::function<std::unique_ptr<UdevMonitorPort>(std::string& error)> openMonitor;
    std::string directory = "/dev/input";
    std::chrono::milliseconds udevAnswerBound{5000};
};
std::unique_ptr<DeviceChangeWatch::SystemSource>
StartLinuxDeviceWatch(LinuxWatchOptions options, std::function<void()> changed, std::string& error);
// inotify alone: nodes appearing in, leaving or changing their permissions in `directory`
// (watched from its parent until it exists).
std::unique_ptr<DeviceChangeWatch::SystemSource>
StartInotifyDeviceWatch(const std::string& directory, std::function<void()> changed,
                        std::string& error);
// Whether udev's control socket is here: a bare kernel or most containers have none.
bool UdevRuns();
#endif
