// How long the GUI thread's handlers ran, as the test application measures each one it calls:
// the longest while a recording runs. A measurement to report, not to assert on: tests assert on
// structure (what a handler did), never on a duration.
#pragma once

#include <chrono>
#include <string>

namespace handler_times {

struct Longest {
    std::chrono::microseconds duration{0};
    std::string eventType; // the event's type name, as the toolkit numbers it
};

// Starts a recording (forgetting the last) and ends it.
void Start();
Longest Stop();

// Called by the test application around each handler.
bool Recording();
void Record(std::chrono::microseconds duration, int eventType);

} // namespace handler_times
