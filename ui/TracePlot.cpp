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
        m_frozen.assign(rows.begin() + static_cast<std::ptrdiff_t>(m_trace.FirstWithin(kShownMs)),
                        rows.end());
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

TracePlot::Plot TracePlot::PlotArea(const wxSize& size) const {
    const wxSize label = GetTextExtent("100 %");
    const double left = label.x + FromDIP(8);
    const double top = label.y * 1.5 + FromDIP(4); // the legend above
    const double bottom = label.y + FromDIP(8);
    const double right = GetTextExtent("0 s").x / 2.0 + FromDIP(4);
    return {left, top, std::max(1.0, size.x - left - right), std::max(1.0, size.y - top - bottom)};
}

wxPoint2DDouble TracePlot::PointOf(std::int64_t msBeforeEnd, double percent,
                                   const wxSize& size) const {
    const Plot plot = PlotArea(size);
    const double x = 1.0 - std::clamp(static_cast<double>(msBeforeEnd) / kShownMs, 0.0, 1.0);
    const double y = std::clamp(percent, 0.0, 100.0) / 100.0;
    return {plot.left + x * plot.width, plot.top + (1.0 - y) * plot.height};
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

    const Plot plot = PlotArea(size);
    context.SetFont(GetFont(), theme.text);
    context.SetPen(wxPen(theme.grid, FromDIP(1)));
    for (const double percent : {0.0, 50.0, 100.0}) {
        const wxPoint2DDouble at = PointOf(0, percent, size);
        context.StrokeLine(plot.left, at.m_y, plot.left + plot.width, at.m_y);
        const wxString label = wxString::Format("%g %%", percent);
        double width = 0;
        double height = 0;
        context.GetTextExtent(label, &width, &height);
        context.DrawText(label, plot.left - width - FromDIP(4), at.m_y - height / 2);
    }
    for (int second = 0; second <= kShownMs / 1000; second += kSecondsPerGridLine) {
        const wxPoint2DDouble at = PointOf(std::int64_t{second} * 1000, 0, size);
        context.StrokeLine(at.m_x, plot.top, at.m_x, plot.top + plot.height);
        // A minus sign, not a hyphen, before the seconds back.
        const wxString label =
            second == 0 ? wxString("0 s")
                        : wxString::FromUTF8("\u2212") + wxString::Format("%d s", second);
        double width = 0;
        context.GetTextExtent(label, &width, nullptr);
        context.DrawText(label, at.m_x - width / 2, plot.top + plot.height + FromDIP(4));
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
    if (first >= shown->size())
        return;
    const std::int64_t end = shown->back().timeMs;
    context.Clip(plot.left, plot.top, plot.width, plot.height);
    for (const Pedal& pedal : Pedal::All()) {
        const std::size_t index = pedal.Index();
        const wxColour colour = chart_colours::PedalLine(index, theme);
        const auto stroke = [&](bool raw, const wxPen& pen) {
            wxGraphicsPath path = context.CreatePath();
            bool starts = true;
            for (auto row = shown->begin() + static_cast<std::ptrdiff_t>(first);
                 row != shown->end(); ++row) {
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
        if (m_showRaw)
            stroke(true, wxPen(colour, FromDIP(1), wxPENSTYLE_SHORT_DASH));
        stroke(false, wxPen(colour, FromDIP(2)));
    }
    context.ResetClip();
}
