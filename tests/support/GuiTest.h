// Helpers for tests on real windows: a log the tests can read, bounded event pumping, and a
// scripted DirectInput installed behind the device code's creation seam.
#pragma once

#include "device/dinput/PedalAxes.h"
#include "device/dinput/testing/ScriptedDirectInput.h"

#include <gtest/gtest.h>

#include <wx/log.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Collects every message logged (the GUI log's modal boxes would hang a test).
class CapturedLog : public wxLog {
public:
    // Includes messages the device thread logged that are still held for the GUI thread.
    std::vector<std::string> Messages();
    bool Contains(const std::string& message);
    void Clear();

protected:
    void DoLogRecord(wxLogLevel level, const wxString& message,
                     const wxLogRecordInfo& info) override;

private:
    std::mutex m_lock;
    std::vector<std::string> m_messages;
};

CapturedLog& TestLog();

// A failed toolkit assertion fails the running test.
void FailTestOnToolkitAssert(const wxString& file, int line, const wxString& func,
                             const wxString& cond, const wxString& msg);

// Handles pending events and toolkit work until `done` holds or `timeoutMs` passes; returns
// whether `done` held.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000);
// Handles what is pending now, then keeps pumping for `ms`.
void PumpFor(int ms);

// Installs a fresh DirectInputScript as the platform's DirectInput for the test's lifetime and
// clears the log.
class ScriptedDirectInputTest : public ::testing::Test {
public:
    ScriptedDirectInputTest();
    ~ScriptedDirectInputTest() override;

protected:
    std::shared_ptr<DirectInputScript> script;
};

// A pedal set the kernel reports (it has an event node, so its calibration can be kept), each
// axis over the full range; returns its controller index.
inline int AddKernelSet(DirectInputScript& script, const std::wstring& name, DWORD vidPid,
                        const std::wstring& node) {
    const int controller = script.AddController(name, vidPid);
    for (DWORD object : kPedalAxisObjects)
        script.SetCalibration(controller, object, 0, 32767, 65535);
    script.SetPath(controller, node);
    return controller;
}

// The product names and ids the tests use.
constexpr DWORD kVidPid22D2 = 0x22D21DD2;
constexpr DWORD kVidPid22D0 = 0x22D01DD2;
