/*
 * Checks that the device watch notices when udev looks present but sends nothing. A thread moves
 * into an empty network namespace, starts the watch there and plugs a virtual set in and out,
 * while the watch's callback counts reports and the log hook collects messages. Each wait compares
 * against a count taken before the change it is about.
 */
#include "SilentUdevCheck.h"

#include "UhidDevice.h"
#include "device/DeviceChanges.h"
#include "device/dinput/linux/DeviceLayerLog.h"

#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The watch's reports, counted.
class Reports {
public:
    // Called by the watch, possibly while the test waits in WaitBeyond, hence the lock around the
    // count.
    void Add() {
        std::lock_guard<std::mutex> guard(m_lock);
        ++m_count;
        m_added.notify_all();
    }
    int Count() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_count;
    }
    // Pass a count taken before the change. A report that comes in before the wait begins is not
    // lost: with `seen` at 0 and the count already 1, this returns at once. False means that the
    // bound ran out.
    bool WaitBeyond(int seen, std::chrono::milliseconds bound) {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_added.wait_for(guard, bound, [&] { return m_count > seen; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_added;
    int m_count = 0;
};

} // namespace

void CheckSilentUdev(const GuestCheck& check) {
    const std::string tag = "silent udev: ";
    std::mutex logLock;
    std::vector<std::string> logged;
    // The hook refers to this function's locals, so it must be taken down before they go.
    SetDeviceLayerLog([&](const std::string& message) {
        std::lock_guard<std::mutex> guard(logLock);
        logged.push_back(message);
    });
    // Namespaces belong to a thread: this one alone moves into a network namespace of its own,
    // where the watch opens udev's monitor.
    std::thread([&] {
        // Must come before the watch is made: a netlink socket belongs to the namespace its thread
        // was in when it was opened. The calling thread stays where it was.
        const int moved = unshare(CLONE_NEWNET);
        if (!check(moved == 0, tag + "a network namespace of its own" +
                                   (moved == 0 ? "" : std::string(": ") + std::strerror(errno))))
            return;
        // Declared before the watch, so it is destroyed after it and the callback always has a
        // counter to add to.
        Reports reports;
        DeviceChangeWatch watch([&] { reports.Add(); });
        check(watch.Source() == "udev",
              tag + "udev's control socket is there: the watch starts on udev (" +
                  (watch.Source().empty() ? watch.Error() : watch.Source()) + ")");
        UhidDevice pedals(
            {"Brenvik PX7 Pedals", "uhid-kernel-test/silent-udev", "PX7-KT-0006", 0x1DD2, 0x22D0});
        int seen = reports.Count();
        const auto plugged = Clock::now();
        if (!check(pedals.Plug(5s), tag + "a set plugged in"))
            return;
        // The 5 s are the watch's own patience with udev; 2 s more leave room for a slow guest.
        const bool reported = reports.WaitBeyond(seen, 5s + 2s);
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - plugged).count();
        check(reported, tag + "reported all the same, once udev has had its 5 s (" +
                            std::to_string(took) + " ms after the plug)");
        {
            // Exactly one message is expected, so a warning repeated for each change would fail
            // here too.
            std::lock_guard<std::mutex> guard(logLock);
            check(logged.size() == 1 &&
                      logged[0].find("its events do not reach this program") != std::string::npos,
                  tag + "the log says why: " + (logged.empty() ? "nothing" : logged[0]));
        }
        // Counted again so that the plug's report does not answer for the unplug.
        seen = reports.Count();
        const auto pulled = Clock::now();
        check(pedals.Unplug(), tag + "the set unplugged");
        // Far shorter than the 5 s before, so passing shows that the watch no longer waits for
        // udev first.
        const bool heard = reports.WaitBeyond(seen, 1s);
        const auto late =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - pulled).count();
        check(heard, tag + "inotify alone reports the unplug within a second (" +
                         std::to_string(late) + " ms)");
    }).join();
    // Also runs after the thread's early returns, since those leave the lambda alone.
    SetDeviceLayerLog({});
}
