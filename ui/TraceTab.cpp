#include "ui/TraceTab.h"

#include "ui/PageStyle.h"
#include "ui/Pedal.h"
#include "ui/TracePlot.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <wx/ffile.h>
#include <wx/log.h>

#include <sstream>
#include <string>

TraceTab::TraceTab(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
    const int border = PageBorder();
    auto* column = new wxBoxSizer(wxVERTICAL);
    SetSizer(column);

    auto* actions = new wxBoxSizer(wxHORIZONTAL);
    column->Add(actions, 0, wxEXPAND | wxALL, border);
    m_pauseButton = new wxButton(this, wxID_ANY, "&Pause");
    m_pauseButton->SetToolTip("Stop the trace here to look at it; the set is still read.");
    actions->Add(m_pauseButton, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, border);
    m_rawCheck = new wxCheckBox(this, wxID_ANY, "Raw &counts");
    m_rawCheck->SetToolTip("Also draw each pedal's raw sensor count, dashed.");
    actions->Add(m_rawCheck, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border);

    m_plot = new TracePlot(this, m_trace);
    column->Add(m_plot, 1, wxEXPAND | wxALL, border);

    // How much each pedal's count wanders: at rest, then at full press.
    auto* noise = new wxFlexGridSizer(2, wxSize(4 * border, border));
    column->Add(noise, 0, wxALL, border);
    for (const Pedal& pedal : Pedal::All()) {
        const std::size_t index = pedal.Index();
        m_restNoise[index] = new wxStaticText(this, wxID_ANY, NoiseText(pedal.name, "at rest", {}));
        m_pressNoise[index] =
            new wxStaticText(this, wxID_ANY, NoiseText(pedal.name, "at full press", {}));
        noise->Add(m_restNoise[index]);
        noise->Add(m_pressNoise[index]);
    }

    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnPause(); }, m_pauseButton->GetId());
    Bind(
        wxEVT_CHECKBOX, [this](wxCommandEvent& event) { m_plot->ShowRaw(event.IsChecked()); },
        m_rawCheck->GetId());
}

void TraceTab::AddPoll(std::int64_t timeMs, const std::array<int, 3>& raw,
                       const std::array<double, 3>& output) {
    m_trace.Add({timeMs, raw, output});
    bool noiseChanged = false;
    for (std::size_t pedal = 0; pedal < m_noise.size(); ++pedal)
        noiseChanged = m_noise[pedal].Add(timeMs, raw[pedal], output[pedal]) || noiseChanged;
    m_plot->TraceChanged();
    // The words are made only when a figure changed: polls come many times a second.
    if (noiseChanged)
        ShowNoise();
}

void TraceTab::Clear() {
    m_trace.Clear();
    m_noise = {};
    m_plot->Refresh();
    ShowNoise();
}

// Each label is set only when its words changed.
void TraceTab::ShowNoise() {
    for (const Pedal& pedal : Pedal::All()) {
        const std::size_t index = pedal.Index();
        const wxString rest = NoiseText(pedal.name, "at rest", m_noise[index].AtRest());
        const wxString press = NoiseText(pedal.name, "at full press", m_noise[index].AtFullPress());
        if (m_restNoise[index]->GetLabel() != rest)
            m_restNoise[index]->SetLabel(rest);
        if (m_pressNoise[index]->GetLabel() != press)
            m_pressNoise[index]->SetLabel(press);
    }
}

wxString TraceTab::NoiseText(const char* pedal, const char* where,
                             const std::optional<SampleWindow::Spread>& spread) {
    if (!spread)
        return wxString::Format("%s %s: not measured yet", pedal, where);
    // Half the spread either way, rounded up: the count stays within it of its middle.
    const int either = (spread->peakToPeak + 1) / 2;
    return wxString::Format(wxString::FromUTF8("%s %s: \u00b1%d counts (\u03c3 %.1f)"), pedal,
                            where, either, spread->standardDeviation);
}

void TraceTab::OnPause() {
    const bool pause = !m_plot->IsPaused();
    m_plot->SetPaused(pause);
    m_pauseButton->SetLabel(pause ? "&Resume" : "&Pause");
    m_pauseButton->SetToolTip(pause ? "Go on drawing the trace live."
                                    : "Stop the trace here to look at it; the set is still read.");
}

// The toolkit's file, so that the name is the system's own (wide on Windows) and a failure comes
// in the system's words.
bool TraceTab::ExportCsv(const wxString& path, wxString& error) const {
    std::ostringstream csv;
    m_trace.WriteCsv(csv);
    const std::string text = csv.str();
    wxLogNull quiet; // the reason goes to the caller, not to a box of the toolkit's
    wxFFile file;
    if (!file.Open(path, "wb")) {
        error = wxSysErrorMsgStr(wxSysErrorCode());
        return false;
    }
    const bool written = file.Write(text.data(), text.size()) == text.size() && file.Flush();
    const unsigned long code = wxSysErrorCode();
    if (!file.Close() || !written) {
        error = wxSysErrorMsgStr(written ? wxSysErrorCode() : code);
        return false;
    }
    return true;
}
