#include "ui/CalibrationMath.h"

#include <cctype>
#include <climits>
#include <cstdint>
#include <string>

namespace calibration {
namespace {

std::uint16_t wrap16(long long value) {
    return static_cast<std::uint16_t>(value); // modulo 2^16
}

// Sign and digits after leading white space; `digits` tells whether any digit was seen. A number
// too long for the result is returned as one just past its limit.
long long readNumber(const std::string& text, bool& digits) {
    constexpr long long kPastAnyLimit = 1'000'000'000'000LL; // beyond every 32-bit value
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) != 0)
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    digits = false;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) != 0; ++i) {
        digits = true;
        if (value < kPastAnyLimit) // past every limit it only stays there; stop growing
            value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

long long clamp(long long value, long long low, long long high) {
    return value < low ? low : (value > high ? high : value);
}

} // namespace

int IntegerRead(const std::string& text) {
    bool digits = false;
    return static_cast<int>(clamp(readNumber(text, digits), INT_MIN, INT_MAX));
}

// A number beyond the 32-bit range is no value rather than a saturated one: the device would
// otherwise get a number the field does not show.
std::optional<std::int32_t> LongRead(const std::string& text) {
    bool digits = false;
    const long long value = readNumber(text, digits);
    if (!digits || value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

namespace {

// One step within 0..top; nothing when the step would leave that range. One click past an end
// must not turn a pedal into one that reads as pressed, or as dead.
std::optional<int> stepWithin(int value, bool up, int top) {
    if (up ? value >= top : value <= 0)
        return std::nullopt;
    const long long stepped = static_cast<long long>(value) + (up ? 1 : -1);
    return static_cast<int>(clamp(stepped, 0, top));
}

} // namespace

std::optional<std::uint16_t> StepRaw(int value, bool up) {
    const std::optional<int> stepped = stepWithin(value, up, kFullScale);
    if (!stepped)
        return std::nullopt;
    return static_cast<std::uint16_t>(*stepped);
}

std::optional<PointStep> StepPoint(int point, bool up, PointEnd end, int limit, int otherEnd) {
    const std::optional<int> n = stepWithin(point, up, limit);
    if (!n)
        return std::nullopt;
    PointStep step{};
    step.field = *n;
    long long v = static_cast<long long>(StepDivisor(limit)) * *n;
    if (end == PointEnd::Top)
        v = kFullScale - v;
    step.bound = wrap16(v);
    // Halving drops the remainder toward zero, as C++ division does.
    const long long other = otherEnd;
    const long long bound = step.bound;
    step.center = end == PointEnd::Bottom ? wrap16(bound + (other - bound) / 2)
                                          : wrap16(other + (bound - other) / 2);
    return step;
}

int BottomPoints(int min) {
    return min / kCountsPerPoint;
}
int TopPoints(int max) {
    return kPointsFullScale - max / kCountsPerPoint;
}
int BrakingForce(int max, int loadcellType) {
    return max / StepDivisor(kForceLimits[loadcellType]);
}
int ChosenCellForce(int max, int loadcellType) {
    const int force = BrakingForce(max, loadcellType);
    return force > kForceLimits[loadcellType] ? kForceLimits[loadcellType] : force;
}

std::string ShareText(long part, long whole) {
    if (whole <= 0)
        return {};
    // Tenths of a percent, rounded half away from zero, in integers: no float's rounding.
    const long long scaled = static_cast<long long>(part) * 1000;
    const long long half = whole / 2;
    const long long tenths = scaled >= 0 ? (scaled + half) / whole : -((-scaled + half) / whole);
    const long long magnitude = tenths < 0 ? -tenths : tenths;
    return std::string(tenths < 0 ? "-" : "") + std::to_string(magnitude / 10) + "." +
           std::to_string(magnitude % 10) + " %";
}

bool LooksUncalibrated(int min, int center) {
    return (min == 0 && center == kFullScaleCenter) || center == kFullScale;
}

std::uint16_t CaptureRest(int sample) {
    return wrap16(static_cast<long long>(sample) + kCaptureMargin);
}

std::uint16_t CapturePush(int sample) {
    return wrap16(static_cast<long long>(sample) - kCaptureMargin);
}

std::uint16_t CenterOf(std::uint16_t min, std::uint16_t max) {
    const int difference = static_cast<int>(max) - static_cast<int>(min);
    return wrap16(static_cast<long long>(min) + difference / 2);
}

bool MovedFarEnough(int restSample, int pushSample) {
    return static_cast<long long>(pushSample) - restSample > 2LL * kCaptureMargin;
}

} // namespace calibration
