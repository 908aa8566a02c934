// When a held "-" or "+" steps again: after a pause, at a steady pace, then faster. A plain
// function of the time held, without the toolkit.
#pragma once

namespace repeat_schedule {

constexpr long kFirstRepeatMs = 400;  // held this long, the first repeat
constexpr long kRepeatEveryMs = 60;   // then one every this many
constexpr long kFasterAfterMs = 2000; // from this long held on,
constexpr long kFastEveryMs = 20;     // one every this many

// The repeats due after the button has been held `heldMs` milliseconds, the step the press
// itself makes not counted: 0 before the first repeat, then one more at each beat.
long RepeatsDue(long heldMs);

} // namespace repeat_schedule
