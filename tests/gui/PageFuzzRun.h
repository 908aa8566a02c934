// One run of the page fuzz: the window with two scripted sets of one model, driven through a
// scenario's actions, each checked against the rules (PageFuzzRules) and the page's history
// (PageFuzzHistory); the answers it gives the questions that open (PageFuzzAnswers).
#pragma once

#include "device/dinput/testing/ScriptedDirectInput.h"
#include "gui/PageFuzzActions.h"
#include "gui/PageFuzzAnswers.h"
#include "gui/PageFuzzHistory.h"
#include "support/FakeKeeper.h"
#include "support/SteppedThread.h"
#include "ui/MainFrame.h"
#include "ui/PedalSetTemplatePanel.h"

#include <wx/log.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class MainMenuBar;
class wxButton;

namespace page_fuzz {

struct Outcome {
    long failedAt = -1; // index of the first action after which the rule broke, or -1
    std::string why;
};

class FuzzRun {
public:
    explicit FuzzRun(const Scenario& scenario) : m_scenario(scenario) {}

    Outcome Run(long actionCount);

private:
    // Every message at every level, so the oracle can read why an axis was left out.
    class AllMessages : public wxLog {
    public:
        std::vector<std::string> messages;

    protected:
        void DoLogRecord(wxLogLevel, const wxString& message, const wxLogRecordInfo&) override {
            messages.push_back(message.utf8_string());
        }
    };

    void SetUp();

    // The program started: its window, its device thread and the pages it finds.
    void OpenFrame();

    void TearDown();

    // What the action set off, the questions it asked and what they led to; and the pages of
    // sets found meanwhile, which are built in turns of their own.
    // A window that closed meanwhile is not waited for: pumping may have destroyed it already.
    void Settle() const;

    // The window closed: scheduled for destruction, or destroyed already.
    bool WindowGone() const;

    static void Press(wxButton* button);

    MainMenuBar* MenuBar() const { return static_cast<MainMenuBar*>(m_frame->GetMenuBar()); }

    // The controller behind a page, by its record's instance: a set that was out when the
    // program started comes after the others.
    int ControllerOf(const PedalSetTemplatePanel* page) const {
        return ControllerOfId(page->GetDeviceId());
    }

    // The id of the record at `position` of the list, counted round what the list holds.
    int IdAtRound(int position) const;

    // Runs one action; returns why the rule broke, or nothing.
    std::string Do(const Action& action);

    // The page's history, as the account of it says (PageFuzzHistory), from the action's writes
    // to the set of `controller`.
    std::string FollowHistory(const Action& action, const PedalSetTemplatePanel* page,
                              int controller, const pedal_set::SetCalibration& heldBefore,
                              bool moved);

    // A set pulled out or plugged back in, as the system tells the device thread.
    void Plug(int set, bool in);

    // Both out, then back in the order given: the first back takes the lower node name.
    void Swap(int first);

    std::function<void()> Delivery(const Action& action);

    // The window hears of what the device thread queued; the calls it makes meanwhile are the
    // set's, not the user's.
    void DeliverNow();

    int ControllerOfId(int id) const;

    // The set's calibration in the device's axis order, as the keeper takes it.
    pedal_set::SetCalibration Held(int controller) const;

    // Nothing is kept that the set does not hold, and no header says "Kept on this computer"
    // for values its set does not hold.
    std::string CheckKeeping(int controller, std::size_t requestsBefore) const;

    static bool ShowsHeld(const std::optional<LONG> (&shown)[3], const std::array<LONG, 3>& held);

    bool LoggedInvalid(const Pedal& pedal) const;

    bool Logged(const std::string& message) const;

    // A set plugged back in during the action takes what was kept while it was out, through its
    // own page, as the window hears that it is back: that write may reach a set whose page does
    // not show. `index` is the write's place among the action's calls.
    bool TakesKeptBack(const DiCallRecord& write, std::size_t index) const;

    std::string Check(const PedalSetTemplatePanel* page, bool hadUnwritten) const;

    const Scenario& m_scenario;
    std::shared_ptr<DirectInputScript> m_script;
    std::shared_ptr<FakeKeeper::Record> m_keeper = std::make_shared<FakeKeeper::Record>();
    QuietThread* m_thread = nullptr;
    MainFrame* m_frame = nullptr;
    Answers m_answers;
    HistoryAccount m_history;
    std::vector<int> m_pluggedBack; // sets plugged back in during the action
    // The action's calls (places in the script's list) made as the window heard of a set back.
    std::vector<std::size_t> m_deliveredCalls;
    AllMessages m_log;
    wxLog* m_previousLog = nullptr;
};

} // namespace page_fuzz
