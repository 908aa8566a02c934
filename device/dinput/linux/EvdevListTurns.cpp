#include "device/dinput/linux/EvdevListTurns.h"

#include "device/dinput/linux/DeviceLayerLog.h"

#include <exception>
#include <string>
#include <system_error>
#include <utility>

EvdevListTurns::EvdevListTurns(std::shared_ptr<EvdevControllerList> list,
                               std::chrono::milliseconds period)
    : m_list(std::move(list)), m_period(period) {
    try {
        m_thread = std::thread(&EvdevListTurns::run, this);
    } catch (const std::system_error& error) {
        LogDeviceLayerError(
            std::string("Couldn't start the thread that gives pedal sets their "
                        "calibration back after a replug: ") +
            error.code().message() +
            ". Until the program starts again, a set gets it back only while it is in use.");
    }
}

EvdevListTurns::~EvdevListTurns() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void EvdevListTurns::run() {
    bool failureReported = false;
    std::unique_lock<std::mutex> lock(m_lock);
    while (!m_wake.wait_for(lock, m_period, [this] { return m_stopping; })) {
        // The list's lock is taken without this one held: stopping never waits for a sysfs scan
        // to begin, only for one in progress to end.
        lock.unlock();
        try {
            m_list->Service();
        } catch (const std::exception& error) {
            // Out of memory, most likely: the next turn tries again.
            if (!failureReported)
                LogDeviceLayerError(std::string("Couldn't look after the pedal sets: ") +
                                    error.what() + ".");
            failureReported = true;
        }
        lock.lock();
    }
}
