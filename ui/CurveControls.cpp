/*
 * Edits one pedal's response curve through two copies of its points: m_curve is the curve in
 * force, m_points the points being edited, which may for a while be no curve. Typing, dragging,
 * adding and removing change m_points and go through ApplyTyped, which moves them into m_curve
 * once response_curve::Invalid finds no fault. A preset or "Invert" changes m_curve without that
 * check. Each change to m_curve after construction ends in Apply, which draws, keeps and announces
 * it. ShowControls and ShowPointFields carry the state back to the widgets with setters that send
 * no change events, so showing does not start another edit.
 */
#include "ui/CurveControls.h"

#include "device/PedalShaper.h"
#include "ui/Accessibility.h"
#include "ui/PageStyle.h"
#include "ui/Pedal.h"
#include "ui/PedalResponse.h"
#include "ui/ResponseChart.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <array>
#include <cmath>
#include <initializer_list>

wxDEFINE_EVENT(EVT_CURVE_CHANGED, wxCommandEvent);

namespace {

using response_curve::Point;
using response_curve::Preset;

using response_curve::kPresets;

// The index in kPresets is also the position in the choice, because the constructor adds the names
// in that order and OnPreset reads them back by it. A preset not in the list falls back to the
// first entry.
int PositionOf(Preset preset) {
    for (std::size_t i = 0; i < kPresets.size(); ++i)
        if (kPresets[i] == preset)
            return static_cast<int>(i);
    return 0;
}

// A share as the fields show it: percent, to a tenth, without a trailing ".0".
wxString PercentText(double share) {
    // 0.3333 gives 333.3, rounds to 333 and shows as "33.3"; 0.5 shows as "50". FromCDouble writes
    // a point as the decimal mark in any locale.
    const double percent = std::round(share * 1000.0) / 10.0;
    return wxString::FromCDouble(percent);
}

// A typed percent as a share 0..1; nothing for text that is no number.
std::optional<double> ShareOf(const wxString& text) {
    double percent = 0.0;
    const wxString trimmed = wxString(text).Trim().Trim(false);
    // Tries the point as decimal mark first, then the mark of the user's locale, so "12.5" reads
    // everywhere and "12,5" where a comma is usual. Empty text fails both. The range is not
    // checked here: "150" comes back as 1.5 and is left to the check in ApplyTyped.
    if (!trimmed.ToCDouble(&percent) && !trimmed.ToDouble(&percent))
        return std::nullopt;
    return percent / 100.0;
}

} // namespace

// The members are initialized in the order the class declares them: m_memory before m_curve, which
// is recalled from it, and m_curve before m_points, which copies it. Moving those declarations
// would read members not yet made. The pedal and the response are held by reference and the
// handlers capture `this`, so both must outlive this object, and it must stay in place while its
// widgets and the chart can call back.
CurveControls::CurveControls(wxWindow* parent, wxSizer* group, const Pedal& pedal,
                             PedalResponse& response, const wxString& setKey)
    : m_pedal(pedal), m_response(response), m_memory(setKey),
      m_curve(m_memory.RecallCurve(pedal.name).value_or(response_curve::Of(Preset::Linear))),
      m_points(m_curve.points), m_parent(parent) {
    const int border = PageBorder();
    auto* line = new wxBoxSizer(wxHORIZONTAL);
    group->Add(line, 0, wxEXPAND | wxLEFT | wxRIGHT, border);
    // Made in the order GTK links labels to controls by: the Axis group's label (and its
    // mnemonic) to "Invert", made first, the curve's label to its choice after it.
    m_invert = new wxCheckBox(parent, wxID_ANY, "&Invert");
    m_invert->SetToolTip("Turn the output over: a pedal at rest reads as fully pressed.");
    line->Add(m_invert, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    AddStretch(line, border);
    auto* label = new wxStaticText(parent, wxID_ANY, "Response &curve");
    line->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    wxArrayString names;
    for (const Preset preset : kPresets)
        names.Add(response_curve::NameOf(preset));
    m_preset = new wxChoice(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, names);
    m_preset->SetToolTip("How the pedal's live travel, between its dead zones, becomes what games "
                         "read from the shaped set.");
    line->Add(m_preset, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    // Must run before ShowControls below, which uses the row, the point choice and the reason made
    // here.
    BuildCustomRow(parent, group);

    using accessibility::PedalControlName;
    accessibility::SetName(m_preset, PedalControlName(pedal.name, label->GetLabelText()));
    accessibility::SetName(m_invert, PedalControlName(pedal.name, m_invert->GetLabelText()));

    m_preset->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) { OnPreset(event.GetInt()); });
    m_invert->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) { OnInvert(event.IsChecked()); });
    // Where no shaped set is made, a curve would shape nothing: the chart stays the straight
    // line DirectInput cooks, and the Settings tab says why the controls cannot be changed.
    if (!platform::MakesShapedSets())
        for (wxWindow* window : std::initializer_list<wxWindow*>{m_invert, label, m_preset})
            window->Disable();
    ShowControls();
    // Draws the curve without Apply, so building the controls neither writes to m_memory nor sends
    // EVT_CURVE_CHANGED.
    m_response.ShowCurve(m_curve);
    m_response.Chart()->OnPointDragged(
        [this](std::size_t index, const Point& point) { OnDragged(index, point); });
}

// "Point", its "in %" and "out %", "Add point", "Remove point"; the reason under them.
void CurveControls::BuildCustomRow(wxWindow* parent, wxSizer* group) {
    const int border = PageBorder();
    m_customRow = new wxBoxSizer(wxVERTICAL);
    group->Add(m_customRow, 0, wxEXPAND | wxLEFT | wxRIGHT, border);
    auto* line = new wxBoxSizer(wxHORIZONTAL);
    m_customRow->Add(line, 0, wxEXPAND, 0);
    auto* pointLabel = new wxStaticText(parent, wxID_ANY, "&Point");
    line->Add(pointLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    m_point = new wxChoice(parent, wxID_ANY);
    m_point->SetToolTip("The point of the custom curve that the fields beside show.");
    line->Add(m_point, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    // Wide enough for the longest usual value plus 16 pixels scaled to the display's density; -1
    // leaves the height to the toolkit.
    const wxSize fieldSize(parent->GetTextExtent("100.0").x + parent->FromDIP(16), -1);
    const auto addField = [&](const char* caption, const char* tip) {
        auto* text = new wxStaticText(parent, wxID_ANY, caption);
        line->Add(text, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border);
        auto* field = new wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, fieldSize,
                                     wxTE_CENTRE);
        field->SetToolTip(tip);
        line->Add(field, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
        accessibility::SetName(field, accessibility::PedalControlName(
                                          m_pedal.name, wxString("Curve point ") + caption));
        return field;
    };
    m_in = addField("in %", "How far along the live travel the point lies, 0 to 100.");
    m_out = addField("out %", "What games read there, 0 to 100.");
    AddStretch(line, border);
    m_add = new wxButton(parent, wxID_ANY, "Add poi&nt");
    m_add->SetToolTip("A new point halfway to the next one (at most 9 points).");
    line->Add(m_add, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    m_remove = new wxButton(parent, wxID_ANY, "Re&move point");
    m_remove->SetToolTip("Remove the point shown; the first point and the last stay.");
    line->Add(m_remove, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    m_reason = new wxStaticText(parent, wxID_ANY, wxEmptyString);
    m_reason->SetToolTip("Why the typed points make no curve: the curve stays as it was.");
    m_customRow->Add(m_reason, 0, wxEXPAND | wxALL, border);

    using accessibility::PedalControlName;
    accessibility::SetName(m_point, PedalControlName(m_pedal.name, "Curve point"));
    accessibility::SetName(m_add, PedalControlName(m_pedal.name, m_add->GetLabelText()));
    accessibility::SetName(m_remove, PedalControlName(m_pedal.name, m_remove->GetLabelText()));

    m_point->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnPointChosen(); });
    for (wxTextCtrl* field : {m_in, m_out})
        field->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
            event.Skip();
            OnTyped();
        });
    m_add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddPoint(); });
    m_remove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RemovePoint(); });
}

// The state is set first because ShowReason reads m_curve.preset and ShowControls reads the
// points, the chosen index and the reason's label. Apply comes last, so handlers of the event find
// the widgets already up to date.
void CurveControls::Choose(const response_curve::Curve& curve) {
    m_curve = curve;
    m_points = curve.points;
    m_chosenPoint = 0;
    ShowReason(wxEmptyString);
    ShowControls();
    Apply();
}

// Custom starts from the curve shown, so that a preset can be bent into one's own.
void CurveControls::OnPreset(int selection) {
    if (selection < 0 || selection >= static_cast<int>(kPresets.size()))
        return;
    const Preset preset = kPresets[static_cast<std::size_t>(selection)];
    // Choosing Custom again while it is in force must not reach Choose, which would replace points
    // typed but not yet applied with those of m_curve.
    if (preset == m_curve.preset)
        return;
    response_curve::Curve curve = response_curve::Of(preset, m_curve.invert);
    if (preset == Preset::Custom)
        curve.points = m_curve.points;
    Choose(curve);
}

// m_points stays untouched, so points refused so far remain in the fields with their reason while
// the curve in force is turned over.
void CurveControls::OnInvert(bool invert) {
    m_curve.invert = invert;
    Apply();
}

void CurveControls::OnPointChosen() {
    const int chosen = m_point->GetSelection();
    if (chosen >= 0 && static_cast<std::size_t>(chosen) < m_points.size())
        m_chosenPoint = static_cast<std::size_t>(chosen);
    ShowPointFields();
}

void CurveControls::OnTyped() {
    if (m_chosenPoint >= m_points.size())
        return;
    const auto in = ShareOf(m_in->GetValue());
    const auto out = ShareOf(m_out->GetValue());
    // Both fields must read as numbers before either is taken. While one is half typed or empty,
    // m_points keeps its last values and the fields are not rewritten under the user's cursor.
    if (!in || !out) {
        ShowReason("Not applied: \"in %\" and \"out %\" take numbers from 0 to 100.");
        return;
    }
    // Stored even if ApplyTyped then refuses it, so a curve can pass through invalid states while
    // several points are being changed.
    m_points[m_chosenPoint] = {*in, *out};
    ApplyTyped();
}

// The first point and the last stay at the ends of travel; the point dragged is the one shown.
void CurveControls::OnDragged(std::size_t index, const Point& point) {
    if (m_curve.preset != Preset::Custom || index >= m_points.size())
        return;
    Point moved = point;
    if (index == 0)
        moved.in = 0.0;
    else if (index + 1 == m_points.size())
        moved.in = 1.0;
    // To a tenth of a percent, as the fields show it.
    moved.in = std::round(moved.in * 1000.0) / 1000.0;
    // 0.45678 becomes 456.78, then 457, then 0.457, shown as "45.7". Unrounded, the field would
    // show 45.7 for a point lying at 45.678.
    moved.out = std::round(moved.out * 1000.0) / 1000.0;
    m_points[index] = moved;
    m_chosenPoint = index;
    m_point->SetSelection(static_cast<int>(index));
    ShowPointFields();
    ApplyTyped();
}

// Halfway between the point shown and the next one; from the last point, halfway back.
void CurveControls::AddPoint() {
    if (m_points.size() >= response_curve::kMaxPoints || m_points.empty())
        return;
    // The new point needs a neighbour on each side. With four points and the last shown, from is
    // min(3, 2) = 2, so the new one goes to index 3, between the third point and the old last one.
    const std::size_t from = std::min(m_chosenPoint, m_points.size() - 2);
    const Point& a = m_points[from];
    const Point& b = m_points[from + 1];
    // The new Point is computed before insert runs, so a and b are still valid when read. The
    // insertion can move the vector's storage, so neither may be used after it.
    m_points.insert(m_points.begin() + static_cast<std::ptrdiff_t>(from + 1),
                    Point{(a.in + b.in) / 2.0, (a.out + b.out) / 2.0});
    m_chosenPoint = from + 1;
    ShowControls();
    ApplyTyped();
}

// The first point and the last stay: the curve starts and ends with the travel.
void CurveControls::RemovePoint() {
    if (!CanRemove())
        return;
    // The chosen index stays, and so now names the point that followed: removing index 2 of five
    // shows the old fourth point as number 3.
    m_points.erase(m_points.begin() + static_cast<std::ptrdiff_t>(m_chosenPoint));
    m_chosenPoint = std::min(m_chosenPoint, m_points.size() - 1);
    ShowControls();
    ApplyTyped();
}

void CurveControls::ApplyTyped() {
    if (const auto reason = response_curve::Invalid(m_points)) {
        ShowReason("Not applied: " + wxString::FromUTF8(*reason) + ".");
        return;
    }
    // Cleared before the comparison, so that typing back the points in force also takes the reason
    // away. Equal points stop there: changing "50" to "50.0" is neither kept nor announced again.
    ShowReason(wxEmptyString);
    if (m_points == m_curve.points)
        return;
    m_curve.points = m_points;
    Apply();
}

// ProcessWindowEvent runs the handlers before it returns, so the chart and the memory are brought
// up to date first. The event is sent from m_preset because this class is no window itself; as a
// command event it climbs from there through the parents.
void CurveControls::Apply() {
    m_response.ShowCurve(m_curve);
    m_memory.RememberCurve(m_pedal.name, m_curve);
    wxCommandEvent changed(EVT_CURVE_CHANGED, m_preset->GetId());
    changed.SetEventObject(m_preset);
    m_preset->ProcessWindowEvent(changed);
}

// The choice and the box as the curve is; Custom's row only for Custom.
void CurveControls::ShowControls() {
    m_preset->SetSelection(PositionOf(m_curve.preset));
    m_invert->SetValue(m_curve.invert);
    const bool custom = m_curve.preset == Preset::Custom;
    m_customRow->ShowItems(custom);
    if (custom) {
        wxArrayString numbers;
        for (std::size_t i = 0; i < m_points.size(); ++i)
            numbers.Add(wxString::Format("%zu", i + 1));
        // Set replaces the entries and drops the selection, which is therefore put back below,
        // held to the last point in case the list has become shorter.
        m_point->Set(numbers);
        m_chosenPoint = std::min(m_chosenPoint, m_points.size() - 1);
        m_point->SetSelection(static_cast<int>(m_chosenPoint));
        m_add->Enable(m_points.size() < response_curve::kMaxPoints);
        ShowPointFields();
    }
    // ShowItems above shows everything in the row, the reason included, so an empty reason has to
    // be hidden again afterwards.
    m_reason->Show(custom && !m_reason->GetLabel().empty());
    m_parent->Layout();
}

bool CurveControls::CanRemove() const {
    // With three points only index 1 passes: 0 fails the second test, and 2 + 1 < 3 fails the
    // third. Adding 1 on the left avoids subtracting from an unsigned size.
    return m_points.size() > response_curve::kMinPoints && m_chosenPoint > 0 &&
           m_chosenPoint + 1 < m_points.size();
}

void CurveControls::ShowPointFields() {
    m_remove->Enable(CanRemove());
    if (m_chosenPoint >= m_points.size())
        return;
    // ChangeValue sends no wxEVT_TEXT. With SetValue, filling "in" would call OnTyped while "out"
    // still held the previous point's value, and that mixture would be written to m_points.
    m_in->ChangeValue(PercentText(m_points[m_chosenPoint].in));
    m_out->ChangeValue(PercentText(m_points[m_chosenPoint].out));
}

void CurveControls::ShowReason(const wxString& reason) {
    if (m_reason->GetLabel() == reason)
        return;
    m_reason->SetLabel(reason);
    // Outside Custom the text is set but stays hidden. The layout is redone just when visibility
    // changes, not at each keystroke.
    const bool show = !reason.empty() && m_curve.preset == Preset::Custom;
    if (m_reason->IsShown() != show) {
        m_reason->Show(show);
        m_parent->Layout();
    }
}
