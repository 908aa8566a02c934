// Keeping a pedal set's calibration on this computer, so that the system applies it at every
// plug and every boot, for every program, without this one running. On Linux the keeper runs
// the installed keeping program through pkexec; Windows keeps DirectInput's calibration itself
// and has no keeper.
#pragma once

#include "device/dinput/PedalSet.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class CalibrationKeeper {
public:
    enum class Outcome {
        Kept,
        KeptNotApplied, // kept, but the sets plugged in now take it only at their next plug
        Dismissed,      // the user dismissed the password prompt
        NoPermission,   // not authorised, no authentication agent, or no pkexec
        Failed,         // the keeping program refused or failed
    };
    // `said` is what the keeping program wrote: what failed and how, or why it applies later.
    using Done = std::function<void(Outcome outcome, int status, const std::string& said)>;

    virtual ~CalibrationKeeper() = default;

    // What is kept for the product now, as udev applies it at the next plug; nothing when
    // nothing is.
    virtual std::optional<pedal_set::SetCalibration> Kept(std::uint16_t vendor,
                                                          std::uint16_t product) = 0;
    // Starts keeping and returns at once; `done` runs on the GUI thread when it has ended, with
    // the keeping program's exit status. The window stays live meanwhile.
    virtual void Keep(std::uint16_t vendor, std::uint16_t product,
                      const pedal_set::SetCalibration& axes, Done done) = 0;
};

// The system's keeper: null where the system keeps calibrations itself (Windows).
std::unique_ptr<CalibrationKeeper> CreateSystemCalibrationKeeper();
// The same keeper, reading what is kept from the compiled hardware database at `database`
// instead of the one udev uses (tests).
std::unique_ptr<CalibrationKeeper> CreateSystemCalibrationKeeper(const std::string& database);

// How many times a compiled hardware database was opened to read what is kept, in this process;
// 0 where there is no keeper. What is read is kept until the database is compiled anew.
std::uint64_t KeptDatabaseReads();

// How long the program waits for a keeping to end (a minute) before it stops waiting, says so,
// and lets File > Save keep again. Tests shorten it; a zero duration restores the minute.
std::chrono::milliseconds KeepingWaitLimit();
void SetKeepingWaitLimit(std::chrono::milliseconds limit);
