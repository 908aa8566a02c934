// The last seconds of a pedal set's polls drawn: each pedal's output (and, asked, its raw count)
// as a line against time, the newest at the right. Paused, it keeps showing the seconds up to the
// pause while the trace goes on. Drawn again at most a frame's worth of times a second, however
// fast the polls come.
#pragma once

#include "ui/ChartAxes.h"
#include "ui/PollTrace.h"

#include <wx/geometry.h>
#include <wx/timer.h>
#include <wx/window.h>

#include <cstdint>
#include <deque>

class wxGraphicsContext;
class wxPaintEvent;

class TracePlot : public wxWindow {
public:
    static constexpr std::int64_t kShownMs = 10'000;
    // The least time between two drawings: 15 a second. The whole plot moves at each drawing,
    // and GTK draws what lies under it again each time; a trace of 10 s moves 1.5 % of its width
    // per drawing, smooth enough to follow.
    static constexpr int kFrameMs = 66;

    // `trace` outlives the plot.
    TracePlot(wxWindow* parent, const PollTrace& trace);

    // The trace has new rows: drawn again once the frame's time has passed.
    void TraceChanged();
    void SetPaused(bool paused);
    bool IsPaused() const { return m_paused; }
    void ShowRaw(bool show);
    bool IsShowingRaw() const { return m_showRaw; }

    // The rows drawn: the last 10 s of the trace, or of the trace at the pause.
    std::deque<PollTrace::Row> ShownRows() const;
    // The same without a copy: the rows from `first` to the end of `rows`.
    void ShownRange(const std::deque<PollTrace::Row>*& rows, std::size_t& first) const;
    // The time of the newest row drawn (the right edge); 0 without rows.
    std::int64_t ShownEnd() const;

    // Draws the whole plot into `context`, `size` large.
    void Draw(wxGraphicsContext& context, const wxSize& size) const;
    // Where a time (ms before the right edge) and a percent stand in a plot `size` large.
    wxPoint2DDouble PointOf(std::int64_t msBeforeEnd, double percent, const wxSize& size) const;

protected:
    wxSize DoGetBestClientSize() const override;

private:
    chart_axes::Plot PlotArea(const wxSize& size) const;
    void OnPaint(wxPaintEvent& event);

    const PollTrace& m_trace;
    bool m_paused = false;
    bool m_showRaw = false;
    std::deque<PollTrace::Row> m_frozen; // the rows shown while paused
    wxTimer m_frame;                     // runs while a drawing waits for its frame
};
