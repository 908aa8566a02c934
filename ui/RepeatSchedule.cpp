#include "ui/RepeatSchedule.h"

namespace repeat_schedule {

long RepeatsDue(long heldMs) {
    if (heldMs < kFirstRepeatMs)
        return 0;
    if (heldMs < kFasterAfterMs)
        return 1 + (heldMs - kFirstRepeatMs) / kRepeatEveryMs;
    // Every repeat of the steady pace, then one at the change of pace and one at each fast beat.
    const long steady = 1 + (kFasterAfterMs - 1 - kFirstRepeatMs) / kRepeatEveryMs;
    return steady + 1 + (heldMs - kFasterAfterMs) / kFastEveryMs;
}

} // namespace repeat_schedule
