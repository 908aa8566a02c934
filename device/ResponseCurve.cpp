/*
 * Evaluates response curves as monotone cubic pieces and supplies the presets' points. Shape
 * scales a cooked count to 0..1, checks the points with Invalid, runs Evaluate, inverts if asked
 * and scales back. Evaluate finds the piece that holds the travel and takes its end slopes from
 * slopes(), which relies on what Invalid checks: at least two points and strictly rising travel.
 * Nothing is kept between calls.
 */
#include "device/ResponseCurve.h"

#include "device/dinput/AxisRange.h"

#include <algorithm>
#include <cmath>

namespace response_curve {

namespace {

// A double, so that dividing a count by it keeps the fraction.
constexpr double kFullScale = axis_range::kMax;

// Nine points of `shape` over the travel.
template <typename Shape> std::vector<Point> sampled(Shape shape) {
    std::vector<Point> points;
    for (std::size_t i = 0; i < kMaxPoints; ++i) {
        // Steps of 1/8 are exact in binary, so the ends are exactly 0 and 1, as Invalid demands.
        // Progressive's middle point is (0.5, 0.25).
        const double in = static_cast<double>(i) / (kMaxPoints - 1);
        points.push_back({in, shape(in)});
    }
    return points;
}

// The slopes at each point for a monotone cubic through them (Fritsch and Carlson): the
// secants' harmonic-like mean where neighbouring secants agree in direction, zero where the
// output turns or stays flat, so that no piece overshoots its ends.
std::vector<double> slopes(const std::vector<Point>& points) {
    const std::size_t n = points.size();
    std::vector<double> secant(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i)
        secant[i] = (points[i + 1].out - points[i].out) / (points[i + 1].in - points[i].in);
    std::vector<double> slope(n);
    // An end point has a secant on one side only and takes that one.
    slope[0] = secant[0];
    slope[n - 1] = secant[n - 2];
    for (std::size_t i = 1; i + 1 < n; ++i)
        slope[i] = secant[i - 1] * secant[i] <= 0.0 ? 0.0 : (secant[i - 1] + secant[i]) / 2.0;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // A flat piece needs level ends to stay flat, and the divisions below need a secant other
        // than zero.
        if (secant[i] == 0.0) {
            slope[i] = 0.0;
            slope[i + 1] = 0.0;
            continue;
        }
        const double a = slope[i] / secant[i];
        const double b = slope[i + 1] / secant[i];
        const double length = a * a + b * b;
        // Keeping a and b within a circle of radius 3 is enough for a monotone piece. For points
        // (0, 0), (0.5, 0.1), (1, 1) the secants are 0.2 and 1.8 and the middle slope starts at
        // 1.0. In the first piece a = 1 and b = 5, so t = 3 / sqrt(26) = 0.588, and the slopes
        // become 0.118 and 0.588. Scaling only shrinks a slope, so the piece before keeps its
        // bound.
        if (length > 9.0) {
            const double t = 3.0 / std::sqrt(length);
            slope[i] = t * a * secant[i];
            slope[i + 1] = t * b * secant[i];
        }
    }
    return slope;
}

} // namespace

const char* NameOf(Preset preset) {
    switch (preset) {
    case Preset::Linear:
        return "Linear";
    case Preset::Progressive:
        return "Progressive";
    case Preset::StrongProgressive:
        return "Strong progressive";
    case Preset::SCurve:
        return "S-curve";
    case Preset::Regressive:
        return "Regressive";
    case Preset::Custom:
        return "Custom";
    }
    return "Custom";
}

std::vector<Point> PresetPoints(Preset preset) {
    switch (preset) {
    case Preset::Linear:
        return {{0.0, 0.0}, {1.0, 1.0}};
    case Preset::Progressive:
        return sampled([](double x) { return x * x; });
    case Preset::StrongProgressive:
        return sampled([](double x) { return x * x * x; });
    case Preset::SCurve:
        return sampled([](double x) { return x * x * (3.0 - 2.0 * x); });
    case Preset::Regressive:
        return sampled([](double x) { return std::sqrt(x); });
    case Preset::Custom:
        break;
    }
    return {};
}

Curve Of(Preset preset, bool invert) {
    // For Custom the points are empty, and Shape treats the curve as a straight line until the
    // caller fills them in.
    return Curve{preset, PresetPoints(preset), invert};
}

std::optional<std::string> Invalid(const std::vector<Point>& points) {
    // Comes first because front() and back() below need a point to exist.
    if (points.size() < kMinPoints || points.size() > kMaxPoints)
        return std::string("a curve has 2 to 9 points");
    // Written as a negated range test so that a NaN, which fails every comparison, is refused too.
    for (const Point& point : points)
        if (!(point.in >= 0.0 && point.in <= 1.0 && point.out >= 0.0 && point.out <= 1.0))
            return std::string("every point lies within 0 to 100 %");
    if (points.front().in != 0.0 || points.back().in != 1.0)
        return std::string("the first point is at the start of travel and the last at its end");
    for (std::size_t i = 1; i < points.size(); ++i) {
        // Equal travel would make a secant's divisor zero.
        if (points[i].in <= points[i - 1].in)
            return std::string("each point lies further along the travel than the one before");
        if (points[i].out < points[i - 1].out)
            return std::string("more travel never gives less output");
    }
    return std::nullopt;
}

double Evaluate(const std::vector<Point>& points, double travel) {
    const double x = std::clamp(travel, 0.0, 1.0);
    // Finds the first point beyond x, so the piece starts at the last point at or before it.
    // Travel of exactly 1 has no point beyond and returns the last output.
    const auto after = std::upper_bound(points.begin(), points.end(), x,
                                        [](double value, const Point& p) { return value < p.in; });
    if (after == points.begin())
        return points.front().out;
    if (after == points.end())
        return points.back().out;
    const std::size_t i = static_cast<std::size_t>(after - points.begin()) - 1;
    if (points[i].out == points[i + 1].out)
        return points[i].out; // flat: exactly, so that rounding never dips below the next piece
    const std::vector<double> slope = slopes(points);
    const double h = points[i + 1].in - points[i].in;
    const double t = (x - points[i].in) / h;
    const double t2 = t * t;
    const double t3 = t2 * t;
    // The cubic Hermite form: t runs 0 to 1 within the piece, so the slopes are scaled by its
    // width h. In the example in slopes(), travel 0.25 gives t = 0.5 and about 0.021, where a
    // straight line would give 0.05.
    const double value = (2 * t3 - 3 * t2 + 1) * points[i].out + (t3 - 2 * t2 + t) * h * slope[i] +
                         (-2 * t3 + 3 * t2) * points[i + 1].out + (t3 - t2) * h * slope[i + 1];
    // A monotone piece lies between its ends; held there, so that rounding at a joint never
    // gives less than the piece before.
    return std::clamp(value, std::min(points[i].out, points[i + 1].out),
                      std::max(points[i].out, points[i + 1].out));
}

std::int32_t Shape(std::int32_t cooked, const Curve& curve) {
    const double travel = std::clamp(cooked / kFullScale, 0.0, 1.0);
    double output = Invalid(curve.points) ? travel : Evaluate(curve.points, travel);
    // Turned over after the curve, not before it: a cooked 32768 on Progressive gives 16384, and
    // inverted 49151.
    if (curve.invert)
        output = 1.0 - output;
    return static_cast<std::int32_t>(std::lround(output * kFullScale));
}

} // namespace response_curve
