// The wizard's last page, before anything is written: each pedal's Min and Max held now and
// those measured, the dead zones suggested from the noise at each end, and whether to use them.
// "Finish calibration" writes exactly what the page shows; a pedal that cannot give a usable
// calibration is named and nothing can be finished.
#pragma once

#include "device/dinput/PedalSet.h"
#include "ui/MeasuredCalibration.h"
#include "ui/Pedal.h"

#include <wx/panel.h>

#include <array>
#include <functional>
#include <optional>

class wxButton;
class wxCheckBox;
class wxCommandEvent;
class wxStaticText;

class CalibrationSummary : public wxPanel {
public:
    // `usable` hears, each time the page shows other values, whether they can be written: the
    // wizard enables "Finish calibration" accordingly.
    CalibrationSummary(wxWindow* book, std::function<void(bool usable)> usable);

    // What was measured of each pedal and the calibration it holds now (none where unknown), in
    // the pedals' order.
    void ShowMeasures(const std::array<calibration::Measured, 3>& measured,
                      const std::array<std::optional<pedal_set::AxisCalibration>, 3>& held);
    // What "Finish calibration" writes, by device axis; nothing while a pedal's is unusable.
    std::optional<pedal_set::SetCalibration> Captures() const;

    wxStaticText* Title() const { return m_title; }
    wxStaticText* PedalText(const Pedal& pedal) const { return m_pedalTexts.at(pedal.Index()); }
    wxCheckBox* UseSuggested() const { return m_useSuggested; }
    // Names the pedals that cannot be calibrated so; empty otherwise.
    wxStaticText* Problem() const { return m_problem; }
    wxButton* Back() const { return m_back; }
    wxButton* Finish() const { return m_finish; }
    wxButton* Cancel() const { return m_cancel; }

private:
    void Propose();
    void OnUseSuggested(wxCommandEvent& event);

    std::array<calibration::Measured, 3> m_measured{};
    std::array<std::optional<pedal_set::AxisCalibration>, 3> m_held{};
    std::array<calibration::Proposal, 3> m_proposals{};
    std::function<void(bool)> m_usable;

    wxStaticText* m_title = nullptr;
    std::array<wxStaticText*, 3> m_pedalTexts{};
    wxCheckBox* m_useSuggested = nullptr;
    wxStaticText* m_problem = nullptr;
    wxButton* m_back = nullptr;
    wxButton* m_finish = nullptr;
    wxButton* m_cancel = nullptr;
};
