// Two sets of one model with one serial number on two ports of a hub, pulled and put back in the
// swapped order: each gets its own calibration back.
#pragma once

#include "GuestCheck.h"

void CheckTwinSets(const GuestCheck& check);
