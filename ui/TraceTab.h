// The Trace tab of a pedal set's page: the last 10 s of the three pedals drawn live, with Pause
// and Resume and their raw counts on request, how much each pedal's count wanders at rest and at
// full press, and the last minute of polls kept for an export as CSV.
#pragma once

#include "ui/PedalNoise.h"
#include "ui/PollTrace.h"

#include <wx/panel.h>

#include <array>
#include <cstdint>

class TracePlot;
class wxButton;
class wxCheckBox;
class wxStaticText;

class TraceTab : public wxPanel {
public:
    explicit TraceTab(wxWindow* parent);

    // A poll at `timeMs` (a steady clock's milliseconds), the pedals in the page's order
    // (throttle, brake, clutch): each one's raw count and its output in percent.
    void AddPoll(std::int64_t timeMs, const std::array<int, 3>& raw,
                 const std::array<double, 3>& output);
    // The set's polls start again (another set, or it came back).
    void Clear();

    const PollTrace& Trace() const { return m_trace; }
    // Writes the last minute as CSV to `path`; false with the system's reason in `error`.
    bool ExportCsv(const wxString& path, wxString& error) const;

    // "Throttle at rest: ±37 counts (σ 12.3)", or that it is not measured yet.
    static wxString NoiseText(const char* pedal, const char* where,
                              const std::optional<SampleWindow::Spread>& spread);

    TracePlot* Plot() const { return m_plot; }
    wxButton* PauseButton() const { return m_pauseButton; }
    wxCheckBox* RawCheck() const { return m_rawCheck; }
    const std::array<wxStaticText*, 3>& RestNoise() const { return m_restNoise; }
    const std::array<wxStaticText*, 3>& PressNoise() const { return m_pressNoise; }

private:
    void OnPause();
    void ShowNoise();

    PollTrace m_trace;
    std::array<PedalNoise, 3> m_noise;
    TracePlot* m_plot = nullptr;
    wxButton* m_pauseButton = nullptr;
    wxCheckBox* m_rawCheck = nullptr;
    std::array<wxStaticText*, 3> m_restNoise{};
    std::array<wxStaticText*, 3> m_pressNoise{};
};
