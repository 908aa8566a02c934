/*
 * Measures how long a report sent by the emulated pedal set takes to wake a reader of an event
 * node. The same measurement runs first on the set's own node, then on the node the shaper makes
 * from it, so the second can be read against the first. Only the number of reports that arrived is
 * checked; the times are printed and fail nothing.
 */
#include "ShapedLatencyCheck.h"

#include "GuestDevices.h"
#include "UhidDevice.h"
#include "device/linux/UinputPedalShaper.h"

#include <fcntl.h>
#include <linux/input.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Milliseconds from each of `count` reports of the real set to a reader of `node` woken by the
// event it caused; the reports change every axis, 2 ms apart.
std::vector<double> latencies(UhidDevice& pedals, const std::string& node, int count) {
    std::vector<double> taken;
    const int fd = ::open(node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return taken;
    input_event events[64];
    // Events queued since the open would wake the first poll at once and give a false short time.
    // The node is non-blocking, so the read fails once the queue is empty and the loop ends.
    while (::read(fd, events, sizeof events) > 0) {
    }
    for (int report = 0; report < count; ++report) {
        // Report 0 sends 1000, report 1 sends 21001, report 2 sends 1002. The swing of about 20000
        // matters because the kernel drops an axis value that is unchanged or within its fuzz, and
        // such a report would wake nobody.
        const auto value = static_cast<std::uint16_t>(1000 + (report % 2) * 20000 + report);
        const auto sent = Clock::now();
        pedals.Send(value, value, value);
        pollfd wait{fd, POLLIN, 0};
        // A report with no event within 500 ms adds no entry, so a result shorter than `count`
        // tells the caller that some were lost.
        if (::poll(&wait, 1, 500) == 1)
            taken.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
        while (::read(fd, events, sizeof events) > 0) {
        }
        std::this_thread::sleep_for(2ms);
    }
    ::close(fd);
    // percentile picks by position and needs ascending order.
    std::sort(taken.begin(), taken.end());
    return taken;
}

// The value below which `share` of the sorted `values` lie.
double percentile(const std::vector<double>& values, double share) {
    if (values.empty())
        return -1.0;
    // Nearest rank, without interpolation: for 300 values a share of 0.99 gives 0.99 * 299 =
    // 296.01, so index 296.
    const auto at =
        static_cast<std::size_t>(std::lround(share * static_cast<double>(values.size() - 1)));
    return values[std::min(at, values.size() - 1)];
}

} // namespace

void CheckShapedLatency(const GuestCheck& check, int reports) {
    const std::string tag = "shaped latency: ";
    const auto system = LinuxEvdevSystem();
    const std::string phys = "usb-kernel-test/shaped-latency";
    UhidDevice pedals({"Brenvik PX7 Pedals", phys, "PX7-KT-LATENCY", 0x1DD2, 0x22D0});
    std::optional<std::string> node;
    if (!check(pedals.Plug(5s) &&
                   WaitUntil([&] { return (node = NodeOnPort(*system, phys)).has_value(); }, 5s),
               tag + "a pedal set plugged in"))
        return;
    // The floor: the real set's own node, read without a shaper.
    const auto floor = latencies(pedals, *node, reports);

    UinputPedalShaper shaper;
    const pedal_shaping::Target target{"PX7-KT-LATENCY", *node, "Brenvik PX7 Pedals", 0x1DD2,
                                       0x22D0};
    const pedal_set::SetCalibration full{{{0, 32767, 65535}, {0, 32767, 65535}, {0, 32767, 65535}}};
    // Holds the reason when the shaper refuses, and is empty when the set runs.
    const auto refused = shaper.Shape(target, full, pedal_shaping::Settings{});
    if (!check(!refused, tag + "the shaped set runs" + (refused ? ": " + *refused : "")))
        return;
    std::string shapedNode;
    if (!check(WaitUntil(
                   [&] {
                       // Asked again at each look, as the name may still be empty or its node not
                       // yet there.
                       shapedNode = shaper.ShapedNode(target.key);
                       return !shapedNode.empty() && system->Exists(shapedNode);
                   },
                   5s),
               tag + "the shaped set has an event node"))
        return;
    // From a change of the real set to the shaped set's event, beside the floor.
    const auto shaped = latencies(pedals, shapedNode, reports);
    check(shaped.size() == static_cast<std::size_t>(reports) &&
              floor.size() == static_cast<std::size_t>(reports),
          tag + "every report of the real set reaches the shaped set's readers (" +
              std::to_string(shaped.size()) + " and " + std::to_string(floor.size()) + " of " +
              std::to_string(reports) + ")");
    std::printf("# bench: shaped set latency p50 %.3f ms, p99 %.3f ms over %zu reports; floor "
                "(the real set's own node, no shaper) p50 %.3f ms, p99 %.3f ms; p99 ratio "
                "%.2f\n",
                percentile(shaped, 0.5), percentile(shaped, 0.99), shaped.size(),
                percentile(floor, 0.5), percentile(floor, 0.99),
                percentile(shaped, 0.99) / percentile(floor, 0.99));
    shaper.Stop(target.key);
    pedals.Unplug();
}
