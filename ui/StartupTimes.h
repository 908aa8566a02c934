// Where start-up's time goes: with BRENVIK_STARTUP_TIMES set in the environment, each stage the
// program passes on its way to its first paint prints a line "startup-stage <ns> <stage>" to the
// standard error, <ns> read from the steady clock (which every process of the machine shares, so
// that a program that started this one can say how long after the start each stage came).
// Without it, nothing is printed and a stage costs a test of a flag.
#pragma once

namespace startup_times {

// A stage reached, on any thread. `stage` is a fixed text without spaces.
void Reached(const char* stage);

} // namespace startup_times
