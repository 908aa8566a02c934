/*
 * Feeds made-up pedal positions to the measured programs and prints the lines the driver reads
 * from their output. Positions depend on the clock alone, and the first-paint watch hangs on GTK's
 * draw signal until it has reported once. Lines are flushed as they are printed, since output into
 * a pipe would otherwise wait in the buffer.
 */
#include "bench/BenchProgram.h"

#include "device/dinput/AxisRange.h"

#include <wx/window.h>

#include <gtk/gtk.h>

#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

namespace bench {

namespace {

// A triangle wave over an axis's whole range.
std::int32_t Triangle(Clock::duration sinceStart, std::chrono::milliseconds period) {
    const auto phase = sinceStart % period;
    const double half = static_cast<double>(period.count()) / 2.0;
    const double at =
        static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(phase).count());
    // With a period of 3100 ms, 775 ms and 2325 ms both give 0.5, and 1550 ms gives the peak, 1.
    const double rise = at < half ? at / half : (2.0 * half - at) / half;
    return static_cast<std::int32_t>(rise * axis_range::kMax);
}

struct FirstPaint {
    std::function<bool()> shown;
    gulong handler = 0;
};

gboolean AfterDraw(GtkWidget* widget, cairo_t*, gpointer data) {
    auto* watch = static_cast<FirstPaint*>(data);
    if (watch->handler != 0 && watch->shown()) {
        std::printf("first-paint %lld\n", Nanoseconds(Clock::now()));
        std::fflush(stdout);
        g_signal_handler_disconnect(widget, watch->handler);
        watch->handler = 0;
    }
    // FALSE lets the signal's other handlers run.
    return FALSE;
}

} // namespace

Positions MovingPositions(Clock::time_point now) {
    const Clock::duration since = now.time_since_epoch();
    using std::chrono::milliseconds;
    return {Triangle(since, milliseconds(3100)), Triangle(since, milliseconds(2300)),
            Triangle(since, milliseconds(1700))};
}

long long Nanoseconds(Clock::time_point time) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
}

void ReportFirstPaint(wxWindow* window, std::function<bool()> shown) {
    // Kept as long as the process lives: the widget may draw until it ends.
    static std::vector<std::unique_ptr<FirstPaint>> watches;
    // GTK keeps the bare pointer, so each watch has its own allocation, which stays put when the
    // vector grows.
    watches.push_back(std::make_unique<FirstPaint>(FirstPaint{std::move(shown)}));
    FirstPaint* watch = watches.back().get();
    watch->handler =
        g_signal_connect_after(window->GetHandle(), "draw", G_CALLBACK(AfterDraw), watch);
}

void ReportFigure(const char* name, double value) {
    std::printf("figure %s %.3f\n", name, value);
    std::fflush(stdout);
}

} // namespace bench
