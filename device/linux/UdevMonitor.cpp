// libudev's monitor of input devices, read one device at a time: what the device watch hears
// where udev runs.
#include "device/DeviceChanges.h"

#include <libudev.h>

#include <cerrno>
#include <cstring>

namespace {

std::string errnoText(const std::string& what, int error) {
    return what + ": " + std::strerror(error);
}

// Holds a libudev context and the monitor made from it. Both stay null until Open obtains them,
// and Fd and Receive need an Open that succeeded, which OpenUdevMonitor sees to.
class LibudevMonitor : public UdevMonitorPort {
public:
    // Open can stop half way, so each handle is tested; the monitor goes before the context it was
    // made from.
    ~LibudevMonitor() override {
        if (m_monitor != nullptr)
            udev_monitor_unref(m_monitor);
        if (m_udev != nullptr)
            udev_unref(m_udev);
    }

    bool Open(const std::string& group, int receiveBuffer, std::string& error) {
        m_udev = udev_new();
        if (m_udev == nullptr) {
            error = errnoText("Couldn't reach udev", errno);
            return false;
        }
        m_monitor = udev_monitor_new_from_netlink(m_udev, group.c_str());
        if (m_monitor == nullptr) {
            error = errnoText("Couldn't listen to udev", errno);
            return false;
        }
        // Each step runs only while result is not negative, so the first failure reaches the check
        // below as a negated errno. The filter has to be in place before receiving is enabled.
        int result = udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "input", nullptr);
        // A size of zero or less keeps the system's default buffer.
        if (result >= 0 && receiveBuffer > 0)
            result = udev_monitor_set_receive_buffer_size(m_monitor, receiveBuffer);
        if (result >= 0)
            result = udev_monitor_enable_receiving(m_monitor);
        if (result < 0) {
            error = errnoText("Couldn't listen to udev", -result);
            return false;
        }
        return true;
    }

    // For polling only: the monitor owns this descriptor and closes it.
    int Fd() const override { return udev_monitor_get_fd(m_monitor); }

    UdevReading Receive() override {
        UdevReading reading;
        // libudev can return null without setting errno, for example when its filter drops a
        // message; a value left by an earlier call would then be misread as an error.
        errno = 0;
        udev_device* device = udev_monitor_receive_device(m_monitor);
        if (device == nullptr) {
            // libudev passes the socket's error on in errno.
            const int error = errno;
            switch (error) {
            case 0:
            case EAGAIN:
            case EINTR:
                reading.kind = UdevReading::Kind::None;
                break;
            // The kernel dropped messages because the receive buffer was full, so changes were
            // lost.
            case ENOBUFS:
                reading.kind = UdevReading::Kind::Overflow;
                break;
            case EBADF:
            case ENOTSOCK:
            case EFAULT:
            case ENOMEM:
            case ENOTCONN:
                reading.kind = UdevReading::Kind::Failed;
                reading.error = error;
                break;
            default:
                // One message refused (malformed, or from a sender libudev does not trust): it
                // has been read, and the next one may be fine.
                reading.kind = UdevReading::Kind::Skipped;
                reading.error = error;
                break;
            }
            return reading;
        }
        reading.kind = UdevReading::Kind::Device;
        // libudev gives null for a text the device lacks; here it becomes empty.
        const auto text = [](const char* value) { return value != nullptr ? value : ""; };
        reading.action = text(udev_device_get_action(device));
        reading.sysName = text(udev_device_get_sysname(device));
        reading.sysPath = text(udev_device_get_syspath(device));
        // The texts belong to the device, so it is released only after they are taken.
        udev_device_unref(device);
        return reading;
    }

private:
    udev* m_udev = nullptr;
    udev_monitor* m_monitor = nullptr;
};

} // namespace

std::unique_ptr<UdevMonitorPort> OpenUdevMonitor(const std::string& group, int receiveBuffer,
                                                 std::string& error) {
    // On failure the destructor lets go of whatever Open had obtained.
    auto monitor = std::make_unique<LibudevMonitor>();
    if (!monitor->Open(group, receiveBuffer, error))
        return nullptr;
    return monitor;
}
