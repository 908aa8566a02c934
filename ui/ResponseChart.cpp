#include "ui/ResponseChart.h"

#include "device/dinput/AxisRange.h"
#include "ui/ChartColours.h"
#include "ui/ResponseMath.h"
#include "ui/platform/WindowPlatform.h"

#include <wx/dcbuffer.h>
#include <wx/graphics.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double kFullScale = axis_range::kMax;
// Pieces of each stretch of the calibration's line that the curve bends.
constexpr int kCurvePieces = 32;

// Whether `curve` leaves the output as the calibration gives it.
bool IsPlain(const response_curve::Curve& curve) {
    return !curve.invert &&
           (curve.preset == response_curve::Preset::Linear ||
            curve.points == response_curve::PresetPoints(response_curve::Preset::Linear));
}

// An output in percent through `curve`; points that are no curve pass it as it is.
double Shaped(double output, const response_curve::Curve& curve) {
    if (IsPlain(curve))
        return output;
    double share = std::clamp(output / 100.0, 0.0, 1.0);
    if (!response_curve::Invalid(curve.points))
        share = response_curve::Evaluate(curve.points, share);
    return 100.0 * (curve.invert ? 1.0 - share : share);
}

} // namespace

ResponseChart::ResponseChart(wxWindow* parent, const wxString& pedalName)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    platform::SetAccessibleName(this, pedalName + " response");
    Bind(wxEVT_PAINT, &ResponseChart::OnPaint, this);
}

wxSize ResponseChart::DoGetBestClientSize() const {
    // Room for the labels in the window's own font, and a plot that shows the curve's shape.
    const wxSize label = GetTextExtent("100 %");
    return {label.x * 6 + FromDIP(160), label.y * 4 + FromDIP(100)};
}

void ResponseChart::SetCalibration(const std::optional<pedal_set::AxisCalibration>& calibration) {
    if (calibration == m_calibration)
        return;
    m_calibration = calibration;
    Refresh();
}

void ResponseChart::SetPosition(int raw) {
    if (raw == m_position)
        return;
    const wxSize size = GetClientSize();
    const wxRect before = DotRect(size);
    m_position = raw;
    const wxRect after = DotRect(size);
    if (after != before) {
        RefreshRect(before);
        RefreshRect(after);
    }
}

void ResponseChart::SetForceLimit(std::optional<int> kilograms) {
    if (kilograms == m_forceLimit)
        return;
    m_forceLimit = kilograms;
    Refresh();
}

void ResponseChart::ShowKernelLine(bool show) {
    if (show == m_showKernelLine)
        return;
    m_showKernelLine = show;
    Refresh();
}

void ResponseChart::SetCurve(const response_curve::Curve& curve) {
    if (curve.preset == m_curve.preset && curve.points == m_curve.points &&
        curve.invert == m_curve.invert)
        return;
    m_curve = curve;
    Refresh();
}

std::optional<double> ResponseChart::Output() const {
    if (!m_calibration)
        return std::nullopt;
    return Shaped(response::DirectInputOutput(m_position, *m_calibration), m_curve);
}

// The calibration's corners, each stretch between them bent by the curve: the dead zones stay
// flat, and the curve fills the live travel between them.
std::vector<response::LinePoint> ResponseChart::Line() const {
    std::vector<response::LinePoint> line;
    if (!m_calibration)
        return line;
    const std::vector<response::LinePoint> corners = response::DirectInputLine(*m_calibration);
    const bool plain = IsPlain(m_curve);
    for (std::size_t i = 0; i < corners.size(); ++i) {
        if (i > 0 && !plain && corners[i].output != corners[i - 1].output) {
            const response::LinePoint& a = corners[i - 1];
            const response::LinePoint& b = corners[i];
            for (int piece = 1; piece < kCurvePieces; ++piece) {
                const double t = static_cast<double>(piece) / kCurvePieces;
                line.push_back({a.raw + t * (b.raw - a.raw),
                                Shaped(a.output + t * (b.output - a.output), m_curve)});
            }
        }
        line.push_back({corners[i].raw, Shaped(corners[i].output, m_curve)});
    }
    return line;
}

wxString ResponseChart::Description() const {
    const auto output = Output();
    if (!output)
        return wxString::Format("raw %d, output unknown", m_position);
    return wxString::Format("raw %d, output %.1f %%", m_position, *output);
}

ResponseChart::Plot ResponseChart::PlotArea(const wxSize& size) const {
    const wxSize label = GetTextExtent("100 %");
    const double left = label.x + FromDIP(8);
    const double top = label.y / 2.0 + FromDIP(4);
    const double rows = m_forceLimit ? 2.0 : 1.0;
    const double bottom = label.y * rows + FromDIP(8);
    const double right = GetTextExtent("65535").x / 2.0 + FromDIP(4);
    return {left, top, std::max(1.0, size.x - left - right), std::max(1.0, size.y - top - bottom)};
}

wxPoint2DDouble ResponseChart::PointOf(double raw, double output, const wxSize& size) const {
    const Plot plot = PlotArea(size);
    const double x = std::clamp(raw, 0.0, kFullScale) / kFullScale;
    const double y = std::clamp(output, 0.0, 100.0) / 100.0;
    return {plot.left + x * plot.width, plot.top + (1.0 - y) * plot.height};
}

wxRect ResponseChart::DotRect(const wxSize& size) const {
    const auto output = Output();
    if (!output)
        return {};
    const wxPoint2DDouble at = PointOf(m_position, *output, size);
    const int reach = FromDIP(6);
    return {static_cast<int>(std::floor(at.m_x)) - reach,
            static_cast<int>(std::floor(at.m_y)) - reach, 2 * reach + 1, 2 * reach + 1};
}

void ResponseChart::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    std::unique_ptr<wxGraphicsContext> context(wxGraphicsContext::Create(dc));
    if (context)
        Draw(*context, GetClientSize());
}

void ResponseChart::Draw(wxGraphicsContext& context, const wxSize& size) const {
    // The theme's own pair of colours, so that a dark theme draws light on dark.
    const chart_colours::Theme theme = chart_colours::Current();
    const wxColour& background = theme.background;
    const wxColour& text = theme.text;
    const wxColour& line = theme.accent;
    const wxColour& grid = theme.grid;
    const wxColour& shade = theme.shade;
    const wxColour kernel = chart_colours::Mix(line, text, 0.5);

    context.SetBrush(wxBrush(background));
    context.SetPen(*wxTRANSPARENT_PEN);
    context.DrawRectangle(0, 0, size.x, size.y);

    const Plot plot = PlotArea(size);
    // The dead zones: the counts below Min and above Max that read as the ends.
    if (m_calibration) {
        const double low = std::min(m_calibration->min, m_calibration->max);
        const double high = std::max(m_calibration->min, m_calibration->max);
        context.SetBrush(wxBrush(shade));
        const wxPoint2DDouble lowAt = PointOf(low, 0, size);
        const wxPoint2DDouble highAt = PointOf(high, 0, size);
        context.DrawRectangle(plot.left, plot.top, lowAt.m_x - plot.left, plot.height);
        context.DrawRectangle(highAt.m_x, plot.top, plot.left + plot.width - highAt.m_x,
                              plot.height);
    }

    // The grid and the labels: 0, 50 and 100 % up; 0, the middle and the full count across.
    context.SetFont(GetFont(), text);
    context.SetPen(wxPen(grid, FromDIP(1)));
    for (const double output : {0.0, 50.0, 100.0}) {
        const wxPoint2DDouble at = PointOf(0, output, size);
        context.StrokeLine(plot.left, at.m_y, plot.left + plot.width, at.m_y);
        const wxString label = wxString::Format("%g %%", output);
        double width = 0;
        double height = 0;
        context.GetTextExtent(label, &width, &height);
        context.DrawText(label, plot.left - width - FromDIP(4), at.m_y - height / 2);
    }
    const double textHeight = GetTextExtent("0").y;
    for (const int raw : {axis_range::kMin, axis_range::kCenter, axis_range::kMax}) {
        const wxPoint2DDouble at = PointOf(raw, 0, size);
        context.StrokeLine(at.m_x, plot.top, at.m_x, plot.top + plot.height);
        wxString label = wxString::Format("%d", raw);
        double width = 0;
        context.GetTextExtent(label, &width, nullptr);
        context.DrawText(label, at.m_x - width / 2, plot.top + plot.height + FromDIP(4));
        if (m_forceLimit) {
            label = wxString::Format("%.0f kg", *m_forceLimit * raw / kFullScale);
            context.GetTextExtent(label, &width, nullptr);
            context.DrawText(label, at.m_x - width / 2,
                             plot.top + plot.height + FromDIP(4) + textHeight);
        }
    }
    if (!m_calibration)
        return;

    const auto stroke = [&](const std::vector<response::LinePoint>& points, const wxPen& pen) {
        wxGraphicsPath path = context.CreatePath();
        for (std::size_t i = 0; i < points.size(); ++i) {
            const wxPoint2DDouble at = PointOf(points[i].raw, points[i].output, size);
            if (i == 0)
                path.MoveToPoint(at);
            else
                path.AddLineToPoint(at);
        }
        context.SetPen(pen);
        context.StrokePath(path);
    };
    if (m_showKernelLine && response::LinesDiffer(*m_calibration)) {
        wxPen dashed(kernel, FromDIP(2), wxPENSTYLE_SHORT_DASH);
        stroke(response::KernelLine(*m_calibration), dashed);
    }
    // Bent by a curve, the calibration's own line stays under it, faint.
    if (!IsPlain(m_curve))
        stroke(response::DirectInputLine(*m_calibration), wxPen(grid, FromDIP(1)));
    stroke(Line(), wxPen(line, FromDIP(2)));

    // The live position: a dot in the text's colour ringed by the line's.
    const wxPoint2DDouble dot = PointOf(m_position, *Output(), size);
    const double radius = FromDIP(4);
    context.SetPen(wxPen(line, FromDIP(2)));
    context.SetBrush(wxBrush(text));
    context.DrawEllipse(dot.m_x - radius, dot.m_y - radius, 2 * radius, 2 * radius);
}
