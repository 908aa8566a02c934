/*
 * Runs the toolkit's event handling by hand for tests that have no main loop, and keeps logged
 * warnings and errors where a test can read them. The fixture puts a scripted DirectInput behind
 * the creation seam and empties the log, so a test can drive the script, pump until its condition
 * holds, then read the messages. The log is shared by the whole process, while each fixture has
 * its own script.
 */
#include "support/GuiTest.h"

#include "device/DeviceSeams.h"

#include <wx/app.h>
#include <wx/utils.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <chrono>
#include <thread>

std::vector<std::string> CapturedLog::Messages() {
    // Flushing delivers held messages through DoLogRecord, which takes m_lock itself, so it has to
    // come before the lock: the mutex is not recursive.
    wxLog::FlushActive();
    std::lock_guard<std::mutex> guard(m_lock);
    return m_messages;
}

bool CapturedLog::Contains(const std::string& message) {
    const auto messages = Messages();
    return std::find(messages.begin(), messages.end(), message) != messages.end();
}

void CapturedLog::Clear() {
    wxLog::FlushActive();
    std::lock_guard<std::mutex> guard(m_lock);
    m_messages.clear();
}

void CapturedLog::DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&) {
    // Level numbers rise as severity falls, so anything above wxLOG_Warning is a mere notice and
    // is dropped.
    if (level > wxLOG_Warning)
        return;
    std::lock_guard<std::mutex> guard(m_lock);
    m_messages.push_back(message.utf8_string());
}

CapturedLog& TestLog() {
    static CapturedLog* log = [] {
        auto* created = new CapturedLog;
        delete wxLog::SetActiveTarget(created);
        return created;
    }();
    return *log;
}

void FailTestOnToolkitAssert(const wxString& file, int line, const wxString& func,
                             const wxString& cond, const wxString& msg) {
    ADD_FAILURE_AT(file.utf8_str(), line)
        << "toolkit assertion in " << func << ": " << cond << " " << msg;
}

// The application object may be a console one (the device thread's tests), so it is reached
// through wxAppConsole.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        wxAppConsole::GetInstance()->ProcessPendingEvents();
        wxAppConsole::GetInstance()->Yield(true);
#ifdef _WIN32
        // The toolkit's yield leaves timers' messages to the event loop, which tests do not
        // run: they are dispatched here, as the loop would.
        MSG message;
        while (PeekMessage(&message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE))
            DispatchMessage(&message);
#endif
        wxAppConsole::GetInstance()->ProcessPendingEvents();
        // Asked after a round of pumping and before the deadline, so even a timeout of 0 handles
        // pending events once and can succeed.
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void PumpFor(int ms) {
    PumpUntil([] { return false; }, ms);
}

ScriptedDirectInputTest::ScriptedDirectInputTest() : script(std::make_shared<DirectInputScript>()) {
    SetDirectInputCreateFunction([script = script](HINSTANCE instance, DWORD version, REFIID riid,
                                                   LPVOID* out, LPUNKNOWN outer) {
        return script->Create(instance, version, riid, out, outer);
    });
    TestLog().Clear();
}

ScriptedDirectInputTest::~ScriptedDirectInputTest() {
    SetDirectInputCreateFunction({});
    // Reset although the constructor leaves it alone: a function that a test set here would
    // otherwise reach the next test.
    SetThreadStartFunction({});
}
