#include "ui/OneQuestion.h"

#include <wx/dialog.h>
#include <wx/event.h>
#include <wx/thread.h>
#include <wx/weakref.h>

#include <deque>
#include <memory>
#include <utility>

namespace question {
namespace {

struct Told {
    wxWeakRef<wxEvtHandler> owner;
    std::function<void()> tell;
};

// Owned here, touched on the GUI thread only.
struct State {
    bool waiting = false;  // a question is queued to open
    bool showing = false;  // a question's dialog is open
    std::deque<Told> told; // messages waiting for their turn, oldest first
};

State& TheState() {
    static State state;
    return state;
}

void TellNext();

// Held by a queued question until it runs, or until its owner goes and drops it unrun.
class Waiting {
public:
    Waiting() { TheState().waiting = true; }
    ~Waiting() {
        if (Release())
            TellNext(); // dropped unrun: a message may take the turn
    }
    Waiting(const Waiting&) = delete;
    Waiting& operator=(const Waiting&) = delete;

    // Whether it still held the turn.
    bool Release() {
        if (!m_held)
            return false;
        m_held = false;
        TheState().waiting = false;
        return true;
    }

private:
    bool m_held = true;
};

void TellNext() {
    State& state = TheState();
    while (!state.told.empty() && !Pending()) {
        Told next = std::move(state.told.front());
        state.told.pop_front();
        if (next.owner)
            AskAfter(*next.owner, std::move(next.tell));
    }
}

} // namespace

bool Pending() {
    const State& state = TheState();
    return state.waiting || state.showing;
}

bool AskAfter(wxEvtHandler& owner, std::function<void()> ask) {
    wxASSERT_MSG(wxIsMainThread(), "a question asked off the GUI thread");
    if (Pending())
        return false;
    auto waiting = std::make_shared<Waiting>();
    owner.CallAfter([waiting, ask = std::move(ask)] {
        waiting->Release();
        ask();
        TellNext();
    });
    return true;
}

void TellAfter(wxEvtHandler& owner, std::function<void()> tell) {
    wxASSERT_MSG(wxIsMainThread(), "a message told off the GUI thread");
    TheState().told.push_back({&owner, std::move(tell)});
    TellNext();
}

int Show(wxDialog& dialog) {
    State& state = TheState();
    wxASSERT_MSG(!state.showing, "a second question opened over the first");
    state.showing = true;
    const int answer = dialog.ShowModal();
    state.showing = false;
    return answer;
}

} // namespace question
