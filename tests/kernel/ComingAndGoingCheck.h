// A pedal set plugged in, pulled out and plugged back while the device layer runs, with the
// device watch over udev or over inotify.
#pragma once

#include "GuestCheck.h"

void CheckComingAndGoing(const GuestCheck& check, bool withUdev);
