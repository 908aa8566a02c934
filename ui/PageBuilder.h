// Builds pedal set pages a part at a time, one part per turn of the event loop, so that the
// window answers (paints, takes keys and clicks, follows the pedals) while many sets' pages are
// built: the page on show first, then the others in the order they were added.
#pragma once

#include <wx/event.h>
#include <wx/eventfilter.h>
#include <wx/timer.h>

#include <functional>
#include <vector>

class PedalSetTemplatePanel;

class PageBuilder : public wxEvtHandler, private wxEventFilter {
public:
    // `shown` tells which page is on show (null for none): each turn builds a part of it while
    // it has parts left. `built` is called when a page starts to show its set (the tabs it does
    // not open on still to come) and again when it has its last part. A page on show that starts
    // to show its set is drawn before anything more is built: the next turn follows its paint.
    using ShownPage = std::function<PedalSetTemplatePanel*()>;
    using PageBuilt = std::function<void(PedalSetTemplatePanel&)>;
    PageBuilder(ShownPage shown, PageBuilt built);
    ~PageBuilder() override;

    PageBuilder(const PageBuilder&) = delete;
    PageBuilder& operator=(const PageBuilder&) = delete;

    // A page made in parts, to be built.
    void Add(PedalSetTemplatePanel* page);
    // The pages are about to be destroyed: none is built any further.
    void Clear();
    bool Done() const { return m_pending.empty(); }

private:
    void Schedule();
    void OnTurn(wxTimerEvent& event);
    // Building waits for the next paint of `page` or of a window on it (on Windows a page
    // covered by its controls is not painted itself; its charts and live texts are).
    void WaitForPaint(PedalSetTemplatePanel* page);
    int FilterEvent(wxEvent& event) override;
    void StopWaiting();

    ShownPage m_shown;
    PageBuilt m_built;
    std::vector<PedalSetTemplatePanel*> m_pending;   // not owned: the book's
    PedalSetTemplatePanel* m_awaitedPaint = nullptr; // the page whose paint comes first
    bool m_painted = false;                          // it was painted: the next turn is due
    // A timer, not a queued call: the toolkit runs every queued call before it returns to the
    // system's event loop, so a chain of them would build every part in one go; a timer's turn
    // comes after what the system has for the window (input, paints).
    wxTimer m_turn;
};
