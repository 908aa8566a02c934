// The Games tab's model against SDL itself (Debian's libSDL2, through the /sdl_probe program),
// without udev and with it.
#pragma once

#include "GuestCheck.h"

void CheckWhatGamesSee(const GuestCheck& check, bool udev);
