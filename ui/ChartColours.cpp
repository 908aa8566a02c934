/*
 * Derives the chart colours from the system's window, text and highlight colours. Current reads
 * them afresh on each call, so a Theme already held does not follow a later theme change.
 */
#include "ui/ChartColours.h"

#include <wx/settings.h>

#include <algorithm>
#include <cmath>

namespace chart_colours {

namespace {

constexpr double kLineContrast = 3.0;

// Relative luminance: each channel is made linear before weighting, and the weights add up to 1,
// so black gives 0 and white 1.
double Luminance(const wxColour& colour) {
    const auto linear = [](unsigned char channel) {
        const double c = channel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.Red()) + 0.7152 * linear(colour.Green()) +
           0.0722 * linear(colour.Blue());
}

} // namespace

wxColour Mix(const wxColour& a, const wxColour& b, double share) {
    const auto channel = [share](unsigned char x, unsigned char y) {
        // The difference is a signed int, so mixing downward works: 200 toward 100 at 0.2 gives
        // 180. A share outside 0 to 1 could leave the channel's range.
        return static_cast<unsigned char>(std::lround(x + (y - x) * share));
    };
    return {channel(a.Red(), b.Red()), channel(a.Green(), b.Green()), channel(a.Blue(), b.Blue())};
}

double Contrast(const wxColour& a, const wxColour& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

wxColour Visible(const wxColour& colour, const wxColour& text, const wxColour& background) {
    wxColour visible = colour;
    // Each step mixes from the original colour, so the shares do not compound. Step 10 is `text`
    // itself, returned even if its contrast is below the limit.
    for (int step = 1; Contrast(visible, background) < kLineContrast && step <= 10; ++step)
        visible = Mix(colour, text, step / 10.0);
    return visible;
}

Theme Current() {
    Theme theme;
    theme.background = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    theme.text = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    theme.grid = Mix(theme.background, theme.text, 0.2);
    theme.shade = Mix(theme.background, theme.text, 0.12);
    theme.accent =
        Visible(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT), theme.text, theme.background);
    return theme;
}

wxColour PedalLine(std::size_t pedal, const Theme& theme) {
    static const wxColour kLines[] = {{46, 160, 67}, {215, 58, 73}, {3, 102, 214}};
    return Visible(kLines[pedal % 3], theme.text, theme.background);
}

} // namespace chart_colours
