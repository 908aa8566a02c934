#include "ui/PageBuilder.h"

#include "ui/PedalSetTemplatePanel.h"

#include <algorithm>
#include <utility>

namespace {
// Enough for the window system to lay out and draw a page that has just come to show, a few
// frames of its frame clock.
constexpr int kRoomToDrawMs = 50;
} // namespace

PageBuilder::PageBuilder(ShownPage shown, PageBuilt built)
    : m_shown(std::move(shown)), m_built(std::move(built)), m_turn(this) {
    Bind(wxEVT_TIMER, &PageBuilder::OnTurn, this);
}

PageBuilder::~PageBuilder() {
    m_turn.Stop();
}

void PageBuilder::Add(PedalSetTemplatePanel* page) {
    m_pending.push_back(page);
    Schedule();
}

void PageBuilder::Clear() {
    m_pending.clear();
    m_turn.Stop();
}

void PageBuilder::Schedule() {
    if (!m_pending.empty() && !m_turn.IsRunning())
        m_turn.StartOnce(1);
}

void PageBuilder::OnTurn(wxTimerEvent&) {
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
        // GTK draws only once no turn is due: the page on show is drawn before its other tabs
        // are built.
        if (page == m_shown()) {
            m_turn.StartOnce(kRoomToDrawMs);
            return;
        }
    }
    Schedule();
}
