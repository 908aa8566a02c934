// A pedal's response curve: how its travel, as the calibration cooks it, becomes what games
// read. A curve is 2 to 9 points from (0, 0)-side to (1, 1)-side, in travel order, joined
// smoothly without overshoot (monotone cubic pieces), so that more travel never gives less
// output. The presets are such points; Invert turns the output over. Plain code, no toolkit.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace response_curve {

enum class Preset { Linear, Progressive, StrongProgressive, SCurve, Regressive, Custom };
// Every preset, in the order the page offers them.
constexpr std::array<Preset, 6> kPresets = {
    Preset::Linear, Preset::Progressive, Preset::StrongProgressive,
    Preset::SCurve, Preset::Regressive,  Preset::Custom};

// A point of a curve: travel in and output out, each 0 to 1.
struct Point {
    double in = 0.0;
    double out = 0.0;
    bool operator==(const Point& other) const { return in == other.in && out == other.out; }
};

constexpr std::size_t kMinPoints = 2;
constexpr std::size_t kMaxPoints = 9;

struct Curve {
    Preset preset = Preset::Linear;
    std::vector<Point> points; // the preset's, or the user's for Custom
    bool invert = false;
};

// The preset's name as the page shows it ("Linear", "Strong progressive", "S-curve", ...).
const char* NameOf(Preset preset);
// The preset's points; Custom has none of its own.
std::vector<Point> PresetPoints(Preset preset);
// A curve of the preset with its points.
Curve Of(Preset preset, bool invert = false);

// Why `points` cannot be a curve, or nothing when they can: 2 to 9 points, each within 0..1,
// travel rising strictly from the first point to the last, output never falling, the first at
// travel 0 and the last at travel 1.
std::optional<std::string> Invalid(const std::vector<Point>& points);

// The output (0..1) for `travel` (0..1, held within) along valid `points`.
double Evaluate(const std::vector<Point>& points, double travel);
// A cooked count (0..65535) shaped by `curve`, as a count, rounded to nearest; inverted when
// asked. An invalid curve passes the count on as it is (inverted when asked).
std::int32_t Shape(std::int32_t cooked, const Curve& curve);

} // namespace response_curve
