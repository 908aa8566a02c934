/*
 * Keeps one process-wide log function behind a mutex and runs it on the thread that reports the
 * message.
 */
#include "device/dinput/linux/DeviceLayerLog.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace {
std::mutex logLock;
DeviceLayerLogFunction logFunction;
} // namespace

void SetDeviceLayerLog(DeviceLayerLogFunction log) {
    std::lock_guard<std::mutex> guard(logLock);
    logFunction = std::move(log);
}

void LogDeviceLayerError(const std::string& message) {
    // The copy is called after unlocking, so a log function may itself call SetDeviceLayerLog
    // without deadlocking.
    DeviceLayerLogFunction log;
    {
        std::lock_guard<std::mutex> guard(logLock);
        log = logFunction;
    }
    if (log)
        log(message);
    else
        std::fprintf(stderr, "%s\n", message.c_str());
}
