// The shaped pedal set on a real kernel: a uhid pedal set shaped through uinput, as games see it
// through Debian's libSDL2, with udev or, without it, as SDL inside a container guesses it.
#pragma once

#include "DeviceRuleCheck.h"

// With udev running when `udev`; otherwise SDL is made to believe it runs in a container.
void CheckShapedSet(const GuestCheck& check, bool udev);
