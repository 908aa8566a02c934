/*
 * Shows what a calibration run would write for each pedal and hands that result out. ShowMeasures
 * stores the measured and held values, and Propose turns them into one proposal per pedal, fills
 * the texts and reports through m_usable whether all of them can be written. Ticking or unticking
 * the box runs Propose again on the same stored measures. Captures reads the proposals Propose
 * stored last, so the values written match the values on the page. The three buttons get no
 * handler here; the wizard that owns the page binds them.
 */
#include "ui/CalibrationSummary.h"

#include "ui/PageStyle.h"
#include "ui/platform/WindowPlatform.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <utility>

namespace {

// A text in the page font, measured again once GTK has applied the font (see the wizard's).
wxStaticText* NewSummaryText(wxWindow* parent, const wxString& text, double scale) {
    auto* label = new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0);
    label->SetFont(PageFont(scale));
    label->SetForegroundColour(kTextOnWhitePage);
    platform::RemeasureWhenStyled(label);
    return label;
}

// An axis with no known calibration reads "unknown" rather than 0, which could pass for a real
// Min.
wxString HeldText(const std::optional<pedal_set::AxisCalibration>& held, bool min) {
    if (!held)
        return "unknown";
    return wxString::Format("%d", min ? held->min : held->max);
}

} // namespace

// Stores the callback without calling it: the wizard's lambda goes through its m_summary pointer,
// which is assigned only once this constructor has returned. The first call comes with
// ShowMeasures.
CalibrationSummary::CalibrationSummary(wxWindow* book, std::function<void(bool usable)> usable)
    : wxPanel(book, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL),
      m_usable(std::move(usable)) {
    SetBackgroundColour(kWhitePageBackground);
    const int border = PageBorder();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);

    m_title = NewSummaryText(this, "The new calibration", kProminentText);
    sizer->Add(m_title, 0, wxALL, border);
    for (const Pedal& pedal : Pedal::All()) {
        // A reference to the array's slot, so the assignment below fills m_pedalTexts itself.
        wxStaticText*& text = m_pedalTexts.at(pedal.Index());
        text = NewSummaryText(this, pedal.name, 1.0);
        sizer->Add(text, 0, wxALL, border);
    }
    m_useSuggested = new wxCheckBox(this, wxID_ANY, "&Use suggested dead zones");
    m_useSuggested->SetValue(true);
    m_useSuggested->SetForegroundColour(kTextOnWhitePage);
    m_useSuggested->SetToolTip("Moves each end in by the dead zone its measured noise suggests; "
                               "unticked, by two points.");
    platform::ShowFocusClearly(m_useSuggested);
    sizer->Add(m_useSuggested, 0, wxALL, border);
    m_problem = NewSummaryText(this, "", 1.0);
    sizer->Add(m_problem, 0, wxALL, border);
    AddStretch(sizer, border);

    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(buttonRow, 0, wxALIGN_RIGHT | wxALL, border);
    struct ButtonText {
        // Points at the member that receives the new button, so one loop can create all three and
        // set m_back, m_finish and m_cancel.
        wxButton** button;
        const char* label;
        const char* tooltip;
    };
    const ButtonText buttons[] = {
        {&m_back, "&Back", "Goes back to the last pedal's full press; it is measured again."},
        {&m_finish, "Fi&nish calibration",
         "Writes the calibration shown here of all three pedals to the set."},
        {&m_cancel, "&Cancel", "Ends the calibration without writing anything to the set."},
    };
    for (const ButtonText& text : buttons) {
        wxButton* button = *text.button =
            new wxButton(this, wxID_ANY, text.label, wxDefaultPosition, wxDefaultSize, 0);
        button->SetToolTip(text.tooltip);
        platform::ShowFocusClearly(button);
        buttonRow->Add(button, 0, wxALL, border);
    }

    m_useSuggested->Bind(wxEVT_CHECKBOX, &CalibrationSummary::OnUseSuggested, this);
}

void CalibrationSummary::ShowMeasures(
    const std::array<calibration::Measured, 3>& measured,
    const std::array<std::optional<pedal_set::AxisCalibration>, 3>& held) {
    // Copied, since the check box can ask for new proposals long after the caller's arrays are
    // gone.
    m_measured = measured;
    m_held = held;
    Propose();
}

// "Throttle: Min 2570 to 1971, Max 65535 to 59229; suggested dead zones: bottom 2, top 2 points"
void CalibrationSummary::Propose() {
    const bool suggested = m_useSuggested->GetValue();
    wxString unusable;
    for (const Pedal& pedal : Pedal::All()) {
        const std::size_t index = pedal.Index();
        // Bound to the stored element, so the text below and a later Captures use the same
        // proposal.
        const calibration::Proposal& proposal = m_proposals.at(index) =
            calibration::ProposeCalibration(m_measured.at(index), suggested);
        const std::optional<pedal_set::AxisCalibration>& held = m_held.at(index);
        m_pedalTexts.at(index)->SetLabel(wxString::Format(
            "%s: Min %s to %lld, Max %s to %lld; suggested dead zones: bottom %d, top %d points",
            pedal.name, HeldText(held, true), proposal.min, HeldText(held, false), proposal.max,
            proposal.bottomPoints, proposal.topPoints));
        if (!proposal.sane)
            unusable += (unusable.empty() ? "" : ", ") + wxString(pedal.lowerName);
    }
    // Set on each pass, so that a problem named earlier disappears once every pedal is usable.
    m_problem->SetLabel(unusable.empty()
                            ? wxString()
                            : wxString::Format("The %s did not move far enough between rest and "
                                               "push. Go back and calibrate again.",
                                               unusable));
    // One unusable pedal is enough to report false, as the set is written whole.
    m_usable(unusable.empty());
    // The new texts may differ in length from the old ones, so the sizer has to place them again.
    Layout();
}

// All or nothing: a single proposal that is not sane yields no calibration, even when the other
// two are good.
std::optional<pedal_set::SetCalibration> CalibrationSummary::Captures() const {
    pedal_set::SetCalibration captures{};
    for (const Pedal& pedal : Pedal::All()) {
        const calibration::Proposal& proposal = m_proposals.at(pedal.Index());
        if (!proposal.sane)
            return std::nullopt;
        // Proposals are stored in the pedals' order but the result is indexed by device axis, so
        // the two indexes must not be swapped.
        captures.at(static_cast<std::size_t>(pedal.axis)) = proposal.axis;
    }
    return captures;
}

void CalibrationSummary::OnUseSuggested(wxCommandEvent&) {
    Propose();
}
