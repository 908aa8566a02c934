// A pedal's response curve on its tab, under the Axis group's chart: the "Response curve"
// choice of the presets and Custom, "Invert", and for Custom the points typed as "in %" and
// "out %" one at a time or dragged on the chart, with points added and removed (2 to 9). Typed
// points that cannot be a curve are refused with the reason, and the curve stays as it was. The
// curve chosen is shown on the chart, kept for the set (ShapingMemory) and announced with
// EVT_CURVE_CHANGED, which goes up the windows to the page.
#pragma once

#include "device/ResponseCurve.h"
#include "ui/ShapingMemory.h"

#include <wx/event.h>
#include <wx/string.h>

#include <optional>
#include <vector>

class PedalResponse;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxSizer;
class wxStaticText;
class wxTextCtrl;
class wxWindow;
struct Pedal;

// A pedal's curve changed, or the set's combined axis was switched.
wxDECLARE_EVENT(EVT_CURVE_CHANGED, wxCommandEvent);

class CurveControls {
public:
    // The controls are made in `parent`, which owns them, and added to `group`; the curve kept
    // for the set `setKey` is shown on `response`.
    CurveControls(wxWindow* parent, wxSizer* group, const Pedal& pedal, PedalResponse& response,
                  const wxString& setKey);

    const response_curve::Curve& Curve() const { return m_curve; }
    // Shows `curve` as if chosen: on the chart, kept, announced.
    void Choose(const response_curve::Curve& curve);

    wxChoice* PresetChoice() const { return m_preset; }
    wxCheckBox* InvertCheck() const { return m_invert; }
    // Custom's points: which one the fields show, its fields, and the buttons.
    wxChoice* PointChoice() const { return m_point; }
    wxTextCtrl* InField() const { return m_in; }
    wxTextCtrl* OutField() const { return m_out; }
    wxButton* AddButton() const { return m_add; }
    wxButton* RemoveButton() const { return m_remove; }
    // Why the typed points are no curve; empty while they are one.
    wxStaticText* ReasonText() const { return m_reason; }
    // The points as typed, a curve or not.
    const std::vector<response_curve::Point>& TypedPoints() const { return m_points; }

private:
    void BuildCustomRow(wxWindow* parent, wxSizer* group);
    void OnPreset(int selection);
    void OnInvert(bool invert);
    void OnPointChosen();
    void OnTyped();
    void OnDragged(std::size_t index, const response_curve::Point& point);
    void AddPoint();
    void RemovePoint();
    bool CanRemove() const;
    // The typed points to the curve when they are one, else the reason shown.
    void ApplyTyped();
    void Apply();
    void ShowControls();
    void ShowPointFields();
    void ShowReason(const wxString& reason);

    const Pedal& m_pedal;
    PedalResponse& m_response;
    ShapingMemory m_memory;
    response_curve::Curve m_curve;
    std::vector<response_curve::Point> m_points; // Custom's, as typed
    std::size_t m_chosenPoint = 0;

    wxWindow* m_parent;
    wxChoice* m_preset = nullptr;
    wxCheckBox* m_invert = nullptr;
    wxSizer* m_customRow = nullptr;
    wxChoice* m_point = nullptr;
    wxTextCtrl* m_in = nullptr;
    wxTextCtrl* m_out = nullptr;
    wxButton* m_add = nullptr;
    wxButton* m_remove = nullptr;
    wxStaticText* m_reason = nullptr;
};
