// A pedal set's calibration kept on this computer: udev's hardware database sets the kernel's
// axis limits at every plug, so the set reports calibrated for every program from the moment
// it is plugged in. The keeping program (brenvik-keep-calibration, run as root through pkexec)
// writes one database file per product; the control panel reads it back.
//
// Nothing here trusts its input: arguments are checked against the known products, exactly
// three axes and decimal numbers within 32 bits, and paths come only from KeepPaths.
#pragma once

#include "device/dinput/PedalSet.h"
#include "keep/CommandRun.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace keep {

using pedal_set::AxisCalibration;
using pedal_set::SetCalibration;

struct KeepRequest {
    std::uint16_t product = 0;
    SetCalibration axes{};
};

// Where the keeping program reads and writes. The installed program only ever uses Installed();
// tests point the same code at a folder of their own.
struct KeepPaths {
    std::string hwdbDirectory; // /etc/udev/hwdb.d
    std::string sysClassInput; // /sys/class/input
    std::string systemdHwdb;   // /usr/bin/systemd-hwdb
    std::string udevadm;       // /usr/bin/udevadm
    // The administrator's compiled database. udev reads it instead of the system's one under
    // /usr when it exists.
    std::string etcHwdbBin; // /etc/udev/hwdb.bin

    static KeepPaths Installed();
};

// A decimal number as the keeping program takes it: an optional "-", then "0" or digits without
// a leading zero, within 32 bits.
std::optional<std::int32_t> ParseDecimal(const std::string& text);

// The program's arguments (without its own name): VENDOR PRODUCT MIN:CENTER:MAX x3, ids as four
// hexadecimal digits, the axes in axis order (pedal_set::kAxes). The reason for a refusal goes to
// `refusal`.
std::optional<KeepRequest> ParseArguments(const std::vector<std::string>& arguments,
                                          std::string& refusal);
// The arguments that ParseArguments takes back.
std::vector<std::string> FormatArguments(std::uint16_t product, const SetCalibration& axes);

// The database file's name for a product; it sorts after the package's static entry, so its
// limits win over the static fuzz and flat.
std::string KeptFileName(std::uint16_t product);
// The database file: the limits (fuzz and flat 0) and the centre of each axis for the product.
std::string KeptFileText(const KeepRequest& request);
// Reads a kept file back; nothing unless it holds all three axes.
std::optional<SetCalibration> ParseKeptFile(const std::string& text);

// The minimum and maximum of an EVDEV_ABS value ("min:max::fuzz:flat"), when both are given.
std::optional<std::pair<std::int32_t, std::int32_t>> ParseLimits(const std::string& value);

// The database line that matches every set of the product, without its final "*": the match
// string udev looks the set up by, as far as the kept file cares.
std::string KeptMatch(std::uint16_t product);
// What the compiled database holds for the product, read through `property` (a property's value
// for KeptMatch(product), nothing when it has none); nothing unless it holds all three axes.
using PropertyLookup = std::function<std::optional<std::string>(const std::string& key)>;
std::optional<SetCalibration> KeptInDatabase(const PropertyLookup& property);

// Writes a file by a temporary file in the same folder, flushed to disk and renamed over the old
// one, so that udev never reads half a file. False with `error` set when it failed.
bool WriteFileAtomically(const std::string& directory, const std::string& name,
                         const std::string& text, std::string& error);
// The start of the name of every temporary file WriteFileAtomically makes for a kept file.
constexpr const char* kTemporaryPrefix = ".71-brenvik-kept-calibration-";
// Removes the temporary files that an earlier run, ended before it could rename or remove them,
// left in `directory`; only regular files named with kTemporaryPrefix. Answers what it removed.
std::vector<std::string> RemoveLeftovers(const std::string& directory);

// The sysfs entries (under sysClassInput) of the event nodes of every plugged set of the product.
std::vector<std::string> FindEventNodes(const std::string& sysClassInput, std::uint16_t product);

// The time limits of what the keeping program runs. Compiling the database reads every file in
// it (seconds on a slow disk); udev answers a ping or a reload at once, and settles the events of
// a few nodes in well under its limit. Together they stay well within the minute the control
// panel waits.
constexpr std::chrono::milliseconds kDatabaseLimit{20000};
constexpr std::chrono::milliseconds kUdevLimit{5000};
constexpr std::chrono::milliseconds kTriggerLimit{10000};
// How long a run waits for another one to finish with the folder.
constexpr std::chrono::milliseconds kLockLimit{5000};

// The keeping program's exit statuses. pkexec answers 126 and 127 itself.
enum ExitStatus : int {
    kExitKept = 0,
    kExitRefused = 2,
    kExitWriteFailed = 3,
    // The database could not be updated: the previous file is back (or the new one gone).
    kExitHwdbFailed = 4,
    // Kept in the database, but udev did not apply it to the sets plugged in now (no udev
    // answers, or it failed): it applies at their next plug.
    kExitKeptNotApplied = 5,
};

// The whole program: checks the arguments, writes the file, updates the database and has udev
// apply it to the plugged sets. Either the new file and a database that holds it, or the previous
// file and the database as it was. Messages go to `messages`.
int Keep(const KeepPaths& paths, const CommandRunner& run,
         const std::vector<std::string>& arguments, std::string& messages);

// The signals a terminal sends (pkexec keeps the caller's) and those of a closed pipe or a
// polite end: blocked for the whole run, so that none ends it between the file and the database.
void HoldInterrupts();

} // namespace keep
