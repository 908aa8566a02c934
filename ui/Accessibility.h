// Names that the desktop's accessibility layer (screen readers, automation tools) gives the
// page's controls.
//
// The naming rule: a control that shows or sets one value of a pedal is named after the pedal
// and the visible label of its row or group: "Throttle Min", "Brake Bottom (pt)",
// "Brake Braking force (kg)", "Brake Loadcell type", "Clutch Axis". A row's "-" and "+" say what
// they do to that value: "Decrease Throttle Min", "Increase Throttle Min". A control with a
// label of its own is named after the pedal and that label: "Throttle Raw",
// "Clutch Reset calibration". Visible labels never change.
#pragma once

#include <wx/string.h>

class wxWindow;

namespace accessibility {

// "<pedal> <label>"
wxString PedalControlName(const wxString& pedal, const wxString& label);
wxString DecreaseName(const wxString& valueName);
wxString IncreaseName(const wxString& valueName);

// Names the control for the accessibility layer, where the window system has one.
void SetName(wxWindow* window, const wxString& name);

// What a field holding a value the set does not hold says beside its name.
wxString NotWrittenDescription();
// Describes the control beside its name; empty: nothing.
void SetDescription(wxWindow* window, const wxString& description);

} // namespace accessibility
