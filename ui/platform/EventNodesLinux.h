// The no-device page's question on Linux over any access to the system: the real calls, or a
// model of the kernel in tests (EventNodesLinux.cpp).
#pragma once

class EvdevSystem;

// Whether a pedal set is among the kernel's game controllers whose event node this user may not
// open for reading.
bool UnreadablePedalSetAttached(EvdevSystem& system);
