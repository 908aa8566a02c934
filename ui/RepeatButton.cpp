#include "ui/RepeatButton.h"

#include "ui/RepeatSchedule.h"

#include <wx/time.h>

#include <utility>

namespace {

// How often a held button looks whether a step is due: finer than the fastest beat.
constexpr int kTickMs = 10;

} // namespace

RepeatButton::RepeatButton(wxWindow* parent, const wxString& label, const wxSize& size)
    : wxButton(parent, wxID_ANY, label, wxDefaultPosition, size, 0),
      m_clock([] { return static_cast<long long>(wxGetLocalTimeMillis().GetValue()); }),
      m_timer(this) {
    Bind(wxEVT_LEFT_DOWN, &RepeatButton::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &RepeatButton::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &RepeatButton::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &RepeatButton::OnCaptureLost, this);
    Bind(wxEVT_BUTTON, &RepeatButton::OnClick, this, GetId());
    Bind(wxEVT_TIMER, &RepeatButton::OnTimer, this, m_timer.GetId());
}

void RepeatButton::SetActions(Step step, Write write) {
    m_step = std::move(step);
    m_write = std::move(write);
}

void RepeatButton::SetClock(Clock clock) {
    m_clock = std::move(clock);
}

// The press steps at once; the toolkit still sees it, so the button looks pressed.
void RepeatButton::OnLeftDown(wxMouseEvent& event) {
    event.Skip();
    if (m_held || !IsEnabled() || !m_step)
        return;
    m_held = true;
    m_swallowClick = false;
    m_pressedAt = m_clock();
    m_repeats = 0;
    m_stepped = m_step();
    m_timer.Start(kTickMs);
}

void RepeatButton::Repeat() {
    if (!m_held)
        return;
    if (!IsEnabled()) { // the set went out under the pointer
        Release();
        return;
    }
    const long due = repeat_schedule::RepeatsDue(static_cast<long>(m_clock() - m_pressedAt));
    for (; m_repeats < due; ++m_repeats) {
        if (!m_step()) { // at an end: nothing more to step
            m_repeats = due;
            break;
        }
        m_stepped = true;
    }
}

void RepeatButton::OnTimer(wxTimerEvent& /*event*/) {
    Repeat();
}

void RepeatButton::Release() {
    if (!m_held)
        return;
    m_timer.Stop();
    m_held = false;
    if (m_stepped && m_write)
        m_write();
    m_stepped = false;
}

// Released over the button, the toolkit sends a click after this: the hold wrote, the click
// does nothing. Released elsewhere, no click follows, so the flag is cleared once events settle.
void RepeatButton::OnLeftUp(wxMouseEvent& event) {
    event.Skip();
    if (!m_held)
        return;
    Release();
    m_swallowClick = true;
    CallAfter([this] { m_swallowClick = false; });
}

void RepeatButton::OnCaptureLost(wxMouseCaptureLostEvent& /*event*/) {
    Release();
}

// A click while held (a toolkit that sends it before the release) ends the hold; a click after a
// hold's release does nothing; any other click steps once and writes once.
void RepeatButton::OnClick(wxCommandEvent& /*event*/) {
    if (m_held) {
        Release();
        return;
    }
    if (m_swallowClick) {
        m_swallowClick = false;
        return;
    }
    if (m_step && m_step() && m_write)
        m_write();
}
