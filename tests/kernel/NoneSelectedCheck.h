// A set given its calibration back while no device object of the layer is called, as while no
// set is selected.
#pragma once

#include "GuestCheck.h"

void CheckNoneSelected(const GuestCheck& check);
