#include "ui/CalibrationHistory.h"

#include <utility>

CalibrationHistory::CalibrationHistory(std::size_t depth) : m_depth(depth < 1 ? 1 : depth) {}

void CalibrationHistory::Record(const std::string& change, bool continues,
                                const pedal_set::SetCalibration& before,
                                const pedal_set::SetCalibration& after) {
    if (!continues || !m_open || m_open->change != change)
        m_open = Open{change, before, false};
    if (m_open->stepped) {
        // The newest done step is this change's: it now ends where this write left the set.
        Step& step = m_steps.at(m_done - 1);
        step.after = after;
        return;
    }
    if (after == m_open->before)
        return; // nothing changed yet: no step
    m_steps.erase(m_steps.begin() + static_cast<std::ptrdiff_t>(m_done), m_steps.end());
    m_steps.push_back({change, m_open->before, after});
    if (m_steps.size() > m_depth)
        m_steps.pop_front();
    m_done = m_steps.size();
    m_open->stepped = true;
}

const CalibrationHistory::Step* CalibrationHistory::NextUndo() const {
    return m_done > 0 ? &m_steps.at(m_done - 1) : nullptr;
}

const CalibrationHistory::Step* CalibrationHistory::NextRedo() const {
    return m_done < m_steps.size() ? &m_steps.at(m_done) : nullptr;
}

// An undo or redo ends the change in progress: a write that continues it afterwards is a new
// step of its own.
void CalibrationHistory::Undone() {
    if (m_done > 0)
        --m_done;
    m_open.reset();
}

void CalibrationHistory::Redone() {
    if (m_done < m_steps.size())
        ++m_done;
    m_open.reset();
}
