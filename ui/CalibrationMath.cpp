#include "ui/CalibrationMath.h"

#include <cctype>
#include <climits>
#include <cstdint>

namespace calibration {
namespace {

std::uint16_t wrap16(long long value) {
    return static_cast<std::uint16_t>(value & 0xFFFF);
}

// Sign and digits after leading white space; `digits` tells whether any digit was seen.
long long readNumber(const std::string& text, long long low, long long high, bool& digits) {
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
        if (value <= high) // beyond the range it only saturates; stop growing
            value = value * 10 + (text[i] - '0');
    }
    if (negative)
        value = -value;
    return value < low ? low : (value > high ? high : value);
}

} // namespace

int IntegerRead(const std::string& text) {
    bool digits = false;
    return static_cast<int>(readNumber(text, INT_MIN, INT_MAX, digits));
}

std::optional<std::int32_t> LongRead(const std::string& text) {
    bool digits = false;
    const long long value = readNumber(text, INT32_MIN, INT32_MAX, digits);
    if (!digits)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::uint16_t StepRaw(int value, bool up) {
    return wrap16(static_cast<long long>(value) + (up ? 1 : -1));
}

PointStep StepPoint(int point, bool up, PointEnd end, int limit, int otherEnd) {
    const int n = static_cast<int>((static_cast<long long>(point) + (up ? 1 : -1)) & 0xFF);
    PointStep step{};
    long long v = 0;
    if (n > limit) {
        step.field = 0;
    } else {
        step.field = n;
        v = static_cast<long long>(StepDivisor(limit)) * n;
        if (end == PointEnd::Top)
            v = kFullScale - v;
    }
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
int BrakingForce(int max) {
    return max / StepDivisor(kForceLimits[kDefaultLoadcellType]);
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

} // namespace calibration
