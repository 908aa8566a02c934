// Word of devices coming and going: announcements reach every watch and stop with it, and the
// inotify source (the one that runs where udev does not) reports nodes that appear, change their
// permissions and go, in a folder that may not exist yet.
#include "device/DeviceChanges.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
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
#endif

} // namespace
