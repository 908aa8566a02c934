/*
 * Moves the measured rest up and the measured press down by a margin, and fills in the axis only
 * if the two ends still form a valid range.
 */
#include "ui/MeasuredCalibration.h"

#include "ui/CalibrationMath.h"
#include "ui/DeadZoneSuggestion.h"

#include <cstdint>

namespace calibration {

Proposal ProposeCalibration(const Measured& measured, bool useSuggestedDeadZones) {
    Proposal proposal;
    proposal.bottomPoints = SuggestedDeadZonePoints(measured.restSpread);
    proposal.topPoints = SuggestedDeadZonePoints(measured.topSpread);
    // Widened before multiplying, so that the product cannot overflow an int.
    const long long bottom = useSuggestedDeadZones
                                 ? static_cast<long long>(proposal.bottomPoints) * kCountsPerPoint
                                 : kCaptureMargin;
    const long long top = useSuggestedDeadZones
                              ? static_cast<long long>(proposal.topPoints) * kCountsPerPoint
                              : kCaptureMargin;
    proposal.min = measured.rest + bottom;
    proposal.max = measured.press - top;
    // Equal ends fail too: 30000 and 30000 leave no travel. Checked before the casts below, where
    // 65600 would wrap to 64 in 16 bits.
    proposal.sane = proposal.min >= 0 && proposal.max <= kFullScale && proposal.max > proposal.min;
    if (!proposal.sane)
        return proposal;
    const auto min = useSuggestedDeadZones ? static_cast<std::uint16_t>(proposal.min)
                                           : CaptureRest(measured.rest);
    const auto max = useSuggestedDeadZones ? static_cast<std::uint16_t>(proposal.max)
                                           : CapturePush(measured.press);
    proposal.axis = {min, CenterOf(min, max), max};
    return proposal;
}

} // namespace calibration
