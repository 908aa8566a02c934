// udev's control socket without its events: the device watch run in a network namespace of its
// own, where udevd's broadcasts never arrive (as in a container given the host's /run/udev). Run
// in the kernel test's guest once udev is up.
#pragma once

#include "DeviceRuleCheck.h"

// The watch starts on udev, hears nothing of a set plugged in, and within its bound goes on with
// inotify, reporting that set and the next change at once.
void CheckSilentUdev(const GuestCheck& check);
