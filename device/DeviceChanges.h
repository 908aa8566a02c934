// Word that a device may have come or gone while the program runs. The system tells the watch
// (udev's monitor where udev runs, inotify on /dev/input where it does not; on Windows the
// device-change notification for HID devices), and so does a simulated pedal set when it is
// plugged in or pulled out. The watch says only that something changed: who listens enumerates
// again. No toolkit here: the kernel test's guest uses it as the program does.
#pragma once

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

    // Which source the system's word comes through: "udev", "inotify", "device notification",
    // or empty when none could be started; then Error() says why.
    const std::string& Source() const { return m_source; }
    const std::string& Error() const { return m_error; }

    // A watch's callback as announcements reach it (DeviceChanges.cpp).
    struct Listener;

    // The system's side of a watch, one per platform.
    class SystemSource {
    public:
        virtual ~SystemSource() = default;
        virtual std::string Name() const = 0;
    };

private:
    std::shared_ptr<Listener> m_listener;
    std::unique_ptr<SystemSource> m_system;
    std::string m_source;
    std::string m_error;
};

// Tells every watch that a device came or went (a simulated set does, as the system would).
void AnnounceDeviceChange();

// The platform's source, reporting to `changed`; null, with `error` saying why, when none could
// be started.
std::unique_ptr<DeviceChangeWatch::SystemSource>
StartSystemDeviceWatch(const std::function<void()>& changed, std::string& error);

#ifndef _WIN32
// Linux's two sources, for the kernel test and the unit tests. udev's monitor reports input
// devices once udev has finished with them; inotify reports nodes appearing in, leaving or
// changing their permissions in `directory` (watched from its parent until it exists). Each
// returns null when it could not be started, with `error` saying why.
std::unique_ptr<DeviceChangeWatch::SystemSource> StartUdevDeviceWatch(std::function<void()> changed,
                                                                      std::string& error);
std::unique_ptr<DeviceChangeWatch::SystemSource>
StartInotifyDeviceWatch(const std::string& directory, std::function<void()> changed,
                        std::string& error);
// Whether udev runs here (its control socket exists): a bare kernel or a container has none.
bool UdevRuns();
#endif
