// The frame the page's charts draw their values in: a plot area inside the window, the percent
// scale up its left side (0, 50 and 100 %, each with a grid line), and columns across it with
// their labels under the plot. Drawn in the theme's colours (ChartColours) and the window's font,
// so that a dark theme and a larger or scaled font are served alike.
#pragma once

#include "ui/ChartColours.h"

#include <wx/geometry.h>
#include <wx/pen.h>
#include <wx/string.h>

#include <vector>

class wxGraphicsContext;
class wxWindow;

namespace chart_axes {

struct Plot {
    double left, top, width, height;

    // Where a share across (0 left .. 1 right) and a share up (0 bottom .. 1 top) stand; shares
    // outside are held at the edges.
    wxPoint2DDouble At(double across, double up) const;
};

// The plot of a chart `size` large drawn in `window`'s font: room at its left for the percent
// labels, `rowsAbove` rows of text above it (a legend), `rowsBelow` rows of labels under it,
// and half of `rightmostLabel` past its right edge.
Plot PlotArea(const wxWindow& window, const wxSize& size, double rowsAbove, double rowsBelow,
              const wxString& rightmostLabel);

// The percent scale: a grid line and a label at 0, 50 and 100 %.
void DrawPercentScale(wxGraphicsContext& context, const wxWindow& window, const Plot& plot,
                      const chart_colours::Theme& theme);
// A grid line up the plot at `across`, with `labels` under it, a row each.
void DrawColumn(wxGraphicsContext& context, const wxWindow& window, const Plot& plot, double across,
                const std::vector<wxString>& labels, const chart_colours::Theme& theme);
// A line through `points`, in the order given.
void StrokeThrough(wxGraphicsContext& context, const std::vector<wxPoint2DDouble>& points,
                   const wxPen& pen);

} // namespace chart_axes
