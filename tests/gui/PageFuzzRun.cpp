/*
 * Plays a scenario of actions against a real MainFrame whose devices, keeper, log and message
 * answers are test doubles, and reports the first action after which a rule breaks. Run sets up,
 * calls Do for each action and tears down. Do notes the state beforehand, scripts the device's
 * results, performs the action, settles the event queue and then runs the checks, from keeping to
 * history. The checks share one list of device calls, cleared at the start of each action;
 * m_deliveredCalls holds indexes into it, so the two must be cleared together. If the window
 * closes during an action, Do opens a new frame and the scenario goes on.
 */
#include "gui/PageFuzzRun.h"

#include "gui/PageFuzzRules.h"

#include "device/DeviceSeams.h"
#include "device/HResultName.h"
#include "device/dinput/PedalAxes.h"
#include "support/FakeKeeper.h"
#include "support/FrameActions.h"
#include "support/FrameDependencies.h"
#include "support/GuiTest.h"
#include "support/PageControls.h"
#include "support/ShrinkFailingList.h"
#include "support/SteppedThread.h"
#include "ui/MainFrame.h"
#include "ui/MainMenuBar.h"
#include "ui/PedalSetTemplatePanel.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/simplebook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace page_fuzz;
using Page = PedalSetTemplatePanel;

namespace {

// ---- the oracle's own reading of a field ---------------------------------------------------

// Every "-" and "+", every text field, and each pedal's Min, Center and Max, from the page's
// pedal tabs.
std::vector<wxButton*> StepButtonsOf(const Page* page) {
    // Pedal order, then the order within a tab, fixes what an action's number means: the same
    // number must reach the same button each time a scenario is played.
    std::vector<wxButton*> buttons;
    for (const Pedal& pedal : Pedal::All())
        for (wxButton* button : SteppersOf(page->Tab(pedal)))
            buttons.push_back(button);
    return buttons;
}

std::vector<wxTextCtrl*> FieldsOf(const Page* page) {
    std::vector<wxTextCtrl*> fields;
    for (const Pedal& pedal : Pedal::All())
        for (wxTextCtrl* field : FieldsOf(page->Tab(pedal)))
            fields.push_back(field);
    return fields;
}

// The buttons of the wizard page on show, left to right.
std::vector<wxButton*> WizardButtonsOf(const Page* page) {
    // The book's page 0 offers only the start button, and so does no selection (-1).
    const int shown = page->Wizard().Book()->GetSelection();
    if (shown <= 0)
        return {page->Wizard().StartButton()};
    if (page->Wizard().Book()->GetCurrentPage() == &page->Wizard().Summary())
        return ButtonsOf(page->Wizard().Summary());
    // After page 0 each pedal has two pages, rest then push. Page 3 gives (3 - 1) / 2 = 1 and is
    // odd, so it is the second pedal's rest step; page 4 gives 3 / 2 = 1 and is even, its push
    // step. The summary must be ruled out first, as its number would point past the last pedal.
    const Pedal& pedal = Pedal::All().at(static_cast<std::size_t>(shown - 1) / 2);
    const CalibrationWizard& wizard = page->Wizard();
    return ButtonsOf(shown % 2 == 1 ? wizard.RestStep(pedal) : wizard.PushStep(pedal));
}

} // namespace

namespace page_fuzz {

// Plays the first actionCount actions, which must not exceed the scenario's list, and stops at the
// first that breaks a rule, returning its index and the reason. TearDown runs either way, so the
// global hooks set by SetUp do not outlive the run.
Outcome FuzzRun::Run(long actionCount) {
    Outcome outcome;
    SetUp();
    for (long i = 0; i < actionCount; ++i) {
        const std::string why = Do(m_scenario.actions[static_cast<std::size_t>(i)]);
        if (!why.empty()) {
            outcome = {i, why};
            break;
        }
    }
    TearDown();
    return outcome;
}

void FuzzRun::SetUp() {
    m_script = std::make_shared<DirectInputScript>();
    for (std::size_t set = 0; set < 2; ++set) {
        // One model: they share what is kept.
        const int controller = m_script->AddController(set == 0 ? L"PX7 A" : L"PX7 B", kVidPid22D0);
        m_script->SetPath(controller, set == 0 ? L"/dev/input/event5" : L"/dev/input/event6");
        // The order must match the scenario's calibration rows: row 0 goes to object 0x502, row 1
        // to 0x402 and row 2 to 0x302.
        const DWORD objects[] = {0x502, 0x402, 0x302};
        for (std::size_t axis = 0; axis < 3; ++axis) {
            const auto& values = m_scenario.calibration[set][axis];
            m_script->SetCalibration(controller, objects[axis], values[0], values[1], values[2]);
        }
        // Each flag decides one scripted result for reading this set's calibration, in order, so a
        // page can be built while some of its axes could not be read.
        std::vector<HRESULT> reads;
        for (const bool unreadable : m_scenario.unreadable[set])
            reads.push_back(unreadable ? E_FAIL : S_OK);
        m_script->Script(DiCall::GetCalibration, reads, controller);
    }
    // The lambda holds its own shared pointer, so the script lives as long as this function is
    // installed. It must be in place before OpenFrame, which starts finding devices.
    SetDirectInputCreateFunction([script = m_script](HINSTANCE instance, DWORD version, REFIID riid,
                                                     LPVOID* out, LPUNKNOWN outer) {
        return script->Create(instance, version, riid, out, outer);
    });
    m_previousLog = wxLog::SetActiveTarget(&m_log);
    m_answers.Register();
    OpenFrame();
}

// Starts the program, at set-up and again after an action closed the window. The script and the
// keeper carry over, so the new frame meets the calibrations as the last one left them; the
// history account is emptied, as a new frame has no steps.
void FuzzRun::OpenFrame() {
    MainFrameDependencies dependencies = TestFrameDependencies(FakeKeepers(m_keeper));
    dependencies.makeDeviceThread = [this](wxEvtHandler* handler, HWND window) {
        auto thread = std::make_unique<QuietThread>(handler, window);
        // The frame's side owns the thread; this bare pointer is for driving it by hand and is
        // replaced when the next frame is opened.
        m_thread = thread.get();
        return std::unique_ptr<DIHandlerThread>(std::move(thread));
    };
    m_frame = new MainFrame(std::move(dependencies));
    m_history.Forget();
    m_frame->Show();
    m_thread->Discover();
    Settle();
    m_script->ClearCalls();
}

void FuzzRun::TearDown() {
    // A forced close cannot be vetoed, so the run ends even with typed values on a page. The frame
    // is destroyed later, from the event loop, hence the wait before the log target and the create
    // function are put back.
    m_frame->Close(true);
    PumpUntil([] { return wxTopLevelWindows.empty(); });
    // Keepings still running end with the window they were started from.
    m_keeper->running.clear();
    m_answers.Unregister();
    wxLog::SetActiveTarget(m_previousLog);
    SetDirectInputCreateFunction({});
}

// Runs what the action queued. Handling one event may queue another, so it takes three rounds,
// then waits for pages still being built. WindowGone is asked first each time, because the frame
// may have been destroyed by those very events and must not be touched then.
void FuzzRun::Settle() const {
    for (int i = 0; i < 3; ++i)
        wxTheApp->ProcessPendingEvents();
    if (!WindowGone() && !m_frame->AllPagesBuilt())
        PumpUntil([this] { return WindowGone() || m_frame->AllPagesBuilt(); });
}

// Only the pointer's value is compared with the lists of pending and open windows, so this may be
// asked after the frame has been deleted.
bool FuzzRun::WindowGone() const {
    return wxTheApp->IsScheduledForDestruction(m_frame) ||
           wxTopLevelWindows.Find(m_frame) == nullptr;
}

// Sends the event straight to the button's handlers, before returning. That path does not look at
// whether the button is enabled, so callers must check it first.
void FuzzRun::Press(wxButton* button) {
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
}

// Wraps the position round the device list: with three records, position 4 gives the one at 1. An
// action therefore stays playable whatever number of devices is listed.
int FuzzRun::IdAtRound(int position) const {
    return m_thread->IdAt(static_cast<std::size_t>(position) % m_thread->GetDevices().size());
}

// Performs one action and returns why a rule broke, or an empty string. What the set holds, the
// typed values and the number of keeper requests are read before anything happens, as the later
// checks compare against them.
std::string FuzzRun::Do(const Action& action) {
    Page* page = m_frame->GetShownPedalPage();
    // Typed values dealt with neither when a switch is chosen nor when its question would
    // open must be asked about.
    bool unwritten = page != nullptr && page->HasUnwrittenValues();
    const int controller = page != nullptr ? ControllerOf(page) : -1;
    const std::size_t requestsBefore = m_keeper->requests.size();
    const pedal_set::SetCalibration heldBefore =
        controller >= 0 ? Held(controller) : pedal_set::SetCalibration{};
    bool moved = false; // an Undo or Redo was chosen
    m_script->ClearCalls();
    m_script->ClearScripts();
    m_script->Script(DiCall::SetCalibration, action.writeResults);
    m_script->Script(DiCall::SetCalibrationMode, action.modeResults);
    m_log.messages.clear();
    m_answers.asked.clear();
    m_answers.openAtOnce = 0;
    m_answers.answer = action.answer;
    // Runs while a question is open, so a set can come or go between the user's choice and its
    // answer.
    m_answers.meanwhile = Delivery(action);
    m_pluggedBack.clear();
    m_deliveredCalls.clear();

    switch (action.kind) {
    // A disabled control cannot be pressed.
    case Kind::Step:
        if (page != nullptr) {
            wxButton* button = StepButtonsOf(page)[static_cast<std::size_t>(action.which)];
            if (button->IsEnabled())
                Press(button);
        }
        break;
    case Kind::Type:
        // SetValue sends a text event, so the page hears the new text as if it had been typed.
        if (page != nullptr)
            FieldsOf(page)[static_cast<std::size_t>(action.which)]->SetValue(
                wxString::FromUTF8(action.text));
        break;
    case Kind::Blur:
        if (page != nullptr) {
            wxTextCtrl* field = FieldsOf(page)[static_cast<std::size_t>(action.which)];
            wxFocusEvent lost(wxEVT_KILL_FOCUS, field->GetId());
            lost.SetEventObject(field);
            field->ProcessWindowEvent(lost);
        }
        break;
    case Kind::Loadcell:
        if (page != nullptr) {
            // SetSelection sends no event by itself, so the choice event is built and sent by
            // hand; without it the page would not learn of the new selection.
            page->Tab(Brake()).LoadcellChoice()->SetSelection(action.which);
            wxCommandEvent event(wxEVT_CHOICE, page->Tab(Brake()).LoadcellChoice()->GetId());
            event.SetEventObject(page->Tab(Brake()).LoadcellChoice());
            event.SetInt(action.which);
            page->Tab(Brake()).LoadcellChoice()->ProcessWindowEvent(event);
        }
        break;
    case Kind::Raw:
        if (page != nullptr) {
            wxCheckBox* box =
                page->Tab(Pedal::All().at(static_cast<std::size_t>(action.which))).RawCheck();
            if (!box->IsEnabled())
                break;
            box->SetValue(!box->GetValue());
            wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
            event.SetEventObject(box);
            event.SetInt(box->GetValue() ? 1 : 0);
            box->ProcessWindowEvent(event);
        }
        break;
    case Kind::Reset:
        if (page != nullptr) {
            wxButton* reset =
                page->Tab(Pedal::All().at(static_cast<std::size_t>(action.which))).ResetButton();
            if (reset->IsEnabled())
                Press(reset);
        }
        break;
    case Kind::Save:
        if (MenuBar()->GetSaveItem()->IsEnabled())
            MenuBar()->GetMenu(0)->SendEvent(MenuBar()->GetSaveItem()->GetId());
        break;
    case Kind::Undo:
    case Kind::Redo:
        if (page != nullptr) {
            // Checked before the item is used, while the account still describes the steps as they
            // stand; the move itself changes them.
            std::string why =
                CheckOffered(*m_frame, *page, m_history, controller, action.kind == Kind::Undo);
            if (!why.empty())
                return why;
            wxMenuItem* item =
                action.kind == Kind::Undo ? MenuBar()->GetUndoItem() : MenuBar()->GetRedoItem();
            moved = item->IsEnabled();
            if (moved)
                MenuBar()->GetEditMenu()->SendEvent(item->GetId());
        }
        break;
    case Kind::Switch: {
        const int id = IdAtRound(action.which);
        // Repeats come before the queue is settled, so several choices of the same device can be
        // waiting together. A hurried action then presses a button on the page that was shown when
        // the action began.
        for (int i = 0; i < action.repeats; ++i)
            ChooseDeviceItem(*m_frame, id);
        if (action.hurried && page != nullptr && page->Tab(Brake()).Center().plus->IsEnabled())
            Press(page->Tab(Brake()).Center().plus);
        break;
    }
    case Kind::Close:
        // Close(false) can be vetoed, so the window may stay. A hurried action picks another
        // device after each attempt, moving on one record per round.
        for (int i = 0; i < action.repeats; ++i) {
            m_frame->Close(false);
            if (action.hurried)
                ChooseDeviceItem(*m_frame, IdAtRound(action.which + i));
        }
        break;
    case Kind::KeepEnds:
        if (!m_keeper->running.empty()) {
            const CalibrationKeeper::Outcome outcomes[] = {CalibrationKeeper::Outcome::Kept,
                                                           CalibrationKeeper::Outcome::Failed,
                                                           CalibrationKeeper::Outcome::Dismissed};
            m_keeper->End(outcomes[action.which], action.which == 1 ? 3 : 0);
        }
        break;
    case Kind::Poll: {
        for (std::size_t set = 0; set < m_script->ControllerCount(); ++set)
            m_script->SetState(static_cast<int>(set), action.state[0], action.state[1],
                               action.state[2]);
        m_thread->pollOnce();
        break;
    }
    case Kind::Wizard:
        if (page != nullptr) {
            const auto buttons = WizardButtonsOf(page);
            // The number of buttons differs between wizard pages, so the action's number is
            // wrapped to those on show.
            wxButton* button = buttons[static_cast<std::size_t>(action.which) % buttons.size()];
            if (button->IsEnabled())
                Press(button);
        }
        break;
    case Kind::Unplug:
        Plug(action.which, false);
        break;
    case Kind::Replug:
        Plug(action.which, true);
        break;
    case Kind::Swap:
        Swap(action.which);
        break;
    }
    // Read before Settle, which may delete the page along with its window. With no page, unwritten
    // is already false and the page is not touched.
    unwritten = unwritten && page->HasUnwrittenValues();
    // What a set plugged back in does before any user does anything.
    if (action.kind == Kind::Replug || action.kind == Kind::Swap)
        DeliverNow();
    Settle();
    m_answers.meanwhile = nullptr;
    if (m_answers.openAtOnce > 1)
        return "two questions were open at once";
    if (WindowGone()) {
        // The window went: nothing typed may have been dropped without a word, and nothing
        // written but to the page's own set. Then the program starts again.
        for (const DiCallRecord& call : m_script->Calls())
            if ((call.call == DiCall::SetCalibration || call.call == DiCall::SetCalibrationMode) &&
                call.controller != controller)
                return "closing wrote to another set than the shown page's";
        if (unwritten && m_answers.asked.empty())
            return "the window closed with typed values and nothing was asked";
        PumpUntil([] { return wxTopLevelWindows.empty(); });
        // A keeping still running ends while the program is not: the next start reads it.
        while (!m_keeper->running.empty())
            m_keeper->End(CalibrationKeeper::Outcome::Kept, 0);
        OpenFrame();
        return {};
    }
    std::string why = CheckKeeping(controller, requestsBefore);
    if (why.empty() && action.kind != Kind::KeepEnds)
        why = Check(page, unwritten);
    if (why.empty())
        why = CheckEveryPage(*m_frame, *m_script, [this](int id) { return ControllerOfId(id); });
    // The account follows only an action that passed the other checks; a failure ends the run, so
    // nothing later relies on it.
    if (why.empty() && controller >= 0)
        why = FollowHistory(action, page, controller, heldBefore, moved);
    return why;
}

// Sorts the action's writes to the shown set into the user's own and those that took back a kept
// calibration. A refused write still counts as the user's, and a later success does not clear the
// refusal: E_FAIL followed by S_OK leaves lastRefusal at E_FAIL.
std::string FuzzRun::FollowHistory(const Action& action, const Page* page, int controller,
                                   const pedal_set::SetCalibration& heldBefore, bool moved) {
    ActionWrites writes;
    const std::vector<DiCallRecord> calls = m_script->Calls();
    for (std::size_t index = 0; index < calls.size(); ++index) {
        const DiCallRecord& call = calls[index];
        if (call.call != DiCall::SetCalibration || call.controller != controller)
            continue;
        if (TakesKeptBack(call, index)) {
            writes.delivered = true;
            continue;
        }
        writes.mine = true;
        if (FAILED(call.result))
            writes.lastRefusal = call.result;
    }
    // The qualified name is needed: inside the class, the member of the same name hides the free
    // function.
    return page_fuzz::FollowHistory(m_history, action, *page, controller, heldBefore,
                                    Held(controller), moved, writes);
}

void FuzzRun::Plug(int set, bool in) {
    // A set already in the wanted state is left alone, so it is not listed as plugged back and no
    // rescan happens.
    if (m_script->Attached(set) == in)
        return;
    m_script->SetAttached(set, in);
    if (in)
        m_pluggedBack.push_back(set);
    m_thread->rescanDevices();
}

// Exchanges the two sets' places, with `first` being 0 or 1. For first = 1, set 1 comes back first
// at event5 and set 0 after it at event6. Both are out while the paths change, so they do not
// share a path while attached.
void FuzzRun::Swap(int first) {
    Plug(0, false);
    Plug(1, false);
    const int second = 1 - first;
    m_script->SetPath(first, L"/dev/input/event5");
    m_script->SetPath(second, L"/dev/input/event6");
    Plug(first, true);
    Plug(second, true);
}

std::function<void()> FuzzRun::Delivery(const Action& action) {
    switch (action.meanwhile) {
    case Meanwhile::Nothing:
        return nullptr;
    case Meanwhile::Unplug:
        return [this, set = action.meanwhileSet] { Plug(set, false); };
    case Meanwhile::Replug:
        // Delivers at once, so that writes made because the set came back are marked as delivered
        // before the user's answer can cause others.
        return [this, set = action.meanwhileSet] {
            Plug(set, true);
            DeliverNow();
        };
    case Meanwhile::Poll:
        return [this] { m_thread->pollOnce(); };
    }
    return nullptr;
}

// Marks the calls made by the waiting events. With 4 calls before and 6 after, indexes 4 and 5 are
// marked; TakesKeptBack looks for them there.
void FuzzRun::DeliverNow() {
    const std::size_t before = m_script->Calls().size();
    wxTheApp->ProcessPendingEvents();
    for (std::size_t call = before; call < m_script->Calls().size(); ++call)
        m_deliveredCalls.push_back(call);
}

// Gives -1 for an id that is no longer listed or is not a pedal set.
int FuzzRun::ControllerOfId(int id) const {
    for (const DIHandlerThread::device& record : m_thread->GetDevices())
        if (record.id == id && record.kind == DEVICE_KIND_PEDAL_SET)
            return m_script->ControllerOf(record.instance);
    return -1;
}

// Reads the axes in the order of kPedalAxisObjects, the same order the keeper's values are
// compared in.
pedal_set::SetCalibration FuzzRun::Held(int controller) const {
    pedal_set::SetCalibration held{};
    for (std::size_t axis = 0; axis < held.size(); ++axis) {
        const auto values = m_script->Calibration(controller, kPedalAxisObjects.at(axis));
        held[axis] = {values[0], values[1], values[2]};
    }
    return held;
}

// Each request made during the action must carry what the shown set holds now, and none may come
// when no set was shown. Then each header that says kept is compared with the one entry both sets
// share, so a set whose values differ from it may not claim to be kept.
std::string FuzzRun::CheckKeeping(int controller, std::size_t requestsBefore) const {
    for (std::size_t i = requestsBefore; i < m_keeper->requests.size(); ++i)
        if (controller < 0 || m_keeper->requests[i].axes != Held(controller))
            return "a calibration the set does not hold was handed to the keeper";
    const auto kept = m_keeper->kept.find(0x22D0);
    for (const auto& [id, window] : m_frame->GetDevicePages()) {
        const auto* shown = dynamic_cast<const Page*>(window);
        if (shown == nullptr || !shown->KeptStatusText()->IsShown() ||
            shown->KeptStatusText()->GetLabel() != "Kept on this computer")
            continue;
        if (kept == m_keeper->kept.end() || kept->second != Held(ControllerOf(shown)))
            return "a header says kept for values its set does not hold";
    }
    return {};
}

bool FuzzRun::ShowsHeld(const std::optional<LONG> (&shown)[3], const std::array<LONG, 3>& held) {
    for (std::size_t i = 0; i < held.size(); ++i)
        if (!shown[i] || *shown[i] != held[i])
            return false;
    return true;
}

bool FuzzRun::LoggedInvalid(const Pedal& pedal) const {
    // The space after the name makes it match as a whole word, and rfind from position 0 tests
    // only the start of the message.
    const std::string start = std::string("Invalid value in ") + pedal.name + " ";
    for (const std::string& logged : m_log.messages)
        if (logged.rfind(start, 0) == 0)
            return true;
    return false;
}

bool FuzzRun::Logged(const std::string& message) const {
    for (const std::string& logged : m_log.messages)
        if (logged == message)
            return true;
    return false;
}

// Tells a kept calibration being restored from a user's write. It must have been made during
// delivery, to a set plugged back in this action, with exactly the kept values for its axis.
// Values alone would not do, since a user may write the same numbers.
bool FuzzRun::TakesKeptBack(const DiCallRecord& write, std::size_t index) const {
    const auto kept = m_keeper->kept.find(0x22D0);
    if (kept == m_keeper->kept.end() ||
        std::find(m_deliveredCalls.begin(), m_deliveredCalls.end(), index) ==
            m_deliveredCalls.end() ||
        std::find(m_pluggedBack.begin(), m_pluggedBack.end(), write.controller) ==
            m_pluggedBack.end())
        return false;
    for (std::size_t axis = 0; axis < kPedalAxisObjects.size(); ++axis)
        if (kPedalAxisObjects[axis] == write.object) {
            const pedal_set::AxisCalibration& values = kept->second[axis];
            return write.values == std::array<LONG, 3>{values.min, values.center, values.max};
        }
    return false;
}

// Compares the action's writes with the page it began on. `hadUnwritten` says that typed values
// were there before the action and still there right after it.
std::string FuzzRun::Check(const Page* page, bool hadUnwritten) const {
    const auto writes = [this] {
        std::vector<DiCallRecord> made;
        const std::vector<DiCallRecord> calls = m_script->Calls();
        for (std::size_t index = 0; index < calls.size(); ++index)
            if (calls[index].call == DiCall::SetCalibration && !TakesKeptBack(calls[index], index))
                made.push_back(calls[index]);
        return made;
    }();
    const auto modes = m_script->Calls(DiCall::SetCalibrationMode);
    if (page == nullptr) {
        if (!writes.empty() || !modes.empty())
            return "a set was written while no pedal set's page showed";
        return {};
    }
    const int controller = ControllerOf(page);
    for (const auto* calls : {&writes, &modes})
        for (const DiCallRecord& call : *calls)
            if (call.controller != controller)
                return "a write reached set " + std::to_string(call.controller) +
                       " from the page of set " + std::to_string(controller);

    // An axis left out for a bad field causes no write, so a logged complaint also counts as an
    // attempt; otherwise an attempt with all axes left out would go unchecked.
    bool wrote = !writes.empty();
    for (const std::string& message : m_log.messages)
        wrote = wrote || message.rfind("Invalid value in ", 0) == 0;
    if (wrote) {
        // Once anything was attempted, each pedal must be accounted for: its last write was
        // refused, or was taken, or the axis was left out for a logged reason.
        for (const Pedal& pedal : Pedal::All()) {
            const DWORD object = kPedalAxisObjects.at(static_cast<std::size_t>(pedal.axis));
            // The axis's last write: taken, refused, or none.
            const DiCallRecord* last = nullptr;
            for (const DiCallRecord& write : writes)
                if (write.object == object)
                    last = &write;
            const PedalTab& tab = page->Tab(pedal);
            const std::optional<LONG> shown[] = {page_fuzz::NumberIn(tab.Min().text),
                                                 page_fuzz::NumberIn(tab.Center().text),
                                                 page_fuzz::NumberIn(tab.Max().text)};
            const char* names[] = {"Min", "Center", "Max"};
            const auto held = m_script->Calibration(controller, object);
            if (last != nullptr && FAILED(last->result)) {
                const std::string reason = std::string("Failed calibrating the ") +
                                           pedal.lowerName + " axis: " + HResultName(last->result);
                if (!Logged(reason))
                    return std::string("a refused ") + pedal.lowerName +
                           " write is not logged as \"" + reason + "\"";
                // A refusal may leave the fields different from the device, but then the page must
                // still count them as unwritten, or the typed numbers could later be lost without
                // a question.
                bool differs = false;
                for (int i = 0; i < 3; ++i)
                    differs =
                        differs || !shown[i] || *shown[i] != held[static_cast<std::size_t>(i)];
                if (differs && !page->HasUnwrittenValues(pedal))
                    return std::string("the refused ") + pedal.lowerName +
                           " values are counted as written";
                continue;
            }
            if (last != nullptr) {
                for (int i = 0; i < 3; ++i)
                    if (!shown[i] || *shown[i] != held[static_cast<std::size_t>(i)])
                        return std::string("the device holds another ") + pedal.name + " " +
                               names[i] + " (" + std::to_string(held[static_cast<std::size_t>(i)]) +
                               ") than the field shows";
                continue;
            }
            // No write for this axis: each field without a number must have its own log line. With
            // "abc" in Min, that is the pedal's name and Min followed by ": the axis was not
            // written". One logged field is enough to explain the missing write.
            bool explained = false;
            for (int i = 0; i < 3; ++i) {
                if (shown[i])
                    continue;
                if (!Logged(std::string("Invalid value in ") + pedal.name + " " + names[i] +
                            ": the axis was not written"))
                    return std::string("the ") + pedal.name + " " + names[i] +
                           " field holds no number and the log does not say so";
                explained = true;
            }
            // A field that held no number when the axis was left out may since have been
            // put back to what the set holds (the user chose not to write typed values):
            // then the log told why, and the fields show the set's values.
            if (!explained && ShowsHeld(shown, held) && LoggedInvalid(pedal))
                explained = true;
            if (!explained)
                return std::string("the ") + pedal.name +
                       " axis was left out although its fields hold numbers";
        }
    }
    // Typed values are never dropped without a word.
    const bool left = m_frame->GetShownPedalPage() != page;
    if (left && hadUnwritten && m_answers.asked.empty())
        return "the page was left with typed values and nothing was asked";
    // The wizard captures raw positions only: while it runs, nothing writes or changes modes.
    if (page->IsCalibrating())
        for (const Pedal& pedal : Pedal::All())
            if (const PedalTab& tab = page->Tab(pedal); tab.RawCheck()->IsEnabled() ||
                                                        tab.ResetButton()->IsEnabled() ||
                                                        tab.Min().plus->IsEnabled())
                return std::string("the ") + pedal.lowerName +
                       " settings can be changed while the wizard runs";
    return {};
}

} // namespace page_fuzz
