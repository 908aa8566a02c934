#include "ui/PageWrites.h"

#include "device/DIHandlerThread.h"
#include "ui/Pedal.h"
#include "ui/PedalTab.h"
#include "ui/UnwrittenMarks.h"

#include <wx/log.h>

#include <cstddef>

namespace {
const char* const kFinishChange = "Finish calibration";
} // namespace

PageWrites::PageWrites(const std::array<PedalTab*, 3>& tabs, PageCalibration& calibration,
                       DIHandlerThread& thread, int deviceId)
    : m_tabs(tabs), m_calibration(calibration), m_thread(thread), m_deviceId(deviceId) {}

// As the page last loaded it from or wrote it to the set; an axis the page holds nothing of (it
// could not be read when the page loaded) is read now, quietly: the loads tell of a set that
// cannot be read, and a write whose "before" is not known takes no step.
std::optional<pedal_set::SetCalibration> PageWrites::Held() const {
    pedal_set::SetCalibration held{};
    for (const Pedal& pedal : Pedal::All()) {
        std::optional<pedal_set::AxisCalibration> axis = m_calibration.Held(pedal);
        if (!axis) {
            const wxLogNull quiet;
            axis = m_thread.GetCalibrationData(m_deviceId, pedal.axis);
        }
        if (!axis)
            return std::nullopt;
        held.at(static_cast<std::size_t>(pedal.axis)) = *axis;
    }
    return held;
}

void PageWrites::Record(const wxString& change, bool continues,
                        const std::optional<pedal_set::SetCalibration>& before) {
    if (!before)
        return;
    if (const auto after = Held())
        m_history.Record(change.utf8_string(), continues, *before, *after);
}

void PageWrites::TellWrite(bool refused) {
    if (refused)
        m_status.Refused(wxString::FromUTF8(m_thread.LastCalibrationRefusal()));
    else
        m_status.Written();
}

// A write that left an axis out for a field without a number, and wrote the others, was taken;
// one that wrote nothing at all (no field held a number) leaves the word as it was.
PageWrites::WriteOutcome PageWrites::Write(const wxString& change, bool continues) {
    const auto before = Held();
    const WriteOutcome outcome = m_calibration.Write();
    Record(change, continues, before);
    if (outcome == WriteOutcome::Refused || m_calibration.AxesTakenLast() > 0)
        TellWrite(outcome == WriteOutcome::Refused);
    UpdateMarks();
    return outcome;
}

bool PageWrites::WriteCaptures(const pedal_set::SetCalibration& captures) {
    m_beforeCaptures = Held();
    const bool taken = m_calibration.WriteAxes(captures);
    m_capturesRefused = !taken;
    return taken;
}

void PageWrites::CapturesShown() {
    m_calibration.Load();
    Record(kFinishChange, false, m_beforeCaptures);
    m_beforeCaptures.reset();
    TellWrite(m_capturesRefused);
    UpdateMarks();
}

bool PageWrites::WriteKept(const pedal_set::SetCalibration& axes, bool show) {
    const bool taken = m_calibration.WriteAxes(axes);
    if (show)
        m_calibration.LoadKeepingTyped();
    TellWrite(!taken);
    UpdateMarks();
    return taken;
}

void PageWrites::Load() {
    m_calibration.Load();
    m_status.Loaded();
    UpdateMarks();
}

void PageWrites::LoadKeepingTyped() {
    m_calibration.LoadKeepingTyped();
    m_status.Loaded();
    UpdateMarks();
}

// Every axis is written whichever the set refused; the page then shows what the set holds.
bool PageWrites::WriteStep(const pedal_set::SetCalibration& axes) {
    const bool taken = m_calibration.WriteAxes(axes);
    m_calibration.Load();
    TellWrite(!taken);
    UpdateMarks();
    return taken;
}

bool PageWrites::Undo() {
    const CalibrationHistory::Step* step = m_history.NextUndo();
    if (step == nullptr || !WriteStep(step->before))
        return false;
    m_history.Undone();
    return true;
}

bool PageWrites::Redo() {
    const CalibrationHistory::Step* step = m_history.NextRedo();
    if (step == nullptr || !WriteStep(step->after))
        return false;
    m_history.Redone();
    return true;
}

void PageWrites::FieldEdited() {
    UpdateMarks();
    m_status.Typed(AnyUnwritten());
}

void PageWrites::UpdateMarks() {
    for (const PedalTab* tab : m_tabs)
        if (tab != nullptr)
            UnwrittenMarks::Update(*tab);
}

bool PageWrites::AnyUnwritten() const {
    for (const PedalTab* tab : m_tabs)
        if (tab != nullptr && tab->HasUnwrittenValues())
            return true;
    return false;
}
