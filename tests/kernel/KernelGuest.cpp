// The evdev device source on a real kernel: run as the payload of a small Linux guest (see
// scripts/kernel-test), it makes pedal sets through /dev/uhid, so that the kernel's own HID
// stack builds them with their real defaults, and drives them through the DirectInput layer as
// the device thread does. It prints one line per check and, only when every check held, the
// success line the host waits for.
#include "ChangeEventCheck.h"
#include "ComingAndGoingCheck.h"
#include "DeviceRuleCheck.h"
#include "FirstSetCheck.h"
#include "GamesNodeAfterSwap.h"
#include "KeptCalibrationCheck.h"
#include "NoneSelectedCheck.h"
#include "ShapedLatencyCheck.h"
#include "ShapedSetCheck.h"
#include "SilentUdevCheck.h"
#include "TwinSetsCheck.h"
#include "WhatGamesSeeCheck.h"
#include "WineShapedCheck.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace {

const char* const kSuccessLine = "KERNEL-GUEST-TEST: ALL CHECKS PASSED";
const char* const kBenchLine = "KERNEL-GUEST-BENCH: DONE";
// Reports per latency figure: in the test's run, and in scripts/bench's.
constexpr int kTestReports = 300;
constexpr int kBenchReports = 3000;

// Raised by check and read by main for the exit status and the success line. The threads and child
// processes started here leave it alone, so it needs no lock.
int failures = 0;

// Prints the verdict and passes it on, so that a caller can stop where the later steps need what
// was checked. A failed check does not end the run by itself: the parts after it still run and
// print their own lines.
bool check(bool held, const std::string& what) {
    std::printf("%s - %s\n", held ? "ok" : "FAIL", what.c_str());
    if (!held)
        ++failures;
    return held;
}

// The Wine part, with how long it took (Wine's start in the guest is most of it).
void checkWine(bool udev) {
    const auto start = std::chrono::steady_clock::now();
    CheckWineShapedSet(check, udev);
    std::printf("# the Wine part took %lld ms\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now() - start)
                                           .count()));
}

} // namespace

// Without arguments the first part, without udev; "udev" the second, which the guest's init runs
// once udev is up. The success line comes at the end of the second. "bench" only the shaped set's
// latency, over more reports, for scripts/bench.
int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::string mode = argc > 1 ? argv[1] : "";
    const bool withUdev = mode == "udev";
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    if (mode == "bench") {
        CheckShapedLatency(check, kBenchReports);
        if (failures != 0)
            return 1;
        std::printf("%s\n", kBenchLine);
        return 0;
    }
    if (withUdev) {
        CheckKeptCalibration(check);
        CheckChangeEvent(check);
        CheckSilentUdev(check);
        CheckComingAndGoing(check, true);
        CheckDeviceRule(check);
        CheckWhatGamesSee(check, true);
        CheckShapedSet(check, true);
        checkWine(true);
    } else {
        CheckFirstSet(check);
        CheckTwinSets(check);
        RunGamesNodeAfterSwap(check);
        CheckNoneSelected(check);
        CheckComingAndGoing(check, false);
        CheckWhatGamesSee(check, false);
        CheckShapedSet(check, false);
        CheckShapedLatency(check, kTestReports);
        checkWine(false);
    }
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    std::printf("# %s: %d failed checks, %lld ms\n", withUdev ? "with udev" : "without udev",
                failures, static_cast<long long>(took.count()));
    if (failures != 0)
        return 1;
    if (withUdev)
        std::printf("%s\n", kSuccessLine);
    return 0;
}
