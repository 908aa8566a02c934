#include "device/dinput/DeviceChangeListener.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

// One listener's function. `lock` is held while it runs, so that the destructor, which takes it
// to end the listener, returns only once no call is running and none can start.
struct DeviceChangeListener::Callback {
    std::mutex lock;
    std::function<void()> changed; // empty once the listener is going

    void Tell() {
        std::lock_guard<std::mutex> guard(lock);
        if (changed)
            changed();
    }
};

namespace {

std::mutex callbacksLock;
std::vector<std::weak_ptr<DeviceChangeListener::Callback>>& callbacks() {
    static std::vector<std::weak_ptr<DeviceChangeListener::Callback>> all;
    return all;
}

} // namespace

DeviceChangeListener::DeviceChangeListener(std::function<void()> changed)
    : m_callback(std::make_shared<Callback>()) {
    m_callback->changed = std::move(changed);
    std::lock_guard<std::mutex> guard(callbacksLock);
    callbacks().push_back(m_callback);
}

DeviceChangeListener::~DeviceChangeListener() {
    {
        std::lock_guard<std::mutex> guard(callbacksLock);
        auto& all = callbacks();
        all.erase(std::remove_if(all.begin(), all.end(),
                                 [this](const std::weak_ptr<Callback>& entry) {
                                     const std::shared_ptr<Callback> alive = entry.lock();
                                     return !alive || alive == m_callback;
                                 }),
                  all.end());
    }
    std::lock_guard<std::mutex> guard(m_callback->lock);
    m_callback->changed = nullptr;
}

std::function<void()> DeviceChangeListener::Teller() const {
    std::weak_ptr<Callback> callback = m_callback;
    return [callback] {
        if (const std::shared_ptr<Callback> alive = callback.lock())
            alive->Tell();
    };
}

void AnnounceDeviceChange() {
    std::vector<std::shared_ptr<DeviceChangeListener::Callback>> alive;
    {
        std::lock_guard<std::mutex> guard(callbacksLock);
        for (const std::weak_ptr<DeviceChangeListener::Callback>& entry : callbacks())
            if (std::shared_ptr<DeviceChangeListener::Callback> callback = entry.lock())
                alive.push_back(std::move(callback));
    }
    for (const auto& callback : alive)
        callback->Tell();
}
