#include "ui/PageBuilder.h"

#include "ui/PedalSetTemplatePanel.h"

#include <algorithm>
#include <utility>

namespace {
// A page the window system does not draw when it comes to show (a window minimised as it opens)
// lets the building go on after this long.
constexpr int kUndrawnMs = 500;
} // namespace

PageBuilder::PageBuilder(ShownPage shown, PageBuilt built)
    : m_shown(std::move(shown)), m_built(std::move(built)), m_turn(this) {
    Bind(wxEVT_TIMER, &PageBuilder::OnTurn, this);
}

PageBuilder::~PageBuilder() {
    StopWaiting();
    m_turn.Stop();
}

void PageBuilder::Add(PedalSetTemplatePanel* page) {
    m_pending.push_back(page);
    Schedule();
}

void PageBuilder::Clear() {
    StopWaiting();
    m_pending.clear();
    m_turn.Stop();
}

void PageBuilder::Schedule() {
    if (!m_pending.empty() && m_awaitedPaint == nullptr && !m_turn.IsRunning())
        m_turn.StartOnce(1);
}

void PageBuilder::WaitForPaint(PedalSetTemplatePanel* page) {
    m_awaitedPaint = page;
    m_painted = false;
    wxEvtHandler::AddFilter(this);
    m_turn.StartOnce(kUndrawnMs);
}

// Every event passes as it would without the filter. The next turn comes once the toolkit is back
// in the system's event loop, after this paint.
int PageBuilder::FilterEvent(wxEvent& event) {
    if (m_painted || event.GetEventType() != wxEVT_PAINT)
        return Event_Skip;
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (window != nullptr && (window == m_awaitedPaint || m_awaitedPaint->IsDescendant(window))) {
        m_painted = true;
        m_turn.StartOnce(1);
    }
    return Event_Skip;
}

void PageBuilder::StopWaiting() {
    if (m_awaitedPaint == nullptr)
        return;
    wxEvtHandler::RemoveFilter(this);
    m_awaitedPaint = nullptr;
}

void PageBuilder::OnTurn(wxTimerEvent&) {
    // A turn while a paint is awaited: the page was painted, or not drawn in time.
    StopWaiting();
    if (m_pending.empty())
        return;
    auto next = std::find(m_pending.begin(), m_pending.end(), m_shown());
    if (next == m_pending.end())
        next = m_pending.begin();
    PedalSetTemplatePanel* page = *next;
    const bool wasShowing = page->IsShowingSet();
    if (!page->BuildNextPart()) {
        m_pending.erase(next);
        m_built(*page);
    } else if (!wasShowing && page->IsShowingSet()) {
        m_built(*page);
        // The page on show is drawn before its other tabs are built.
        if (page == m_shown() && page->IsShownOnScreen()) {
            WaitForPaint(page);
            return;
        }
    }
    Schedule();
}
