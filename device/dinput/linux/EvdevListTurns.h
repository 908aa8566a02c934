// A thread that gives a controller list its turn (EvdevControllerList::Service) a few times a
// second, so that a set the program wrote to gets its calibration back after a replug while no
// device object is called at all. What a turn does is the list's own timing: a look at most once
// a rescan interval and at most one sysfs scan a rescan interval, whoever gives the turns; the
// thread only makes sure that turns come.
//
// The thread takes the list's lock and nothing else, and never calls a device object: device
// objects take their own lock and then the list's, so the two cannot wait on each other.
#pragma once

#include "device/dinput/linux/EvdevControllers.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class EvdevListTurns {
public:
    // Often enough that a set is given its calibration back within a few hundredths of a second
    // of the list's look finding it, or of udev finishing with its node.
    static constexpr std::chrono::milliseconds kPeriod{100};

    // Starts the thread; without one (the system refused it, which is logged) the list still
    // gets its turns from the device objects' calls.
    explicit EvdevListTurns(std::shared_ptr<EvdevControllerList> list,
                            std::chrono::milliseconds period = kPeriod);
    // Stops the thread and waits for its turn in progress to end.
    ~EvdevListTurns();
    EvdevListTurns(const EvdevListTurns&) = delete;
    EvdevListTurns& operator=(const EvdevListTurns&) = delete;

    bool Running() const { return m_thread.joinable(); }

private:
    void run();

    // Held for as long as the thread runs.
    const std::shared_ptr<EvdevControllerList> m_list;
    const std::chrono::milliseconds m_period;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stopping = false; // guarded by m_lock
    std::thread m_thread;
};
