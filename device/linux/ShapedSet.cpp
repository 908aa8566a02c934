#include "device/linux/ShapedSet.h"

#include "device/PedalShaping.h"

#include <libevdev/libevdev-uinput.h>
#include <libevdev/libevdev.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/input.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// The real set's node: its libevdev and the descriptor under it, closed together (which ends the
// grab).
void closeEvdev(libevdev* evdev) {
    if (!evdev)
        return;
    const int fd = libevdev_get_fd(evdev);
    libevdev_free(evdev);
    if (fd >= 0)
        ::close(fd);
}

std::string systemWords(int error) {
    return std::strerror(error);
}

pedal_shaping::Sensors sensorsOf(const libevdev* evdev) {
    pedal_shaping::Sensors sensors{};
    for (std::size_t axis = 0; axis < sensors.size(); ++axis)
        sensors[axis] = libevdev_get_event_value(evdev, EV_ABS, pedal_set::kAxes[axis].kernelCode);
    return sensors;
}

// Opens and grabs the real set's node; nothing and `why` when the system refuses.
std::unique_ptr<libevdev, void (*)(libevdev*)> openReal(const std::string& node, std::string& why) {
    std::unique_ptr<libevdev, void (*)(libevdev*)> none(nullptr, closeEvdev);
    const int fd = ::open(node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = "Cannot open " + node + ": " + systemWords(errno);
        return none;
    }
    libevdev* evdev = nullptr;
    if (const int result = libevdev_new_from_fd(fd, &evdev); result < 0) {
        ::close(fd);
        why = "Cannot read " + node + ": " + systemWords(-result);
        return none;
    }
    std::unique_ptr<libevdev, void (*)(libevdev*)> real(evdev, closeEvdev);
    if (const int result = libevdev_grab(evdev, LIBEVDEV_GRAB); result < 0) {
        why = "Cannot keep " + node + " from games: " + systemWords(-result);
        return none;
    }
    return real;
}

} // namespace

std::unique_ptr<ShapedSet> ShapedSet::Make(const pedal_shaping::Target& target,
                                           const pedal_set::SetCalibration& calibration,
                                           const pedal_shaping::Settings& settings,
                                           std::string& why) {
    std::unique_ptr<libevdev, void (*)(libevdev*)> model(libevdev_new(), libevdev_free);
    if (!model) {
        why = "Cannot make a shaped set: " + systemWords(ENOMEM);
        return nullptr;
    }
    const std::string name = target.name + " (shaped)";
    libevdev_set_name(model.get(), name.c_str());
    libevdev_set_id_bustype(model.get(), BUS_VIRTUAL);
    libevdev_set_id_vendor(model.get(), target.vendor);
    libevdev_set_id_product(model.get(), kShapedProduct);
    libevdev_set_id_version(model.get(), 1);
    // At rest from the start, so that a game opening it at once reads no pressed pedal.
    const pedal_shaping::Values rest = pedal_shaping::AtRest(settings);
    libevdev_enable_event_type(model.get(), EV_ABS);
    for (std::size_t out = 0; out < rest.Count(); ++out) {
        input_absinfo info{};
        info.value = rest.axes[out];
        info.minimum = pedal_shaping::kAxisMin;
        info.maximum = pedal_shaping::kAxisMax;
        libevdev_enable_event_code(model.get(), EV_ABS, pedal_shaping::kShapedAxisCodes[out],
                                   &info);
    }
    // Buttons of the joystick range, so that udev's input_id and SDL's guess from capabilities
    // call it a joystick. input_id wants two joystick axes or buttons at least and counts no
    // axis below ABS_RX, so three pedals on ABS_X, ABS_Y and ABS_Z need two buttons.
    libevdev_enable_event_type(model.get(), EV_KEY);
    for (const unsigned button : kButtons)
        libevdev_enable_event_code(model.get(), EV_KEY, button, nullptr);

    const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake < 0) {
        why = "Cannot make a shaped set: " + systemWords(errno);
        return nullptr;
    }
    std::unique_ptr<ShapedSet> set(new ShapedSet(settings.combined, wake));
    libevdev_uinput* uinput = nullptr;
    if (const int result =
            libevdev_uinput_create_from_device(model.get(), LIBEVDEV_UINPUT_OPEN_MANAGED, &uinput);
        result < 0) {
        why = "Cannot open /dev/uinput: " + systemWords(-result);
        return nullptr;
    }
    set->m_uinput.reset(uinput);
    {
        const std::lock_guard<std::mutex> lock(set->m_lock);
        set->m_calibration = calibration;
        set->m_settings = settings;
    }
    set->m_thread = std::thread([raw = set.get()] { raw->run(); });
    if (auto refused = set->Update(target, calibration, settings))
        why = *refused; // the virtual set runs, at rest, until the node can be read
    return set;
}

ShapedSet::ShapedSet(bool combined, int wake)
    : m_combined(combined), m_wake(wake), m_uinput(nullptr, libevdev_uinput_destroy),
      m_given(nullptr, closeEvdev) {}

ShapedSet::~ShapedSet() {
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_quit = true;
    }
    wake();
    if (m_thread.joinable())
        m_thread.join();
    ::close(m_wake);
}

std::optional<std::string> ShapedSet::Update(const pedal_shaping::Target& target,
                                             const pedal_set::SetCalibration& calibration,
                                             const pedal_shaping::Settings& settings) {
    std::optional<std::string> refused;
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_calibration = calibration;
        m_settings = settings;
        // The kernel may give a replugged set the node it had: a lost node is opened again.
        if (target.node != m_node || m_lost) {
            m_node = target.node;
            m_nodeChanged = true;
            m_lost = false;
            m_given.reset();
            if (!target.node.empty()) {
                std::string why;
                m_given = openReal(target.node, why);
                if (!m_given) {
                    refused = why;
                    m_node.clear(); // tried again at the next update
                }
            }
        }
    }
    wake();
    return refused;
}

std::string ShapedSet::Node() const {
    const char* node = m_uinput ? libevdev_uinput_get_devnode(m_uinput.get()) : nullptr;
    return node ? node : "";
}

void ShapedSet::wake() const {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
}

void ShapedSet::run() {
    std::unique_ptr<libevdev, void (*)(libevdev*)> real(nullptr, closeEvdev);
    pedal_set::SetCalibration calibration{};
    pedal_shaping::Settings settings;
    std::optional<pedal_shaping::Values> written;

    // Writes what the real set holds now (at rest while it is out), the changed axes only.
    const auto send = [&] {
        const pedal_shaping::Values values =
            real ? pedal_shaping::Shape(sensorsOf(real.get()), calibration, settings)
                 : pedal_shaping::AtRest(settings);
        bool any = false;
        for (std::size_t out = 0; out < values.Count(); ++out) {
            if (written && written->axes[out] == values.axes[out])
                continue;
            libevdev_uinput_write_event(m_uinput.get(), EV_ABS,
                                        pedal_shaping::kShapedAxisCodes[out], values.axes[out]);
            any = true;
        }
        if (any)
            libevdev_uinput_write_event(m_uinput.get(), EV_SYN, SYN_REPORT, 0);
        written = values;
    };

    for (;;) {
        {
            const std::lock_guard<std::mutex> lock(m_lock);
            if (m_quit)
                break;
            if (m_nodeChanged) {
                real = std::move(m_given);
                m_given.reset();
                m_nodeChanged = false;
            }
            calibration = m_calibration;
            settings = m_settings;
        }
        send();

        std::array<pollfd, 2> waits{
            {{m_wake, POLLIN, 0}, {real ? libevdev_get_fd(real.get()) : -1, POLLIN, 0}}};
        if (::poll(waits.data(), waits.size(), -1) < 0 && errno != EINTR)
            break;
        if (waits[0].revents & POLLIN) {
            std::uint64_t rings = 0;
            [[maybe_unused]] const ssize_t read = ::read(m_wake, &rings, sizeof rings);
        }
        if (!real || waits[1].revents == 0)
            continue;
        // Every frame the real set reports goes on at its SYN_REPORT.
        unsigned flag = LIBEVDEV_READ_FLAG_NORMAL;
        for (;;) {
            input_event event{};
            const int result = libevdev_next_event(real.get(), flag, &event);
            if (result == LIBEVDEV_READ_STATUS_SYNC) {
                flag = LIBEVDEV_READ_FLAG_SYNC; // events were dropped: catch up on the state
                continue;
            }
            if (result == -EAGAIN) {
                if (flag == LIBEVDEV_READ_FLAG_SYNC) {
                    flag = LIBEVDEV_READ_FLAG_NORMAL;
                    send();
                    continue;
                }
                break;
            }
            if (result < 0) {
                real.reset(); // the set went: at rest until it is given again
                const std::lock_guard<std::mutex> lock(m_lock);
                m_lost = !m_nodeChanged;
                break;
            }
            if (event.type == EV_SYN && event.code == SYN_REPORT)
                send();
        }
    }
}
