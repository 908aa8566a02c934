// udev's own "change" of a pedal set that stays plugged in (what `udevadm trigger
// --action=change` does, as the package's install and upgrade run it): run in the kernel test's
// guest once udev is up and a calibration of the model is kept.
#pragma once

#include "DeviceRuleCheck.h"

// A set the program wrote to holds what it wrote again within 3 s of the change, while udev
// gives a set the program never wrote to the kept calibration over what another program had
// set; the device watch does not take the change for a plug or an unplug.
void CheckChangeEvent(const GuestCheck& check);
