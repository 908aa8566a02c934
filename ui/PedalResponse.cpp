/*
 * Passes what the page learns about one pedal on to its chart, then has Describe() compare the
 * chart's wording with the last one set. The chart does the drawing and wording; this class keeps
 * only the last description.
 */
#include "ui/PedalResponse.h"

#include "device/dinput/AxisRange.h"
#include "ui/Accessibility.h"
#include "ui/GamesSystem.h"
#include "ui/Pedal.h"
#include "ui/ResponseChart.h"

#include <algorithm>

// The pedal is held by reference, so it must outlive this object.
PedalResponse::PedalResponse(wxWindow* parent, const Pedal& pedal, int loadcellType)
    : m_pedal(pedal), m_chart(new ResponseChart(parent, pedal.name)) {
    m_chart->SetToolTip("How the calibration and the response curve map the pedal's travel to "
                        "what games read, and where the pedal is now.");
    m_chart->ShowKernelLine(GamesReadKernelLimits());
    if (pedal.loadcell)
        ShowLoadcell(loadcellType);
    Describe();
}

void PedalResponse::ShowCalibration(const std::optional<pedal_set::AxisCalibration>& calibration) {
    m_chart->SetCalibration(calibration);
    Describe();
}

void PedalResponse::ShowRaw(std::int64_t raw) {
    // Clamped while still 64 bits wide, so a count too large for int cannot wrap in the cast.
    m_chart->SetPosition(
        static_cast<int>(std::clamp<std::int64_t>(raw, axis_range::kMin, axis_range::kMax)));
    Describe();
}

void PedalResponse::ShowLoadcell(int loadcellType) {
    // The range test guards the array read: any other type leaves the force limit as it was.
    if (m_pedal.loadcell && loadcellType >= 0 && loadcellType < calibration::kLoadcellTypes)
        m_chart->SetForceLimit(calibration::kForceLimits[loadcellType]);
}

void PedalResponse::ShowCurve(const response_curve::Curve& curve) {
    m_chart->SetCurve(curve);
    Describe();
}

void PedalResponse::Describe() {
    const wxString description = m_chart->Description();
    if (description == m_description)
        return;
    m_description = description;
    accessibility::SetDescription(m_chart, description);
}
