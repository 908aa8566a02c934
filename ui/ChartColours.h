// The colours the page's pictures are drawn in: the theme's own window colours, and lines that
// stand out from that background as a line must (3 : 1), in a light theme and a dark one.
#pragma once

#include <wx/colour.h>

#include <cstddef>

namespace chart_colours {

// A colour `share` of the way from `a` to `b`.
wxColour Mix(const wxColour& a, const wxColour& b, double share);
// The contrast ratio of two colours, 1 to 21.
double Contrast(const wxColour& a, const wxColour& b);
// `colour`, moved toward `text` until it stands 3 : 1 from `background`.
wxColour Visible(const wxColour& colour, const wxColour& text, const wxColour& background);

struct Theme {
    wxColour background; // the theme's window background
    wxColour text;       // its text on that background
    wxColour grid;       // faint lines
    wxColour shade;      // faint areas (the dead zones)
    wxColour accent;     // the main line
};
// The theme's colours now.
Theme Current();
// The line of a pedal, by its place in the pedals' order (throttle, brake, clutch): green, red,
// blue, made visible on the theme's background.
wxColour PedalLine(std::size_t pedal, const Theme& theme);

} // namespace chart_colours
