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

} // namespace

ResponseChart::ResponseChart(wxWindow* parent, const wxString& pedalName)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    platform::SetAccessibleName(this, pedalName + " response");
    Bind(wxEVT_PAINT, &ResponseChart::OnPaint, this);
    for (const auto type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_MOTION})
        Bind(type, &ResponseChart::OnMouse, this);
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
    m_plain = IsPlain(curve);
    m_bends = !m_plain && !response_curve::Invalid(curve.points);
    Refresh();
}

double ResponseChart::Shaped(double output) const {
    if (m_plain)
        return output;
    double share = std::clamp(output / 100.0, 0.0, 1.0);
    if (m_bends)
        share = response_curve::Evaluate(m_curve.points, share);
    return 100.0 * (m_curve.invert ? 1.0 - share : share);
}

std::optional<double> ResponseChart::Output() const {
    if (!m_calibration)
        return std::nullopt;
    return Shaped(response::DirectInputOutput(m_position, *m_calibration));
}

// The calibration's corners, each stretch between them bent by the curve: the dead zones stay
// flat, and the curve fills the live travel between them.
std::vector<response::LinePoint> ResponseChart::Line() const {
    std::vector<response::LinePoint> line;
    if (!m_calibration)
        return line;
    const std::vector<response::LinePoint> corners = response::DirectInputLine(*m_calibration);
    for (std::size_t i = 0; i < corners.size(); ++i) {
        if (i > 0 && !m_plain && corners[i].output != corners[i - 1].output) {
            const response::LinePoint& a = corners[i - 1];
            const response::LinePoint& b = corners[i];
            for (int piece = 1; piece < kCurvePieces; ++piece) {
                const double t = static_cast<double>(piece) / kCurvePieces;
                line.push_back(
                    {a.raw + t * (b.raw - a.raw), Shaped(a.output + t * (b.output - a.output))});
            }
        }
        line.push_back({corners[i].raw, Shaped(corners[i].output)});
    }
    return line;
}

wxString ResponseChart::Description() const {
    const auto output = Output();
    if (!output)
        return wxString::Format("raw %d, output unknown", m_position);
    return wxString::Format("raw %d, output %.1f %%", m_position, *output);
}

// Under the plot the counts, and the brake's kilograms under them.
chart_axes::Plot ResponseChart::PlotArea(const wxSize& size) const {
    return chart_axes::PlotArea(*this, size, 0, m_forceLimit ? 2.0 : 1.0, "65535");
}

wxPoint2DDouble ResponseChart::PointOf(double raw, double output, const wxSize& size) const {
    return PlotArea(size).At(raw / kFullScale, output / 100.0);
}

double ResponseChart::RawOf(double share) const {
    const pedal_set::AxisCalibration& c = *m_calibration;
    return share <= 0.5 ? c.min + (c.center - c.min) * (share / 0.5)
                        : c.center + (c.max - c.center) * ((share - 0.5) / 0.5);
}

std::optional<wxPoint2DDouble> ResponseChart::HandleAt(std::size_t index,
                                                       const wxSize& size) const {
    if (!m_calibration || m_curve.preset != response_curve::Preset::Custom ||
        index >= m_curve.points.size())
        return std::nullopt;
    const response_curve::Point& point = m_curve.points[index];
    return PointOf(RawOf(point.in), 100.0 * (m_curve.invert ? 1.0 - point.out : point.out), size);
}

// A press near a handle takes its point; moving with the button held then carries it (within the
// chart: the mouse is not captured, a point is let go where it leaves), the travel across as the
// calibration cooks the count under the mouse, the output up (turned over when inverted).
void ResponseChart::OnMouse(wxMouseEvent& event) {
    event.Skip();
    const wxSize size = GetClientSize();
    const wxPoint2DDouble at(event.GetPosition());
    if (event.LeftDown()) {
        const double reach = FromDIP(8);
        for (std::size_t i = 0; i < m_curve.points.size(); ++i) {
            const auto handle = HandleAt(i, size);
            if (handle && handle->GetDistance(at) <= reach) {
                m_dragged = i;
                return;
            }
        }
        return;
    }
    if (!m_dragged)
        return;
    if (event.LeftUp()) {
        m_dragged.reset();
        return;
    }
    if (!event.Dragging() || !m_calibration || !m_pointMoved)
        return;
    const chart_axes::Plot plot = PlotArea(size);
    const double raw = std::clamp((at.m_x - plot.left) / plot.width, 0.0, 1.0) * kFullScale;
    const double up = std::clamp(1.0 - (at.m_y - plot.top) / plot.height, 0.0, 1.0);
    const double in =
        response::DirectInputOutput(static_cast<std::int64_t>(std::lround(raw)), *m_calibration) /
        100.0;
    m_pointMoved(*m_dragged, {in, m_curve.invert ? 1.0 - up : up});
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

    const chart_axes::Plot plot = PlotArea(size);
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
    chart_axes::DrawPercentScale(context, *this, plot, theme);
    for (const int raw : {axis_range::kMin, axis_range::kCenter, axis_range::kMax}) {
        std::vector<wxString> labels = {wxString::Format("%d", raw)};
        if (m_forceLimit)
            labels.push_back(wxString::Format("%.0f kg", *m_forceLimit * raw / kFullScale));
        chart_axes::DrawColumn(context, *this, plot, raw / kFullScale, labels, theme);
    }
    if (!m_calibration)
        return;

    const auto stroke = [&](const std::vector<response::LinePoint>& points, const wxPen& pen) {
        std::vector<wxPoint2DDouble> at;
        at.reserve(points.size());
        for (const response::LinePoint& point : points)
            at.push_back(plot.At(point.raw / kFullScale, point.output / 100.0));
        chart_axes::StrokeThrough(context, at, pen);
    };
    if (m_showKernelLine && response::LinesDiffer(*m_calibration)) {
        wxPen dashed(kernel, FromDIP(2), wxPENSTYLE_SHORT_DASH);
        stroke(response::KernelLine(*m_calibration), dashed);
    }
    // Bent by a curve, the calibration's own line stays under it, faint.
    if (!m_plain)
        stroke(response::DirectInputLine(*m_calibration), wxPen(grid, FromDIP(1)));
    stroke(Line(), wxPen(line, FromDIP(2)));

    // A custom curve's points, as handles to drag.
    context.SetPen(wxPen(line, FromDIP(1)));
    context.SetBrush(wxBrush(background));
    const double half = FromDIP(3);
    for (std::size_t i = 0; i < m_curve.points.size(); ++i)
        if (const auto handle = HandleAt(i, size))
            context.DrawRectangle(handle->m_x - half, handle->m_y - half, 2 * half, 2 * half);

    // The live position: a dot in the text's colour ringed by the line's.
    const wxPoint2DDouble dot = PointOf(m_position, *Output(), size);
    const double radius = FromDIP(4);
    context.SetPen(wxPen(line, FromDIP(2)));
    context.SetBrush(wxBrush(text));
    context.DrawEllipse(dot.m_x - radius, dot.m_y - radius, 2 * radius, 2 * radius);
}
