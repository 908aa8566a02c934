// With udev running: the static entry at the first plug, a calibration kept by the keeping
// program, applied by udev at the next plug, and its centre read back by the device source.
#pragma once

#include "GuestCheck.h"

void CheckKeptCalibration(const GuestCheck& check);
