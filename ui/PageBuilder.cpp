#include "ui/PageBuilder.h"

#include "ui/PedalSetTemplatePanel.h"

#include <algorithm>
#include <utility>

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
    if (!page->BuildNextPart()) {
        m_pending.erase(next);
        m_built(*page);
    }
    Schedule();
}
