// Word inside the program that something happened to a device, told to whoever listens: one
// channel per kind of word, each with its own listeners. A listener's function runs on the
// thread that announces, under that listener's own lock, so that once its Listener has been
// destroyed it never runs again and no call of it is still running. No toolkit here.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

template <typename... Word> class Announcements {
public:
    using Function = std::function<void(Word...)>;

    // One listener's function; empty once its listener is going.
    struct Callback {
        std::mutex lock;
        Function told;

        void Tell(Word... word) {
            std::lock_guard<std::mutex> guard(lock);
            if (told)
                told(word...);
        }
    };

    // Listens from construction to destruction.
    class Listener {
    public:
        Listener(Announcements& channel, Function told)
            : m_channel(channel), m_callback(std::make_shared<Callback>()) {
            m_callback->told = std::move(told);
            m_channel.add(m_callback);
        }
        ~Listener() {
            m_channel.remove(m_callback);
            std::lock_guard<std::mutex> guard(m_callback->lock);
            m_callback->told = nullptr;
        }
        Listener(const Listener&) = delete;
        Listener& operator=(const Listener&) = delete;

        // Tells this listener alone, as an announcement does; nothing once it has gone.
        std::function<void(Word...)> Teller() const {
            std::weak_ptr<Callback> callback = m_callback;
            return [callback](Word... word) {
                if (const std::shared_ptr<Callback> alive = callback.lock())
                    alive->Tell(word...);
            };
        }

    private:
        Announcements& m_channel;
        std::shared_ptr<Callback> m_callback;
    };

    // Tells every listener there is now. The list's lock is not held while they run, so that a
    // listener may come or go meanwhile.
    void Announce(Word... word) {
        std::vector<std::shared_ptr<Callback>> alive;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            for (const std::weak_ptr<Callback>& entry : m_callbacks)
                if (std::shared_ptr<Callback> callback = entry.lock())
                    alive.push_back(std::move(callback));
        }
        for (const auto& callback : alive)
            callback->Tell(word...);
    }

private:
    void add(const std::shared_ptr<Callback>& callback) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_callbacks.push_back(callback);
    }
    void remove(const std::shared_ptr<Callback>& callback) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_callbacks.erase(std::remove_if(m_callbacks.begin(), m_callbacks.end(),
                                         [&callback](const std::weak_ptr<Callback>& entry) {
                                             const std::shared_ptr<Callback> alive = entry.lock();
                                             return !alive || alive == callback;
                                         }),
                          m_callbacks.end());
    }

    std::mutex m_lock; // guards m_callbacks
    std::vector<std::weak_ptr<Callback>> m_callbacks;
};
