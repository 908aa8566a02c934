#include "device/dinput/DeviceNodeChanges.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

// One listener's function. `lock` is held while it runs, so that the destructor, which takes it
// to end the listener, returns only once no call is running and none can start.
struct DeviceNodeChangeListener::Callback {
    std::mutex lock;
    std::function<void(const std::string&)> changed; // empty once the listener is going

    void Tell(const std::string& sysPath) {
        std::lock_guard<std::mutex> guard(lock);
        if (changed)
            changed(sysPath);
    }
};

namespace {

std::mutex callbacksLock;
std::vector<std::weak_ptr<DeviceNodeChangeListener::Callback>>& callbacks() {
    static std::vector<std::weak_ptr<DeviceNodeChangeListener::Callback>> all;
    return all;
}

} // namespace

DeviceNodeChangeListener::DeviceNodeChangeListener(
    std::function<void(const std::string& sysPath)> changed)
    : m_callback(std::make_shared<Callback>()) {
    m_callback->changed = std::move(changed);
    std::lock_guard<std::mutex> guard(callbacksLock);
    callbacks().push_back(m_callback);
}

DeviceNodeChangeListener::~DeviceNodeChangeListener() {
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

void AnnounceDeviceNodeChanged(const std::string& sysPath) {
    std::vector<std::shared_ptr<DeviceNodeChangeListener::Callback>> alive;
    {
        std::lock_guard<std::mutex> guard(callbacksLock);
        for (const auto& entry : callbacks())
            if (std::shared_ptr<DeviceNodeChangeListener::Callback> callback = entry.lock())
                alive.push_back(std::move(callback));
    }
    for (const auto& callback : alive)
        callback->Tell(sysPath);
}
