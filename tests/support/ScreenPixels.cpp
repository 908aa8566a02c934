/*
 * Reads a rectangle of the root window through GDK and turns its pixels into relative luminances,
 * from which the contrast of a text is worked out. ContrastOnScreen asks LuminancesOnScreen for
 * the window's rectangle, picks a background and the luminance furthest from it, and gives both to
 * ContrastRatio. A failed read travels as an empty list and ends as a contrast of 0.
 */
#include "support/ScreenPixels.h"

#include <wx/gdicmn.h>
#include <wx/window.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>

namespace {

// WCAG's relative luminance of an sRGB colour.
double Luminance(const guchar* pixel) {
    double sum = 0;
    const double weights[] = {0.2126, 0.7152, 0.0722};
    for (int channel = 0; channel < 3; ++channel) {
        // The weights hold for linear light, so the sRGB curve is undone first. A channel of 10
        // gives 0.0392 and takes the straight part, 11 gives 0.0431 and takes the power.
        const double value = pixel[channel] / 255.0;
        const double linear =
            value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
        sum += weights[channel] * linear;
    }
    return sum;
}

} // namespace

double ContrastRatio(double luminance, double otherLuminance) {
    const double lighter = std::max(luminance, otherLuminance);
    const double darker = std::min(luminance, otherLuminance);
    // White on black gives 1.05 / 0.05 = 21, equal luminances give 1.
    return (lighter + 0.05) / (darker + 0.05);
}

std::vector<double> LuminancesOnScreen(const wxRect& rect) {
    std::vector<double> luminances;
    if (rect.width <= 0 || rect.height <= 0)
        return luminances;
    GdkPixbuf* pixels = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), rect.x, rect.y,
                                                   rect.width, rect.height);
    if (pixels == nullptr)
        return luminances;
    const int channels = gdk_pixbuf_get_n_channels(pixels);
    const int stride = gdk_pixbuf_get_rowstride(pixels);
    const guchar* data = gdk_pixbuf_read_pixels(pixels);
    luminances.reserve(static_cast<std::size_t>(rect.width) *
                       static_cast<std::size_t>(rect.height));
    // Rows may be padded, so y steps by the stride; x steps by the channel count, which passes
    // over an alpha byte.
    for (int y = 0; y < rect.height; ++y)
        for (int x = 0; x < rect.width; ++x)
            luminances.push_back(Luminance(data + static_cast<std::ptrdiff_t>(y) * stride +
                                           static_cast<std::ptrdiff_t>(x) * channels));
    // Released after the loop, since `data` points into the pixbuf.
    g_object_unref(pixels);
    return luminances;
}

double ContrastOnScreen(wxWindow* text) {
    const std::vector<double> luminances =
        LuminancesOnScreen(wxRect(text->GetScreenPosition(), text->GetSize()));
    if (luminances.empty())
        return 0;
    std::map<double, int> counts;
    for (const double luminance : luminances)
        ++counts[luminance];
    // On a tie the darkest wins: the map is sorted and max_element keeps the first maximum.
    const double background =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
            return a.second < b.second;
        })->first;
    double furthest = background;
    for (const auto& entry : counts)
        if (std::abs(entry.first - background) > std::abs(furthest - background))
            furthest = entry.first;
    return ContrastRatio(background, furthest);
}
