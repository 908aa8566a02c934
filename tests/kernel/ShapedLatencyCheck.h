// How long a change of the real pedal set takes to reach the shaped set's readers, beside the
// real set's own node read without a shaper: printed as a "# bench:" line for scripts/bench.
#pragma once

#include "GuestCheck.h"

// Over `reports` reports of each.
void CheckShapedLatency(const GuestCheck& check, int reports);
