// What a pedal set page writes to its set, as the user sees it: each write the set took is a step
// of the page's history (Edit > Undo and Redo), the word under the header says what the set holds
// (WriteStatus), and the raw fields the set does not hold are marked (UnwrittenMarks). The page
// hands every write and load of its calibration through here.
#pragma once

#include "device/dinput/PedalSet.h"
#include "ui/CalibrationHistory.h"
#include "ui/PageCalibration.h"
#include "ui/WriteStatus.h"

#include <wx/string.h>

#include <array>
#include <optional>
#include <utility>

class DIHandlerThread;
class PedalTab;
class wxStaticText;

class PageWrites {
public:
    using WriteOutcome = PageCalibration::WriteOutcome;

    // `tabs` in the pedals' order, as the page holds them.
    PageWrites(const std::array<PedalTab*, 3>& tabs, PageCalibration& calibration,
               DIHandlerThread& thread, int deviceId);

    // The header's label for the word on what the set holds.
    void ShowStatusOn(wxStaticText* label) { m_status.ShowOn(label); }
    void UseClock(WriteStatus::Clock clock) { m_status.UseClock(std::move(clock)); }
    const WriteStatus& Status() const { return m_status; }
    const CalibrationHistory& History() const { return m_history; }

    // The tabs' fields to the set, as the change `change` (continuing the one begun before when
    // `continues`).
    WriteOutcome Write(const wxString& change, bool continues);
    // The wizard's captures (device order), written as "Finish calibration": the step is taken
    // once the page shows what the set took (CapturesShown).
    bool WriteCaptures(const pedal_set::SetCalibration& captures);
    void CapturesShown();
    // `axes` (device order) written for the keeping and, when `show`, shown with typed values
    // kept: no step of the user's.
    bool WriteKept(const pedal_set::SetCalibration& axes, bool show);

    // The set's calibration shown: at the page's first load, after the system set it again, and
    // after the user chose not to write typed values.
    void Load();
    void LoadKeepingTyped();

    // Undo writes what the set held before the newest done step, Redo what it held after the
    // newest undone one, and the page shows it; a refusal leaves the history as it was. False
    // when there was nothing to do or the set refused.
    bool Undo();
    bool Redo();

    // A raw field's text changed: its mark, and whether the word says typed values wait.
    void FieldEdited();
    // The marks of every raw field, after the fields or what the set holds changed.
    void UpdateMarks();

private:
    // What the set holds of every axis (device order); nothing when an axis is not known.
    std::optional<pedal_set::SetCalibration> Held() const;
    void Record(const wxString& change, bool continues,
                const std::optional<pedal_set::SetCalibration>& before);
    // The word after a write: taken, or refused with the device layer's reason.
    void TellWrite(bool refused);
    bool WriteStep(const pedal_set::SetCalibration& axes);
    bool AnyUnwritten() const;

    const std::array<PedalTab*, 3>& m_tabs;
    PageCalibration& m_calibration;
    DIHandlerThread& m_thread; // the frame's device thread outlives its pages
    int m_deviceId;
    CalibrationHistory m_history;
    WriteStatus m_status;
    // What the set held before the wizard's captures went out, until the page shows them.
    std::optional<pedal_set::SetCalibration> m_beforeCaptures;
    bool m_capturesRefused = false;
};
