// The package's device rule, with Debian's own udev rules, on nodes the kernel made: run in the
// kernel test's guest once udev is up.
#pragma once

#include "GuestCheck.h"

// A keyboard that claims a pedal set's ids gets neither the uaccess tag nor ID_INPUT_JOYSTICK; a
// pedal set gets both and is no accelerometer. `udevadm test --action=add` shows what the rules
// give each node, with Debian's rules (in /debian-udev/rules.d in the guest) bound over
// /lib/udev/rules.d in a mount namespace of its own, so the running udevd is not touched.
void CheckDeviceRule(const GuestCheck& check);
