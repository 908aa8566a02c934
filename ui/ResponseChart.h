// A pedal's response drawn: the raw count across (0 to 65535; for the brake also the kilograms of
// the chosen load cell), the output up (0 to 100 %), the line the set's calibration gives with
// its dead zones shaded, and the pedal's live position as a dot on it. Where games read the
// kernel's limits and ignore the centre (Linux), the line they read is drawn too when it differs.
// A response curve other than a plain linear one bends the line over the live travel, between
// the dead zones, and the dot rides on the bent line; the calibration's own line stays, faint.
// Drawn with the toolkit's graphics context in the theme's own colours.
#pragma once

#include "device/ResponseCurve.h"
#include "device/dinput/PedalSet.h"
#include "ui/ChartAxes.h"
#include "ui/ResponseMath.h"

#include <wx/geometry.h>
#include <wx/window.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

class wxGraphicsContext;
class wxMouseEvent;
class wxPaintEvent;

class ResponseChart : public wxWindow {
public:
    // `pedalName` names the chart for the accessibility layer: "<pedal> response".
    ResponseChart(wxWindow* parent, const wxString& pedalName);

    // What the set holds; nothing draws no line (a set not read yet).
    void SetCalibration(const std::optional<pedal_set::AxisCalibration>& calibration);
    // The pedal's raw count now; the chart is drawn again only where the dot moved.
    void SetPosition(int raw);
    // The kilograms the whole range of counts stands for (the brake's load cell); nothing for a
    // pedal without one.
    void SetForceLimit(std::optional<int> kilograms);
    // Whether the line games read from the kernel's limits is drawn where it differs.
    void ShowKernelLine(bool show);
    // The pedal's response curve: the calibration's output shaped by it.
    void SetCurve(const response_curve::Curve& curve);
    const response_curve::Curve& Curve() const { return m_curve; }
    // A custom curve's points are drawn as handles that the mouse drags; `moved` is told of the
    // point's new place (which it may refuse) as it is dragged.
    using PointMoved = std::function<void(std::size_t index, const response_curve::Point& point)>;
    void OnPointDragged(PointMoved moved) { m_pointMoved = std::move(moved); }
    // Where the custom curve's point `index` is drawn in a chart `size` large; nothing for a
    // preset, or without a calibration.
    std::optional<wxPoint2DDouble> HandleAt(std::size_t index, const wxSize& size) const;
    // The line drawn: the calibration's, shaped by the curve; empty without a calibration.
    std::vector<response::LinePoint> Line() const;

    // What the chart was last given.
    const std::optional<pedal_set::AxisCalibration>& Calibration() const { return m_calibration; }
    int Position() const { return m_position; }
    const std::optional<int>& ForceLimit() const { return m_forceLimit; }

    // What the chart shows now in words: "raw <count>, output <percent> %".
    wxString Description() const;
    // The output at the live position, in percent, shaped; nothing without a calibration.
    std::optional<double> Output() const;

    // Draws the whole chart into `context`, `size` large: the paint handler's drawing, for a
    // bitmap as well.
    void Draw(wxGraphicsContext& context, const wxSize& size) const;
    // Where a raw count and an output (percent) stand in a chart `size` large.
    wxPoint2DDouble PointOf(double raw, double output, const wxSize& size) const;

    // Only shown: it takes no focus, and a group's mnemonic goes past it to the next control.
    bool AcceptsFocus() const override { return false; }

protected:
    wxSize DoGetBestClientSize() const override;

private:
    chart_axes::Plot PlotArea(const wxSize& size) const;
    wxRect DotRect(const wxSize& size) const;
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    // The count whose cooked output is `share` of travel under the calibration.
    double RawOf(double share) const;
    // An output in percent through the curve; points that are no curve pass it as it is.
    double Shaped(double output) const;

    std::optional<pedal_set::AxisCalibration> m_calibration;
    int m_position = 0;
    std::optional<int> m_forceLimit;
    bool m_showKernelLine = false;
    response_curve::Curve m_curve = response_curve::Of(response_curve::Preset::Linear);
    // What the curve is, worked out once when it is set, not at every point drawn.
    bool m_plain = true;  // it leaves the output as the calibration gives it
    bool m_bends = false; // its points make a curve that bends the output
    PointMoved m_pointMoved;
    std::optional<std::size_t> m_dragged; // the point the mouse holds
};
