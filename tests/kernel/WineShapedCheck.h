// The shaped pedal set as a Windows game under Wine sees it through Wine's DirectInput (Debian's
// Wine, whose device host reads controllers through SDL): listed, read, and following a
// calibration written while the game holds it.
#pragma once

#include "GuestCheck.h"

// With udev running when `udev`; otherwise inside what SDL takes for a container.
void CheckWineShapedSet(const GuestCheck& check, bool udev);
