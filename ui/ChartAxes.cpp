/*
 * Turns shares between 0 and 1 into pixel positions and draws a chart's frame and lines there.
 * PlotArea comes first: it sets aside the margins in which DrawPercentScale and DrawColumn later
 * write their labels, so all of them must work with the same Plot and the same window font.
 * Nothing is kept between calls but the font and pen left set in the graphics context.
 */
#include "ui/ChartAxes.h"

#include <wx/graphics.h>
#include <wx/window.h>

#include <algorithm>

namespace chart_axes {

namespace {

// The widest label of the percent scale.
const char* const kWidestPercent = "100 %";

} // namespace

// Pixel rows grow downward, so the share up is flipped: with top 10 and height 200, a share of
// 0.25 lands at 10 + 0.75 * 200 = 160.
wxPoint2DDouble Plot::At(double across, double up) const {
    const double x = std::clamp(across, 0.0, 1.0);
    const double y = std::clamp(up, 0.0, 1.0);
    return {left + x * width, top + (1.0 - y) * height};
}

Plot PlotArea(const wxWindow& window, const wxSize& size, double rowsAbove, double rowsBelow,
              const wxString& rightmostLabel) {
    const wxSize label = window.GetTextExtent(kWidestPercent);
    const double left = label.x + window.FromDIP(8);
    // Half a row above the top line for its label, and the rows of text above that.
    const double top = label.y * (0.5 + rowsAbove) + window.FromDIP(4);
    // DrawColumn starts its labels 4 DIP under the plot, which leaves the other 4 DIP free below
    // the last row.
    const double bottom = label.y * rowsBelow + window.FromDIP(8);
    const double right = window.GetTextExtent(rightmostLabel).x / 2.0 + window.FromDIP(4);
    // In a window smaller than its margins the difference turns negative; the floor of 1 keeps
    // width and height positive.
    return {left, top, std::max(1.0, size.x - left - right), std::max(1.0, size.y - top - bottom)};
}

void DrawPercentScale(wxGraphicsContext& context, const wxWindow& window, const Plot& plot,
                      const chart_colours::Theme& theme) {
    context.SetFont(window.GetFont(), theme.text);
    context.SetPen(wxPen(theme.grid, window.FromDIP(1)));
    for (const double percent : {0.0, 50.0, 100.0}) {
        const wxPoint2DDouble at = plot.At(0.0, percent / 100.0);
        context.StrokeLine(plot.left, at.m_y, plot.left + plot.width, at.m_y);
        const wxString label = wxString::Format("%g %%", percent);
        double width = 0;
        double height = 0;
        context.GetTextExtent(label, &width, &height);
        context.DrawText(label, plot.left - width - window.FromDIP(4), at.m_y - height / 2);
    }
}

void DrawColumn(wxGraphicsContext& context, const wxWindow& window, const Plot& plot, double across,
                const std::vector<wxString>& labels, const chart_colours::Theme& theme) {
    context.SetFont(window.GetFont(), theme.text);
    context.SetPen(wxPen(theme.grid, window.FromDIP(1)));
    const wxPoint2DDouble at = plot.At(across, 0.0);
    context.StrokeLine(at.m_x, plot.top, at.m_x, plot.top + plot.height);
    // One fixed height for every row keeps the rows of neighbouring columns level, and an empty
    // label still takes up its row.
    const double rowHeight = window.GetTextExtent("0").y;
    double y = plot.top + plot.height + window.FromDIP(4);
    for (const wxString& label : labels) {
        double width = 0;
        context.GetTextExtent(label, &width, nullptr);
        context.DrawText(label, at.m_x - width / 2, y);
        y += rowHeight;
    }
}

void StrokeThrough(wxGraphicsContext& context, const std::vector<wxPoint2DDouble>& points,
                   const wxPen& pen) {
    // front() must not be called on an empty vector.
    if (points.empty())
        return;
    wxGraphicsPath path = context.CreatePath();
    path.MoveToPoint(points.front());
    for (std::size_t i = 1; i < points.size(); ++i)
        path.AddLineToPoint(points[i]);
    context.SetPen(pen);
    context.StrokePath(path);
}

} // namespace chart_axes
