// A "-" or "+" that repeats while held: the press steps at once, then the steps the time held
// makes due (repeat_schedule::RepeatsDue) follow, shown but not written; releasing writes once.
// A click without a hold (or Space on the button) steps once and writes once.
#pragma once

#include <wx/button.h>
#include <wx/timer.h>

#include <functional>

class wxMouseEvent;
class wxMouseCaptureLostEvent;
class wxTimerEvent;

class RepeatButton : public wxButton {
public:
    // One step shown in the fields without writing; false when the value is at an end.
    using Step = std::function<bool()>;
    // Writes what the steps showed.
    using Write = std::function<void()>;
    // Milliseconds since any fixed moment.
    using Clock = std::function<long long()>;

    RepeatButton(wxWindow* parent, const wxString& label, const wxSize& size);

    void SetActions(Step step, Write write);
    // The clock the hold is timed by; the system's unless set.
    void SetClock(Clock clock);
    // The steps due by now while held; the button's timer calls it.
    void Repeat();
    bool IsHeld() const { return m_held; }

private:
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnClick(wxCommandEvent& event);
    void OnTimer(wxTimerEvent& event);
    // The hold ends: one write when any step was shown.
    void Release();

    Step m_step;
    Write m_write;
    Clock m_clock;
    wxTimer m_timer;
    bool m_held = false;
    long long m_pressedAt = 0;
    long m_repeats = 0;     // repeats made in this hold
    bool m_stepped = false; // whether this hold showed any step
    // The click the toolkit sends after a release that ended a hold: the hold wrote already.
    bool m_swallowClick = false;
};
