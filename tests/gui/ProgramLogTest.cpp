// What the device thread logs at its start reaches the program's log although the GUI thread
// has logged nothing yet: the program's start-up makes the log target before that thread runs.
#include "app/ProgramLog.h"
#include "device/DIHandlerThread.h"
#include "support/GuiTest.h"

#include <gmock/gmock.h>

#include <wx/log.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

// Tells, on the thread that queues, that the device list has been queued: by then the thread
// has logged its start-up messages, and the GUI thread has not touched the log meanwhile.
class EnumerationWatch : public wxEvtHandler {
public:
    void QueueEvent(wxEvent* event) override {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_listed = m_listed || event->GetEventType() == EVT_DI_DEVICES_ENUMERATED;
        }
        m_signal.notify_all();
        wxEvtHandler::QueueEvent(event);
    }
    bool WaitForList() {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_signal.wait_for(guard, std::chrono::seconds(10), [this] { return m_listed; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_signal;
    bool m_listed = false;
};

class ProgramLogTest : public ScriptedDirectInputTest {
public:
    ProgramLogTest() { wxLog::SetActiveTarget(nullptr); } // as at the program's start
    ~ProgramLogTest() override { delete wxLog::SetActiveTarget(&TestLog()); }
};

TEST_F(ProgramLogTest, StartUpMessagesOfTheDeviceThreadReachTheLog) {
    script->Script(DiCall::QueryJoyConfig, {E_NOINTERFACE});
    const int set = script->AddController(L"PX7", kVidPid22D2);
    script->Script(DiCall::GetVidPid, {static_cast<HRESULT>(DIERR_UNPLUGGED)}, set);

    InstallProgramLog();
    EnumerationWatch main;
    DIHandlerThread thread(&main, nullptr);
    ASSERT_EQ(thread.Start(), wxTHREAD_NO_ERROR);
    ASSERT_TRUE(main.WaitForList());

    // The test application's traits make a log the test reads in place of the GUI log.
    auto* log = dynamic_cast<CapturedLog*>(wxLog::GetActiveTarget());
    ASSERT_NE(log, nullptr) << "the start-up made the application's log target";
    const std::vector<std::string> expected = {
        "Critical error: Unable to create IDirectInputJoyConfig object!",
        "Critical error: Couldn't retrieve device VID and PID: DIERR_UNPLUGGED"};
    EXPECT_THAT(log->Messages(), ::testing::IsSupersetOf(expected));
    thread.Stop();
}

TEST_F(ProgramLogTest, KeepsATargetAlreadySet) {
    auto own = std::make_unique<CapturedLog>();
    wxLog::SetActiveTarget(own.get());
    InstallProgramLog();
    EXPECT_EQ(wxLog::SetActiveTarget(nullptr), own.get());
}

} // namespace
