/*
 * Keeps the single longest handler run between Start and Stop, with the name of its event. Record
 * does not look at the flag, so its caller has to ask Recording first; only the flag is atomic.
 */
#include "support/HandlerTimes.h"

#include "device/DeviceEvents.h"

#include <wx/event.h>

#include <atomic>

namespace handler_times {
namespace {

std::atomic<bool> recording{false};
Longest longest;

std::string NameOf(int type) {
    struct Named {
        wxEventType type;
        const char* name;
    };
    // Compared at run time, not in a switch, because the toolkit hands out event type numbers
    // while the program runs.
    const Named named[] = {{EVT_DI_DEVICES_ENUMERATED, "EVT_DI_DEVICES_ENUMERATED"},
                           {EVT_DI_DEVICE_SELECTED, "EVT_DI_DEVICE_SELECTED"},
                           {EVT_DI_DEVICE_ADDED, "EVT_DI_DEVICE_ADDED"},
                           {EVT_DI_DEVICE_POLLED, "EVT_DI_DEVICE_POLLED"},
                           {wxEVT_IDLE, "wxEVT_IDLE"},
                           {wxEVT_ASYNC_METHOD_CALL, "wxEVT_ASYNC_METHOD_CALL"}};
    for (const Named& entry : named)
        if (entry.type == type)
            return entry.name;
    return "event type " + std::to_string(type);
}

} // namespace

void Start() {
    longest = Longest{};
    recording = true;
}

Longest Stop() {
    recording = false;
    return longest;
}

bool Recording() {
    return recording;
}

// GUI thread only, like the handlers it measures.
void Record(std::chrono::microseconds duration, int eventType) {
    // Strictly longer: of runs of 300, 900 and 900 microseconds, the first 900 stays.
    if (duration > longest.duration)
        longest = {duration, NameOf(eventType)};
}

} // namespace handler_times
