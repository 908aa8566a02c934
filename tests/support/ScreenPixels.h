// What the screen shows of a window, read back from its pixels: the contrast of a text with what
// it stands on, and each pixel's luminance, so that two looks of one control can be compared.
#pragma once

#include <vector>

class wxRect;
class wxWindow;

// WCAG's contrast ratio of two relative luminances, 1 to 21.
double ContrastRatio(double luminance, double otherLuminance);

// The contrast between a text and what it stands on, from the screen's pixels: the background
// is the commonest colour of the text's rectangle, the text the pixel furthest from it. 0 when
// the screen could not be read.
double ContrastOnScreen(wxWindow* text);

// The relative luminance of every pixel of `rect` (screen coordinates), row by row; empty when
// the screen could not be read.
std::vector<double> LuminancesOnScreen(const wxRect& rect);
