// A pedal tab's response chart kept up with the set: the calibration the set holds after every
// load and every write it took, the pedal's response curve, the live raw count at every poll, the
// brake's kilograms under the chosen load cell, and the line games read where they read the
// kernel's limits. Its accessible description says the live position in words, set only when those
// words change: the accessibility layer tells its listeners of every change.
#pragma once

#include "device/ResponseCurve.h"
#include "device/dinput/PedalSet.h"

#include <wx/string.h>

#include <cstdint>
#include <optional>

class ResponseChart;
class wxWindow;
struct Pedal;

class PedalResponse {
public:
    // The chart is made in `parent`, which owns it; `loadcellType` is the brake's chosen load
    // cell (unused for a pedal without one).
    PedalResponse(wxWindow* parent, const Pedal& pedal, int loadcellType);

    ResponseChart* Chart() const { return m_chart; }

    // What the set holds; nothing: not read.
    void ShowCalibration(const std::optional<pedal_set::AxisCalibration>& calibration);
    // The pedal's raw count now, whatever mode its axis reports in.
    void ShowRaw(std::int64_t raw);
    // The brake's load cell was chosen: its kilograms under the counts.
    void ShowLoadcell(int loadcellType);
    // The pedal's response curve, over its live travel between the dead zones.
    void ShowCurve(const response_curve::Curve& curve);

private:
    void Describe();

    const Pedal& m_pedal;
    ResponseChart* m_chart; // owned by its parent window
    wxString m_description; // as last set for the accessibility layer
};
