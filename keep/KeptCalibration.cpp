/*
 * Turns a pedal set's limits and centres, given as text, into a udev hardware database file and
 * has udev compile and apply it. Keep drives the work in a fixed order: check the arguments, lock
 * the folder, clear leftovers, remember the old file, write the new one, compile, then trigger the
 * plugged sets. A failed compile rolls the file back, while a later udev failure leaves it kept.
 * Reading back is a separate path: ParseKeptFile takes the file's text and KeptInDatabase the
 * compiled properties, both through the strict ParseLimits and ParseDecimal.
 */
#include "keep/KeptCalibration.h"

#include "keep/Descriptor.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <limits>
#include <signal.h>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace keep {

using pedal_set::kAxes;
using pedal_set::kVendor;
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::optional<unsigned> HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<unsigned>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<unsigned>(c - 'A' + 10);
    return std::nullopt;
}

// Exactly four hexadecimal digits, as sysfs and udev print USB ids.
std::optional<std::uint16_t> ParseId(const std::string& text) {
    // With the length fixed at four, the value cannot pass 0xFFFF, so the cast at the end loses
    // nothing. "00fF" gives 255, while "ff" and "0x0f" are refused.
    if (text.size() != 4)
        return std::nullopt;
    unsigned value = 0;
    for (char c : text) {
        const auto digit = HexDigit(c);
        if (!digit)
            return std::nullopt;
        value = value * 16 + *digit;
    }
    return static_cast<std::uint16_t>(value);
}

std::string Hex4(std::uint16_t id, bool upper) {
    // Four digits and the terminating NUL: a 16-bit id never needs more.
    char text[5];
    std::snprintf(text, sizeof text, upper ? "%04X" : "%04x", static_cast<unsigned>(id));
    return text;
}

// Empty parts are kept, so positions stay meaningful: "0:9::0:0" gives five parts with the third
// empty, and an empty text gives one empty part.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        const auto end = text.find(separator, start);
        // At the last part end is npos, and npos - start is still at least the length that
        // remains, so substr takes the rest of the text.
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

std::optional<AxisCalibration> ParseTriple(const std::string& text) {
    const auto parts = Split(text, ':');
    if (parts.size() != 3)
        return std::nullopt;
    const auto min = ParseDecimal(parts[0]);
    const auto center = ParseDecimal(parts[1]);
    const auto max = ParseDecimal(parts[2]);
    if (!min || !center || !max)
        return std::nullopt;
    return AxisCalibration{*min, *center, *max};
}

// Takes the first line without its newline, which is how a sysfs attribute reads. An empty file
// gives an empty string, not nothing; ParseId then refuses it by its length.
std::optional<std::string> ReadShortFile(const std::string& path) {
    std::ifstream file(path);
    if (!file)
        return std::nullopt;
    std::string text;
    std::getline(file, text);
    return text;
}

bool IsEventNodeName(const std::string& name) {
    const std::string prefix = "event";
    // The name must be longer than the prefix because all_of holds for an empty range: a bare
    // "event" would pass otherwise. "event12" passes, "event1a" does not.
    return name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
           std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       IsDigit);
}

} // namespace

// The values follow the order in which KeepPaths declares its members. All of them are strings, so
// a changed order there would still compile and swap paths silently.
KeepPaths KeepPaths::Installed() {
    // udev reads the administrator's database files only from here, whatever our prefix.
    return KeepPaths{"/etc/udev/hwdb.d", "/sys/class/input", "/usr/bin/systemd-hwdb",
                     "/usr/bin/udevadm", "/etc/udev/hwdb.bin"};
}

std::optional<std::int32_t> ParseDecimal(const std::string& text) {
    std::string::size_type position = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        position = 1;
    const std::string digits = text.substr(position);
    // Ten digits are enough for 2147483647, and the largest ten-digit number, 9999999999, fits the
    // 64-bit sum below. The length check therefore rules out overflow before the range check.
    if (digits.empty() || digits.size() > 10 || !std::all_of(digits.begin(), digits.end(), IsDigit))
        return std::nullopt;
    // udev reads these with base detection: a leading zero would make them octal.
    if (digits.size() > 1 && digits[0] == '0')
        return std::nullopt;
    // "-0" is refused, so each accepted number has just one spelling, the one std::to_string
    // gives.
    if (negative && digits == "0")
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : digits)
        value = value * 10 + (c - '0');
    // The sign goes on before the range check because the range is not symmetric: -2147483648 is
    // accepted, 2147483648 is not.
    if (negative)
        value = -value;
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::optional<KeepRequest> ParseArguments(const std::vector<std::string>& arguments,
                                          std::string& refusal) {
    // The exact count is what allows the indexing by 2 + axis below.
    if (arguments.size() != 2 + kAxes.size()) {
        refusal = "expected VENDOR PRODUCT and three MIN:CENTER:MAX";
        return std::nullopt;
    }
    const auto vendor = ParseId(arguments[0]);
    const auto product = ParseId(arguments[1]);
    if (!vendor || !product || !pedal_set::IsKnownProduct(*vendor, *product)) {
        refusal = "not a Brenvik pedal set: " + arguments[0] + " " + arguments[1];
        return std::nullopt;
    }
    // Only the product is carried on. The file's name, its text and the search for plugged sets
    // all take the vendor from kVendor.
    KeepRequest request;
    request.product = *product;
    for (std::size_t axis = 0; axis < kAxes.size(); ++axis) {
        const auto calibration = ParseTriple(arguments[2 + axis]);
        if (!calibration) {
            refusal = "not MIN:CENTER:MAX in 32-bit decimal numbers: " + arguments[2 + axis];
            return std::nullopt;
        }
        // Games scale by the limits' span; an empty one would have them divide by zero.
        if (calibration->min == calibration->max) {
            refusal = "an empty range: " + arguments[2 + axis];
            return std::nullopt;
        }
        request.axes[axis] = *calibration;
    }
    return request;
}

// Limits 0 and 65535 with centre 32768 become "0:32768:65535". The centre stands in the middle
// here, whereas the database file holds it in a property of its own.
std::vector<std::string> FormatArguments(std::uint16_t product, const SetCalibration& axes) {
    std::vector<std::string> arguments{Hex4(kVendor, false), Hex4(product, false)};
    for (const AxisCalibration& axis : axes)
        arguments.push_back(std::to_string(axis.min) + ":" + std::to_string(axis.center) + ":" +
                            std::to_string(axis.max));
    return arguments;
}

// Apart from its leading dot, kTemporaryPrefix is the start of this name. WriteFileAtomically puts
// a dot before the name, so the two must change together or RemoveLeftovers no longer finds the
// temporary files. Product 0x00ab gives "71-brenvik-kept-calibration-00ab.hwdb".
std::string KeptFileName(std::uint16_t product) {
    return "71-brenvik-kept-calibration-" + Hex4(product, false) + ".hwdb";
}

std::string KeptFileText(const KeepRequest& request) {
    std::ostringstream text;
    text << "# The calibration of the Brenvik pedal sets " << Hex4(kVendor, false) << ":"
         << Hex4(request.product, false) << " kept on this computer.\n"
         << "# Written by brenvik-keep-calibration; Brenvik Control Panel's File > Save replaces "
            "it.\n"
         << KeptMatch(request.product) << "*\n";
    // The leading space marks a property of the match line above it; ParseKeptFile relies on it
    // too. Limits 0 and 65535 are written as "0:65535::0:0": the empty third field leaves the
    // resolution unset, and the two zeros are fuzz and flat.
    for (std::size_t axis = 0; axis < kAxes.size(); ++axis) {
        const AxisCalibration& calibration = request.axes[axis];
        text << " " << kAxes[axis].limitsProperty << "=" << calibration.min << ":"
             << calibration.max << "::0:0\n";
    }
    for (std::size_t axis = 0; axis < kAxes.size(); ++axis)
        text << " " << kAxes[axis].centerProperty << "=" << request.axes[axis].center << "\n";
    return text.str();
}

// The ids are in upper case, unlike those in the file name, because the kernel writes them so in
// an input device's modalias and udev's matching is case-sensitive. Bus 0003 is USB, the same bus
// FindEventNodes asks for.
std::string KeptMatch(std::uint16_t product) {
    return "evdev:input:b0003v" + Hex4(kVendor, true) + "p" + Hex4(product, true);
}

// Fields after the second are ignored, so "0:65535::0:0" gives 0 and 65535. In ":::0:0" the first
// two fields are empty, ParseDecimal refuses them, and the answer is nothing.
std::optional<std::pair<std::int32_t, std::int32_t>> ParseLimits(const std::string& value) {
    const auto parts = Split(value, ':');
    if (parts.size() < 2)
        return std::nullopt;
    const auto min = ParseDecimal(parts[0]);
    const auto max = ParseDecimal(parts[1]);
    if (!min || !max)
        return std::nullopt;
    return std::make_pair(*min, *max);
}

// The match line is not compared with anything, so the result belongs to whatever product the text
// was written for. The order of the properties does not matter, and a repeated one replaces the
// earlier value, even with nothing if it does not parse.
std::optional<SetCalibration> ParseKeptFile(const std::string& text) {
    std::array<std::optional<std::pair<std::int32_t, std::int32_t>>, 3> limits;
    std::array<std::optional<std::int32_t>, 3> centers;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Comments and the match line start in the first column; only property lines start with a
        // space.
        if (line.empty() || line[0] != ' ')
            continue;
        const auto equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = line.substr(1, equals - 1);
        const std::string value = line.substr(equals + 1);
        for (std::size_t axis = 0; axis < kAxes.size(); ++axis) {
            if (key == kAxes[axis].limitsProperty)
                limits[axis] = ParseLimits(value);
            else if (key == kAxes[axis].centerProperty)
                centers[axis] = ParseDecimal(value);
        }
    }
    SetCalibration axes{};
    for (std::size_t axis = 0; axis < kAxes.size(); ++axis) {
        if (!limits[axis] || !centers[axis])
            return std::nullopt;
        axes[axis] = AxisCalibration{limits[axis]->first, *centers[axis], limits[axis]->second};
    }
    return axes;
}

// All or nothing: one axis with a missing or unreadable property makes the whole answer nothing,
// so a caller never gets a set with some axes left at zero.
std::optional<SetCalibration> KeptInDatabase(const PropertyLookup& property) {
    SetCalibration axes{};
    for (std::size_t axis = 0; axis < kAxes.size(); ++axis) {
        const auto limits = property(kAxes[axis].limitsProperty);
        const auto center = property(kAxes[axis].centerProperty);
        if (!limits || !center)
            return std::nullopt;
        // The package's own entry sets only fuzz and flat (":::0:0"): no limits, nothing kept.
        const auto parsed = ParseLimits(*limits);
        const auto centerValue = ParseDecimal(*center);
        if (!parsed || !centerValue)
            return std::nullopt;
        axes[axis] = AxisCalibration{parsed->first, *centerValue, parsed->second};
    }
    return axes;
}

bool WriteFileAtomically(const std::string& directory, const std::string& name,
                         const std::string& text, std::string& error) {
    const std::string target = directory + "/" + name;
    std::string temporary = directory + "/." + name + ".XXXXXX";
    // mkostemp writes the name it chose over the Xs, so it needs a writable, NUL-terminated
    // buffer. The chosen name is copied back afterwards for the rename and the unlink.
    std::vector<char> templ(temporary.begin(), temporary.end());
    templ.push_back('\0');
    Descriptor file(::mkostemp(templ.data(), O_CLOEXEC));
    if (file.Get() < 0) {
        error = ErrnoText("cannot create a file in " + directory);
        return false;
    }
    temporary = templ.data();
    // mkostemp creates the file for its owner alone. fchmod opens it to other users' reading and,
    // unlike a mode given at creation, is not cut down by the umask.
    bool written = ::fchmod(file.Get(), 0644) == 0;
    // A write may take only part of the text, so the loop goes on from what is done. An
    // interrupted write is tried again, and one that takes nothing counts as a failure, which
    // keeps the loop from spinning.
    for (std::size_t done = 0; written && done < text.size();) {
        const ssize_t count = ::write(file.Get(), text.data() + done, text.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        written = count > 0;
        if (written)
            done += static_cast<std::size_t>(count);
    }
    // The data must reach the disk before the rename; otherwise a power cut could leave the final
    // name on an empty or partial file.
    written = written && ::fsync(file.Get()) == 0;
    // Close stands on the left so that it runs even after a failed write. Its own answer counts
    // too, since some file systems report a write error only there.
    written = file.Close() && written;
    if (!written || ::rename(temporary.c_str(), target.c_str()) != 0) {
        // The message is made before the unlink, which could change errno.
        error = ErrnoText("cannot write " + target);
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    Descriptor folder(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Flushing the folder does not affect the answer: by now the new file already stands under its
    // final name.
    if (folder.Get() >= 0)
        ::fsync(folder.Get());
    return true;
}

// Call it only with the folder's lock held, as Keep does: a temporary file that another run is
// still writing looks just like a leftover.
std::vector<std::string> RemoveLeftovers(const std::string& directory) {
    std::vector<std::string> removed;
    DIR* folder = ::opendir(directory.c_str());
    if (folder == nullptr)
        return removed;
    const std::string prefix = kTemporaryPrefix;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        std::string path = directory;
        path += "/";
        path += name;
        struct stat status {};
        // lstat looks at the entry itself, so a symbolic link with a matching name is left alone.
        // A file that cannot be removed is simply not listed.
        if (::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            ::unlink(path.c_str()) == 0)
            removed.push_back(name);
    }
    ::closedir(folder);
    // readdir gives no particular order; sorting makes the messages the same from run to run.
    std::sort(removed.begin(), removed.end());
    return removed;
}

// Answers whole paths under sysClassInput, which Keep hands to udevadm as they are. A folder that
// cannot be opened gives an empty list, the same as no set plugged in.
std::vector<std::string> FindEventNodes(const std::string& sysClassInput, std::uint16_t product) {
    std::vector<std::string> nodes;
    DIR* folder = ::opendir(sysClassInput.c_str());
    if (folder == nullptr)
        return nodes;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (!IsEventNodeName(name))
            continue;
        std::string node = sysClassInput;
        node += "/";
        node += name;
        const std::string id = node + "/device/id/";
        const auto bus = ReadShortFile(id + "bustype");
        const auto vendor = ReadShortFile(id + "vendor");
        const auto found = ReadShortFile(id + "product");
        // An id that ParseId refuses is an empty optional, which equals no value, so a malformed
        // attribute simply does not match.
        if (bus && vendor && found && ParseId(*bus) == std::uint16_t{0x0003} &&
            ParseId(*vendor) == kVendor && ParseId(*found) == product)
            nodes.push_back(node);
    }
    ::closedir(folder);
    std::sort(nodes.begin(), nodes.end());
    return nodes;
}

// Blocked signals stay pending instead of ending the process, and a write to a closed pipe fails
// with an error instead. Call it before any thread is started: sigprocmask is specified only for a
// single-threaded process.
void HoldInterrupts() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal : {SIGINT, SIGQUIT, SIGTSTP, SIGHUP, SIGTERM, SIGTTIN, SIGTTOU, SIGPIPE})
        sigaddset(&held, signal);
    ::sigprocmask(SIG_BLOCK, &held, nullptr);
}

namespace {

bool Succeeded(const RunResult& result) {
    return result.error.empty() && !result.timedOut && result.status == 0;
}

// The folder locked against a second keeping program for as long as this one runs, so that it
// never takes the other's temporary file for a leftover or puts back a file the other wrote.
bool LockFolder(Descriptor& folder, const std::string& directory, std::string& error) {
    // errno must still be that of the caller's open, so nothing may come between that open and
    // this call.
    if (folder.Get() < 0) {
        error = ErrnoText("cannot open " + directory);
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + kLockLimit;
    // The lock is tried without blocking, because a blocking flock has no time limit. With 50 ms
    // between tries, the 5 seconds of kLockLimit allow about 100 of them, and the steady clock is
    // not moved by changes to the system time.
    while (::flock(folder.Get(), LOCK_EX | LOCK_NB) != 0) {
        // EWOULDBLOCK means that another run holds the lock, and EINTR that the try was
        // interrupted; both are worth another try. Any other error would not go away by waiting.
        if (errno != EWOULDBLOCK && errno != EINTR) {
            error = ErrnoText("cannot lock " + directory);
            return false;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            error =
                "another brenvik-keep-calibration is still keeping a calibration in " + directory;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// The file as it is before this run: nothing when there is none; false when it cannot be read.
bool ReadPrevious(const std::string& path, std::optional<std::string>& previous,
                  std::string& error) {
    // With O_NOFOLLOW a symbolic link in the file's place makes the open fail, and Keep then stops
    // before it writes anything.
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (file.Get() < 0) {
        if (errno == ENOENT)
            return true;
        error = ErrnoText("cannot read " + path);
        return false;
    }
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(file.Get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            error = ErrnoText("cannot read " + path);
            return false;
        }
        if (count == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(count));
    }
    // Set only once the whole file is read. An empty file gives an empty string, which is not the
    // same as nothing: Keep writes the first back but answers the second by removing the new file.
    previous = text;
    return true;
}

} // namespace

// The limits add up to 5 + 20 + 5 + 5 + 10 = 45 seconds for the lock, the compile, the ping, the
// reload and the trigger. When the compile runs into its limit and is repeated, they add up to 5 +
// 20 + 20 = 45.
int Keep(const KeepPaths& paths, const CommandRunner& run,
         const std::vector<std::string>& arguments, std::string& messages) {
    std::string refusal;
    const auto request = ParseArguments(arguments, refusal);
    if (!request) {
        messages += "Refused: " + refusal + "\n";
        return kExitRefused;
    }
    std::string error;
    // The lock lasts as long as this descriptor, so it must stay open until Keep returns.
    // O_CLOEXEC keeps the programs run below from inheriting it and holding the lock on.
    Descriptor folder(::open(paths.hwdbDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!LockFolder(folder, paths.hwdbDirectory, error)) {
        messages += error + "\n";
        return kExitWriteFailed;
    }
    for (const std::string& name : RemoveLeftovers(paths.hwdbDirectory))
        messages += "Removed " + name + ", left by an earlier run that was ended\n";

    const std::string name = KeptFileName(request->product);
    const std::string target = paths.hwdbDirectory + "/" + name;
    std::optional<std::string> previous;
    // The old content has to be read before the write replaces it. If it cannot be read, the ||
    // skips the write, since there would be nothing to go back to.
    if (!ReadPrevious(target, previous, error) ||
        !WriteFileAtomically(paths.hwdbDirectory, name, KeptFileText(*request), error)) {
        messages += error + "\n";
        return kExitWriteFailed;
    }
    // The database is compiled where udev reads it: Debian's udev keeps it under /usr, and a
    // copy under /etc would hide every later update of the system's own entries.
    const std::vector<std::string> update = ::access(paths.etcHwdbBin.c_str(), F_OK) == 0
                                                ? std::vector<std::string>{"update"}
                                                : std::vector<std::string>{"--usr", "update"};
    const RunResult updated = run(paths.systemdHwdb, update, kDatabaseLimit);
    if (!Succeeded(updated)) {
        messages += DescribeRun(paths.systemdHwdb, update, updated) + "\n";
        // The file goes back to what the database holds. An update ended at its limit may have
        // put its database in place already: compiling again makes it the previous one's.
        const bool putBack = previous
                                 ? WriteFileAtomically(paths.hwdbDirectory, name, *previous, error)
                                 : ::unlink(target.c_str()) == 0 || errno == ENOENT;
        // The reason lies in one of two places: WriteFileAtomically left it in error, while a
        // failed unlink left it in errno. A file that was already gone counts as removed.
        if (!putBack)
            messages += (previous ? error : ErrnoText("cannot remove " + target)) + "\n";
        else
            messages += previous ? "The previous " + target + " is back\n"
                                 : "Removed " + target + " again\n";
        if (updated.timedOut) {
            const RunResult again = run(paths.systemdHwdb, update, kDatabaseLimit);
            if (!Succeeded(again))
                messages += DescribeRun(paths.systemdHwdb, update, again) + "\n";
        }
        messages += "Not kept: the calibration holds until the set is unplugged\n";
        return kExitHwdbFailed;
    }
    // From here on the calibration is kept; what udev does decides only when it applies.
    const std::vector<std::string> ping{"control", "--ping", "--timeout=3"};
    // The ping's own timeout of 3 seconds is shorter than kUdevLimit's 5, so udevadm can report a
    // silent udev itself before the run is ended.
    const RunResult pinged = run(paths.udevadm, ping, kUdevLimit);
    if (!Succeeded(pinged)) {
        messages += DescribeRun(paths.udevadm, ping, pinged) + "\n" +
                    "udev does not answer: the calibration applies at the next plug\n";
        // Nothing is rolled back from here on: file and database already agree, and only the
        // plugged sets still have their old limits.
        return kExitKeptNotApplied;
    }
    // udevd looks at the database file at most every few seconds; the trigger must find the new
    // one.
    const std::vector<std::string> reload{"control", "--reload"};
    const RunResult reloaded = run(paths.udevadm, reload, kUdevLimit);
    if (!Succeeded(reloaded)) {
        messages += DescribeRun(paths.udevadm, reload, reloaded) + "\n" +
                    "The calibration applies at the next plug\n";
        return kExitKeptNotApplied;
    }
    // The sets plugged in now take the new limits at once; the others at their next plug.
    const std::vector<std::string> nodes = FindEventNodes(paths.sysClassInput, request->product);
    // Besides having nothing to do, an empty list must not reach the trigger: without any device
    // named, udevadm trigger acts on every device in the system.
    if (nodes.empty())
        return kExitKept;
    // The change action makes udev process the nodes as if they had just altered, which sets the
    // limits again. With --settle the command returns only after those events are handled, so
    // kExitKept is not answered too early.
    std::vector<std::string> trigger{"trigger", "--settle", "--action=change"};
    trigger.insert(trigger.end(), nodes.begin(), nodes.end());
    const RunResult triggered = run(paths.udevadm, trigger, kTriggerLimit);
    if (!Succeeded(triggered)) {
        messages += DescribeRun(paths.udevadm, trigger, triggered) + "\n" +
                    "The calibration applies at the next plug\n";
        return kExitKeptNotApplied;
    }
    return kExitKept;
}

} // namespace keep
