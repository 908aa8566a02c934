/*
 * Draws the newest stretch of a poll trace it refers to but does not own. New rows start a
 * one-shot timer, whose end asks for a repaint; OnPaint then hands a graphics context to Draw,
 * which reads the rows through ShownRange. That method is where live and paused drawing part: live
 * it points into the trace, paused into a copy made by SetPaused. Times are placed relative to the
 * newest row shown, not to the clock, so the picture stands still when no rows come.
 */
#include "ui/TracePlot.h"

#include "ui/ChartColours.h"
#include "ui/Pedal.h"
#include "ui/platform/WindowPlatform.h"

#include <wx/dcbuffer.h>
#include <wx/graphics.h>

#include <algorithm>
#include <memory>

namespace {

constexpr int kSecondsPerGridLine = 2;

} // namespace

TracePlot::TracePlot(wxWindow* parent, const PollTrace& trace)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE),
      m_trace(trace) {
    // wxAutoBufferedPaintDC in OnPaint requires this style; Draw fills the whole background
    // itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    platform::SetAccessibleName(this, "Pedal trace");
    m_frame.SetOwner(this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Refresh(); });
    Bind(wxEVT_PAINT, &TracePlot::OnPaint, this);
}

wxSize TracePlot::DoGetBestClientSize() const {
    const wxSize label = GetTextExtent("100 %");
    return {label.x * 8 + FromDIP(320), label.y * 3 + FromDIP(160)};
}

void TracePlot::TraceChanged() {
    // A running timer is left alone: starting it again at each poll would push the drawing back,
    // and polls closer together than kFrameMs would keep it from ever firing. Rows that come
    // meanwhile are drawn with it, since Draw reads the trace afresh.
    if (m_paused || !IsShownOnScreen() || m_frame.IsRunning())
        return;
    m_frame.StartOnce(kFrameMs);
}

void TracePlot::SetPaused(bool paused) {
    if (paused == m_paused)
        return;
    m_paused = paused;
    m_frozen.clear();
    if (paused) {
        const auto& rows = m_trace.Rows();
        // The rows are copied, as the trace goes on changing during the pause.
        m_frozen.assign(rows.begin() + static_cast<std::ptrdiff_t>(m_trace.FirstWithin(kShownMs)),
                        rows.end());
        // A drawing still waiting is dropped; the Refresh below shows the frozen rows.
        m_frame.Stop();
    }
    Refresh();
}

void TracePlot::ShowRaw(bool show) {
    if (show == m_showRaw)
        return;
    m_showRaw = show;
    Refresh();
}

std::deque<PollTrace::Row> TracePlot::ShownRows() const {
    const std::deque<PollTrace::Row>* rows = nullptr;
    std::size_t first = 0;
    ShownRange(rows, first);
    return {rows->begin() + static_cast<std::ptrdiff_t>(first), rows->end()};
}

// `rows` points at the plot's or the trace's own deque, so use it before either changes. Without
// rows, `first` is not below the size, which callers must check before touching a row.
void TracePlot::ShownRange(const std::deque<PollTrace::Row>*& rows, std::size_t& first) const {
    if (m_paused) {
        rows = &m_frozen;
        first = 0;
        return;
    }
    rows = &m_trace.Rows();
    first = m_trace.FirstWithin(kShownMs);
}

std::int64_t TracePlot::ShownEnd() const {
    if (m_paused)
        return m_frozen.empty() ? 0 : m_frozen.back().timeMs;
    return m_trace.Rows().empty() ? 0 : m_trace.Rows().back().timeMs;
}

// The legend above the plot, the seconds under it.
chart_axes::Plot TracePlot::PlotArea(const wxSize& size) const {
    return chart_axes::PlotArea(*this, size, 1, 1, "0 s");
}

wxPoint2DDouble TracePlot::PointOf(std::int64_t msBeforeEnd, double percent,
                                   const wxSize& size) const {
    // Both values become fractions of the plot: 2500 ms before the end at 50 % gives 1 - 2500 /
    // 10000 = 0.75 across and 0.5 of the percent scale.
    return PlotArea(size).At(1.0 - static_cast<double>(msBeforeEnd) / kShownMs, percent / 100.0);
}

void TracePlot::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    std::unique_ptr<wxGraphicsContext> context(wxGraphicsContext::Create(dc));
    if (context)
        Draw(*context, GetClientSize());
}

void TracePlot::Draw(wxGraphicsContext& context, const wxSize& size) const {
    const chart_colours::Theme theme = chart_colours::Current();
    context.SetBrush(wxBrush(theme.background));
    context.SetPen(*wxTRANSPARENT_PEN);
    context.DrawRectangle(0, 0, size.x, size.y);

    const chart_axes::Plot plot = PlotArea(size);
    chart_axes::DrawPercentScale(context, *this, plot, theme);
    // With 10 s shown, the columns stand at 0, 2, 4, 6, 8 and 10 s back; the one for 4 s lies at 1
    // - 4000 / 10000 = 0.6 of the width.
    for (int second = 0; second <= kShownMs / 1000; second += kSecondsPerGridLine) {
        // A minus sign, not a hyphen, before the seconds back.
        const wxString label =
            second == 0 ? wxString("0 s")
                        : wxString::FromUTF8("\u2212") + wxString::Format("%d s", second);
        chart_axes::DrawColumn(context, *this, plot,
                               1.0 - static_cast<double>(second) * 1000 / kShownMs, {label}, theme);
    }

    // The legend: each pedal's name in its line's colour.
    double legendX = plot.left;
    for (const Pedal& pedal : Pedal::All()) {
        context.SetFont(GetFont(), chart_colours::PedalLine(pedal.Index(), theme));
        double width = 0;
        context.GetTextExtent(pedal.name, &width, nullptr);
        context.DrawText(pedal.name, legendX, FromDIP(2));
        legendX += width + FromDIP(16);
    }

    const std::deque<PollTrace::Row>* shown = nullptr;
    std::size_t first = 0;
    ShownRange(shown, first);
    // Without rows, the scale and legend are all there is to draw, and back() below would have no
    // row to give. Returning before Clip also leaves no clipping behind.
    if (first >= shown->size())
        return;
    const std::int64_t end = shown->back().timeMs;
    // Keeps strokes from running over the labels around the plot; undone by ResetClip once the
    // lines are drawn.
    context.Clip(plot.left, plot.top, plot.width, plot.height);
    for (const Pedal& pedal : Pedal::All()) {
        const std::size_t index = pedal.Index();
        const wxColour colour = chart_colours::PedalLine(index, theme);
        // Builds one pedal's line as a single path, so that the dashes of the raw line run on
        // across its rows instead of starting again at each.
        const auto stroke = [&](bool raw, const wxPen& pen) {
            wxGraphicsPath path = context.CreatePath();
            bool starts = true;
            for (auto row = shown->begin() + static_cast<std::ptrdiff_t>(first);
                 row != shown->end(); ++row) {
                // Raw counts are scaled over 0 to 65535, not over the pedal's calibration: 32768
                // stands at about 50 %. The output is in percent already.
                const double percent = raw ? 100.0 * row->raw[index] / 65535.0 : row->output[index];
                const wxPoint2DDouble at = PointOf(end - row->timeMs, percent, size);
                if (starts)
                    path.MoveToPoint(at);
                else
                    path.AddLineToPoint(at);
                starts = false;
            }
            context.SetPen(pen);
            context.StrokePath(path);
        };
        // The raw line goes first, so that the thicker output line of the same pedal lies on top.
        if (m_showRaw)
            stroke(true, wxPen(colour, FromDIP(1), wxPENSTYLE_SHORT_DASH));
        stroke(false, wxPen(colour, FromDIP(2)));
    }
    context.ResetClip();
}
