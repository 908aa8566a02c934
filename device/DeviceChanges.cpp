#include "device/DeviceChanges.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

// One watch's callback. `lock` is held while it runs, so that the destructor, which takes it to
// end the listener, returns only once no call is running and none can start.
struct DeviceChangeWatch::Listener {
    std::mutex lock;
    std::function<void()> changed; // empty once the watch is going

    void Tell() {
        std::lock_guard<std::mutex> guard(lock);
        if (changed)
            changed();
    }
};

namespace {

std::mutex listenersLock;
std::vector<std::weak_ptr<DeviceChangeWatch::Listener>>& listeners() {
    static std::vector<std::weak_ptr<DeviceChangeWatch::Listener>> all;
    return all;
}

} // namespace

DeviceChangeWatch::DeviceChangeWatch(std::function<void()> changed)
    : m_listener(std::make_shared<Listener>()) {
    m_listener->changed = std::move(changed);
    {
        std::lock_guard<std::mutex> guard(listenersLock);
        listeners().push_back(m_listener);
    }
    std::weak_ptr<Listener> listener = m_listener;
    m_system = StartSystemDeviceWatch(
        [listener] {
            if (const std::shared_ptr<Listener> alive = listener.lock())
                alive->Tell();
        },
        m_error);
    if (m_system)
        m_source = m_system->Name();
}

DeviceChangeWatch::~DeviceChangeWatch() {
    // The system's source stops first: its thread has ended when it is gone.
    m_system.reset();
    {
        std::lock_guard<std::mutex> guard(listenersLock);
        auto& all = listeners();
        all.erase(std::remove_if(all.begin(), all.end(),
                                 [this](const std::weak_ptr<Listener>& entry) {
                                     const std::shared_ptr<Listener> alive = entry.lock();
                                     return !alive || alive == m_listener;
                                 }),
                  all.end());
    }
    std::lock_guard<std::mutex> guard(m_listener->lock);
    m_listener->changed = nullptr;
}

void AnnounceDeviceChange() {
    std::vector<std::shared_ptr<DeviceChangeWatch::Listener>> alive;
    {
        std::lock_guard<std::mutex> guard(listenersLock);
        for (const std::weak_ptr<DeviceChangeWatch::Listener>& entry : listeners())
            if (std::shared_ptr<DeviceChangeWatch::Listener> listener = entry.lock())
                alive.push_back(std::move(listener));
    }
    for (const auto& listener : alive)
        listener->Tell();
}
