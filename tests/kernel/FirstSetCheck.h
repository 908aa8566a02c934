// The device source on its own, without udev: a pedal set and another controller made through
// /dev/uhid, listed, read raw and cooked, calibrated, unplugged and plugged in again.
#pragma once

#include "GuestCheck.h"

void CheckFirstSet(const GuestCheck& check);
