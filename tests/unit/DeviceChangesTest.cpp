// Word of devices coming and going: announcements reach every watch and stop with it; the
// inotify source (the one that runs where udev does not) reports nodes that appear, change their
// permissions and go, in a folder that may not exist yet; the udev source tells changes apart
// from plugs, reads on through an overflow, and gives way to inotify when udev fails or never
// answers.
#include "device/DeviceChanges.h"
#include "device/dinput/DeviceNodeChanges.h"
#include "device/dinput/linux/DeviceLayerLog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <vector>
#endif

namespace {

using namespace std::chrono_literals;

// Counts the calls of a watch's callback and waits for the next ones.
class Calls {
public:
    std::function<void()> Callback() {
        return [this] {
            std::lock_guard<std::mutex> guard(m_lock);
            ++m_count;
            m_changed.notify_all();
        };
    }
    int Count() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_count;
    }
    // Whether the count passes `seen` within a generous bound.
    bool WaitBeyond(int seen) {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_changed.wait_for(guard, 10s, [&] { return m_count > seen; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_count = 0;
};

TEST(DeviceChanges, AnnouncementsReachEveryWatchUntilItGoes) {
    Calls first;
    Calls second;
    auto one = std::make_unique<DeviceChangeWatch>(first.Callback());
    {
        DeviceChangeWatch two(second.Callback());
        AnnounceDeviceChange();
        EXPECT_EQ(first.Count(), 1);
        EXPECT_EQ(second.Count(), 1);
    }
    AnnounceDeviceChange();
    EXPECT_EQ(first.Count(), 2);
    EXPECT_EQ(second.Count(), 1) << "a watch that is gone hears nothing";
    one.reset();
    AnnounceDeviceChange();
    EXPECT_EQ(first.Count(), 2);
}

// The system's source starts here: udev's monitor where udev runs, inotify where it does not,
// Windows' device notification there.
TEST(DeviceChanges, TheSystemsSourceStarts) {
    Calls calls;
    DeviceChangeWatch watch(calls.Callback());
#ifdef _WIN32
    EXPECT_EQ(watch.Source(), "device notification") << watch.Error();
#else
    EXPECT_EQ(watch.Source(), UdevRuns() ? "udev" : "inotify") << watch.Error();
#endif
    EXPECT_TRUE(watch.Error().empty());
}

#ifndef _WIN32
TEST(DeviceChanges, InotifySourceReportsNodesInAFolderThatComesLater) {
    char parent[] = "/tmp/brenvik-watch-XXXXXX";
    ASSERT_NE(mkdtemp(parent), nullptr);
    const std::string folder = std::string(parent) + "/input";
    const std::string node = folder + "/event5";

    Calls calls;
    std::string error;
    auto source = StartInotifyDeviceWatch(folder, calls.Callback(), error);
    ASSERT_NE(source, nullptr) << error;
    EXPECT_EQ(source->Name(), "inotify");

    int seen = calls.Count();
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    EXPECT_TRUE(calls.WaitBeyond(seen)) << "the folder appeared";

    struct Step {
        const char* what;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"a node appeared", [&] { std::ofstream(node).put('x'); }},
        {"its permissions changed (udev's rules, or a group given access)",
         [&] { chmod(node.c_str(), 0660); }},
        {"it went", [&] { unlink(node.c_str()); }},
        {"it came back", [&] { std::ofstream(node).put('x'); }},
    };
    for (const Step& step : steps) {
        seen = calls.Count();
        step.act();
        EXPECT_TRUE(calls.WaitBeyond(seen)) << step.what;
    }

    // Stopped, it reports nothing more.
    source.reset();
    seen = calls.Count();
    unlink(node.c_str());
    usleep(100000);
    EXPECT_EQ(calls.Count(), seen);
    rmdir(folder.c_str());
    rmdir(parent);
}

TEST(DeviceChanges, InotifySourceWithoutItsParentFolderSaysWhy) {
    Calls calls;
    std::string error;
    auto source = StartInotifyDeviceWatch("/nonexistent-brenvik/input", calls.Callback(), error);
    EXPECT_EQ(source, nullptr);
    EXPECT_NE(error.find("/nonexistent-brenvik"), std::string::npos) << error;
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
}

// ---- The udev source, over a stand-in for udev's monitor --------------------------------------

// udev's monitor as a test scripts it: readings handed out in order, readable while there are.
class ScriptedMonitor : public UdevMonitorPort {
public:
    // Shared with the test, which keeps pushing while the watch owns (and may drop) the port.
    struct Queue {
        Queue() : fd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
        ~Queue() { close(fd); }
        Queue(const Queue&) = delete;
        Queue& operator=(const Queue&) = delete;

        void Push(UdevReading reading) {
            {
                std::lock_guard<std::mutex> guard(lock);
                readings.push_back(std::move(reading));
            }
            const std::uint64_t one = 1;
            EXPECT_EQ(write(fd, &one, sizeof(one)), static_cast<ssize_t>(sizeof(one)));
        }

        std::mutex lock;
        std::deque<UdevReading> readings; // guarded by lock
        const int fd;
    };
    const std::shared_ptr<Queue> queue = std::make_shared<Queue>();

    int Fd() const override { return queue->fd; }
    UdevReading Receive() override {
        std::lock_guard<std::mutex> guard(queue->lock);
        if (queue->readings.empty()) {
            // Cleared before the queue is looked at again: a push after this wakes poll() anew.
            std::uint64_t count = 0;
            (void)!read(queue->fd, &count, sizeof(count));
            if (queue->readings.empty())
                return {};
        }
        UdevReading reading = queue->readings.front();
        queue->readings.pop_front();
        return reading;
    }
};

UdevReading device(const std::string& action, const std::string& sysName) {
    UdevReading reading;
    reading.kind = UdevReading::Kind::Device;
    reading.action = action;
    reading.sysName = sysName;
    reading.sysPath = "/sys/devices/virtual/misc/uhid/0003:1DD2:22D0.0001/input/input7/" + sysName;
    return reading;
}

UdevReading reading(UdevReading::Kind kind, int error = 0) {
    UdevReading result;
    result.kind = kind;
    result.error = error;
    return result;
}

// A folder of nodes of its own, and what the device layer's log says meanwhile.
class UdevWatchTest : public ::testing::Test {
public:
    UdevWatchTest() {
        char parent[] = "/tmp/brenvik-udev-watch-XXXXXX";
        EXPECT_NE(mkdtemp(parent), nullptr);
        m_parent = parent;
        folder = m_parent + "/input";
        EXPECT_EQ(mkdir(folder.c_str(), 0755), 0);
        SetDeviceLayerLog([this](const std::string& message) {
            std::lock_guard<std::mutex> guard(m_logLock);
            m_logged.push_back(message);
        });
    }
    ~UdevWatchTest() override {
        SetDeviceLayerLog({});
        for (const std::string& node : m_nodes)
            unlink(node.c_str());
        rmdir(folder.c_str());
        rmdir(m_parent.c_str());
    }

protected:
    // A watch with udev's socket there and `monitor` for udev's monitor (the watch owns it).
    std::unique_ptr<DeviceChangeWatch::SystemSource> Start(std::unique_ptr<UdevMonitorPort> monitor,
                                                           std::chrono::milliseconds bound) {
        LinuxWatchOptions options;
        options.udev = true;
        auto given = std::make_shared<std::unique_ptr<UdevMonitorPort>>(std::move(monitor));
        options.openMonitor = [given](std::string&) { return std::move(*given); };
        options.directory = folder;
        options.udevAnswerBound = bound;
        std::string error;
        auto source = StartLinuxDeviceWatch(options, calls.Callback(), error);
        EXPECT_NE(source, nullptr) << error;
        return source;
    }

    void MakeNode(const std::string& name) {
        m_nodes.push_back(folder + "/" + name);
        std::ofstream(m_nodes.back()).put('x');
    }

    std::vector<std::string> Logged() {
        std::lock_guard<std::mutex> guard(m_logLock);
        return m_logged;
    }

    std::string folder;
    Calls calls;

private:
    std::string m_parent;
    std::vector<std::string> m_nodes;
    std::mutex m_logLock;
    std::vector<std::string> m_logged;
};

TEST_F(UdevWatchTest, ChangesAreToldAsChangesNeverAsPlugsAndAnOverflowIsReadOn) {
    std::mutex lock;
    std::vector<std::string> changedPaths;
    DeviceNodeChangeListener listener([&](const std::string& sysPath) {
        std::lock_guard<std::mutex> guard(lock);
        changedPaths.push_back(sysPath);
    });
    auto monitor = std::make_unique<ScriptedMonitor>();
    const auto queue = monitor->queue;
    auto source = Start(std::move(monitor), 10s);
    EXPECT_EQ(source->Name(), "udev");

    struct Step {
        const char* what = nullptr;
        UdevReading said;
        bool reported = false;
    };
    const Step steps[] = {
        {"a set's node added", device("add", "event5"), true},
        {"udev's rules ran again over it", device("change", "event5"), false},
        {"its joystick node added", device("add", "js0"), false},
        {"the monitor overflowed: events were lost", reading(UdevReading::Kind::Overflow), true},
        {"a message refused", reading(UdevReading::Kind::Skipped, EPERM), false},
        {"the node removed, after the overflow", device("remove", "event5"), true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const int seen = calls.Count();
        queue->Push(step.said);
        if (step.reported) {
            EXPECT_TRUE(calls.WaitBeyond(seen));
        } else {
            // Something that is reported, to know the step before it has been read.
            queue->Push(device("add", "event6"));
            ASSERT_TRUE(calls.WaitBeyond(seen));
            EXPECT_EQ(calls.Count(), seen + 1) << "only the add after it was reported";
        }
    }
    std::lock_guard<std::mutex> guard(lock);
    ASSERT_EQ(changedPaths.size(), 1u) << "the change, told to those who keep something on it";
    EXPECT_EQ(changedPaths[0], device("change", "event5").sysPath);
    EXPECT_TRUE(Logged().empty());
}

TEST_F(UdevWatchTest, AMonitorThatFailsIsLoggedAndInotifyTakesOver) {
    auto monitor = std::make_unique<ScriptedMonitor>();
    const auto queue = monitor->queue;
    auto source = Start(std::move(monitor), 10s);
    int seen = calls.Count();
    queue->Push(reading(UdevReading::Kind::Failed, EPROTO));
    EXPECT_TRUE(calls.WaitBeyond(seen)) << "what udev said since its last word is lost";
    const std::vector<std::string> logged = Logged();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0], "udev's monitor failed: " + std::string(std::strerror(EPROTO)) +
                             ". Watching " + folder + " for pedal sets instead.");
    EXPECT_EQ(source->Name(), "inotify");

    seen = calls.Count();
    MakeNode("event5");
    EXPECT_TRUE(calls.WaitBeyond(seen)) << "a node appearing is heard through inotify";
}

// udev's control socket is there, but its monitor never says anything (a container with the
// host's /run/udev in a network namespace of its own): the first node that comes is reported
// once udev has had its time, and inotify goes on alone.
TEST_F(UdevWatchTest, UdevThatNeverAnswersGivesWayToInotify) {
    auto source = Start(std::make_unique<ScriptedMonitor>(), 200ms);
    EXPECT_EQ(source->Name(), "udev") << "trusted until a node comes and udev says nothing";
    int seen = calls.Count();
    MakeNode("event5");
    EXPECT_TRUE(calls.WaitBeyond(seen)) << "the node is reported all the same";
    EXPECT_EQ(source->Name(), "inotify");
    const std::vector<std::string> logged = Logged();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("its events do not reach this program"), std::string::npos)
        << logged[0];

    seen = calls.Count();
    MakeNode("event6");
    EXPECT_TRUE(calls.WaitBeyond(seen)) << "and the next one at once";
}

// udev's monitor speaks of the node inotify saw: udev answers and is the only word from then on,
// so a set is reported once udev is done with it, not when its node appears.
TEST_F(UdevWatchTest, UdevThatAnswersIsTrustedAndInotifyLeftBehind) {
    auto monitor = std::make_unique<ScriptedMonitor>();
    const auto queue = monitor->queue;
    auto source = Start(std::move(monitor), 10s);
    const int seen = calls.Count();
    MakeNode("event5");
    usleep(100000);
    EXPECT_EQ(calls.Count(), seen) << "a node inotify saw waits for udev's word";
    queue->Push(device("add", "event5"));
    ASSERT_TRUE(calls.WaitBeyond(seen));
    EXPECT_EQ(calls.Count(), seen + 1);

    MakeNode("event6");
    chmod(folder.c_str(), 0750);
    usleep(100000);
    EXPECT_EQ(calls.Count(), seen + 1) << "inotify no longer speaks";
    EXPECT_EQ(source->Name(), "udev");
    EXPECT_TRUE(Logged().empty());
}

// A real monitor whose reader is held up while the test says so, as a busy thread would be.
class HeldUpMonitor : public UdevMonitorPort {
public:
    explicit HeldUpMonitor(std::unique_ptr<UdevMonitorPort> real) : m_real(std::move(real)) {}

    struct Gate {
        std::mutex lock;
        std::condition_variable opened;
        bool open = true;
        void Set(bool value) {
            {
                std::lock_guard<std::mutex> guard(lock);
                open = value;
            }
            opened.notify_all();
        }
    };
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();

    int Fd() const override { return m_real->Fd(); }
    UdevReading Receive() override {
        std::unique_lock<std::mutex> guard(gate->lock);
        gate->opened.wait(guard, [this] { return gate->open; });
        guard.unlock();
        return m_real->Receive();
    }

private:
    std::unique_ptr<UdevMonitorPort> m_real;
};

// The real overflow: a monitor of the kernel's announcements with the smallest buffer, flooded
// by announcements the kernel makes when asked to (which only root may ask) while its reader is
// held up. Each flood is reported, so the watch read on after the first one.
TEST_F(UdevWatchTest, AnOverflowingMonitorIsReadOn) {
    const char* const trigger = "/sys/class/mem/null/uevent";
    if (geteuid() != 0 || access(trigger, W_OK) != 0)
        GTEST_SKIP() << "needs root and a writable " << trigger;
    std::string error;
    auto real = OpenUdevMonitor("kernel", 4096, error);
    ASSERT_NE(real, nullptr) << error;
    auto monitor = std::make_unique<HeldUpMonitor>(std::move(real));
    const auto gate = monitor->gate;
    auto source = Start(std::move(monitor), 10s);
    for (int flood = 0; flood < 2; ++flood) {
        SCOPED_TRACE("flood " + std::to_string(flood + 1));
        const int seen = calls.Count();
        gate->Set(false);
        for (int event = 0; event < 200; ++event) {
            const int fd = open(trigger, O_WRONLY | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            EXPECT_EQ(write(fd, "change", 6), 6);
            close(fd);
        }
        gate->Set(true);
        EXPECT_TRUE(calls.WaitBeyond(seen)) << "the overflow is reported";
    }
    EXPECT_EQ(source->Name(), "udev");
    EXPECT_TRUE(Logged().empty());
}

#endif

} // namespace
