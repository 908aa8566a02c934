/*
 * Runs keep::Keep against a throwaway folder and checks what it leaves behind: one hardware
 * database file per product, then a compile of the database, a ping and reload of udev, and a
 * trigger for the plugged sets. KeepFolder supplies the folders and imitation sysfs nodes, and
 * RecordingRunner answers the commands without starting them, so their order, arguments and limits
 * can be compared. The exit value tells how far a run came: refused, not written, database not
 * updated, kept but not applied, or kept. Further tests cover the parsing of arguments, files and
 * database properties, and the last two start real programs through keep::RunCommand.
 */
#include "keep/KeptCalibration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A folder of its own with a hardware database folder and a sysfs input class in it.
class KeepFolder {
public:
    KeepFolder() {
        // mkdtemp overwrites the six X in place to make a unique name, so it needs a writable
        // string and not a literal. Unique folders let tests run side by side.
        std::string templ = (fs::temp_directory_path() / "kept-calibration-XXXXXX").string();
        m_root = ::mkdtemp(templ.data());
        fs::create_directories(m_root / "hwdb.d");
        fs::create_directories(m_root / "class/input");
    }
    ~KeepFolder() {
        // With an error code remove_all reports a failed removal there instead of throwing out of
        // the destructor, which would end the whole test program.
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }
    // A copy would share the folder, and whichever object was destroyed first would delete it
    // under the other.
    KeepFolder(const KeepFolder&) = delete;
    KeepFolder& operator=(const KeepFolder&) = delete;

    // The two program paths are names for RecordingRunner to recognise; it starts nothing. The
    // last path is the database under /etc, which does not exist until AddEtcDatabase makes it, so
    // a compile aims at /usr by default.
    keep::KeepPaths Paths() const {
        return {(m_root / "hwdb.d").string(), (m_root / "class/input").string(),
                "/test/systemd-hwdb", "/test/udevadm", (m_root / "hwdb.bin").string()};
    }
    // An administrator's database compiled under /etc.
    void AddEtcDatabase() { std::ofstream(m_root / "hwdb.bin") << "KP"; }
    fs::path Hwdb() const { return m_root / "hwdb.d"; }

    // Imitates the part of sysfs that identifies an input device: name/device/id with one small
    // file per number. The numbers are hexadecimal text ending in a newline, as the kernel writes
    // them, so a reader has to cope with that newline.
    void AddInputNode(const std::string& name, const std::string& bus, const std::string& vendor,
                      const std::string& product) {
        const fs::path id = m_root / "class/input" / name / "device/id";
        fs::create_directories(id);
        std::ofstream(id / "bustype") << bus << "\n";
        std::ofstream(id / "vendor") << vendor << "\n";
        std::ofstream(id / "product") << product << "\n";
    }

    // Lists everything in the folder, including dot files and subfolders, so a temporary file left
    // behind shows up in a comparison. A directory is walked in no fixed order, hence the sort.
    std::vector<std::string> HwdbFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Hwdb()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    fs::path m_root;
};

// A file that cannot be opened reads as empty text, so a missing file shows as a failed comparison
// and not as an error here.
std::string ReadAll(const fs::path& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

struct Started {
    std::string program;
    std::vector<std::string> arguments;
    std::chrono::milliseconds limit;
};

// Records the commands the keeping program runs and answers each as `answer` says (exit status 0
// unless told otherwise); what the database folder holds when the database is compiled.
struct RecordingRunner {
    std::vector<Started> runs;
    // One list of names per compile, taken before the command is answered. It shows whether the
    // new file was in place when the database was built from the folder.
    std::vector<std::vector<std::string>> filesAtUpdate;
    std::function<keep::RunResult(const Started&)> answer;
    // Not owned. While it is null no file lists are taken; a test that sets it must keep the
    // folder alive as long as the runner is used.
    const KeepFolder* folder = nullptr;

    keep::CommandRunner Runner() {
        // The lambda holds a pointer to this recorder, so the recorder must outlive every runner
        // it hands out and must not be moved meanwhile.
        return [this](const std::string& program, const std::vector<std::string>& arguments,
                      std::chrono::milliseconds limit) {
            runs.push_back({program, arguments, limit});
            if (folder != nullptr && program == "/test/systemd-hwdb")
                filesAtUpdate.push_back(folder->HwdbFiles());
            keep::RunResult result;
            result.status = 0;
            result.limit = limit;
            // The run is stored before it is answered, so a command that is told to fail is still
            // counted in runs.
            return answer ? answer(runs.back()) : result;
        };
    }
};

keep::RunResult Exited(int status, const std::string& output = "") {
    keep::RunResult result;
    result.status = status;
    result.output = output;
    return result;
}

// Leaves the status at its default, as there is no exit status to report. The limit is carried
// along because the message names it, such as 20000 ms for the database.
keep::RunResult TimedOut(std::chrono::milliseconds limit) {
    keep::RunResult result;
    result.timedOut = true;
    result.limit = limit;
    return result;
}

bool IsPing(const Started& run) {
    // The size is checked before the second argument is read: the compile of a database under /etc
    // has the single argument update.
    return run.program == "/test/udevadm" && run.arguments.size() > 1 &&
           run.arguments[1] == "--ping";
}

// Vendor, product, then minimum:centre:maximum for three axes, which end up as EVDEV_ABS_03, 04
// and 05 in that order. The negative minimum and the centre of 0 make sure that neither is taken
// for a missing value.
const std::vector<std::string> kGood{"1dd2", "22d0", "100:32000:65000", "-300:0:65535",
                                     "514:32767:65021"};

struct Refusal {
    const char* what;
    std::vector<std::string> arguments;
};

// Each argument list that has the right count differs from an acceptable one in one respect, so a
// refusal can be traced to its rule. The range cases sit just outside 32 bits: 2147483648 is one
// above the largest value and -2147483649 one below the smallest. The newline case would otherwise
// put a property line of its own into the database file.
const Refusal kRefusals[] = {
    {"no arguments", {}},
    {"two axes", {"1dd2", "22d0", "0:1:2", "0:1:2"}},
    {"four axes", {"1dd2", "22d0", "0:1:2", "0:1:2", "0:1:2", "0:1:2"}},
    {"another vendor", {"046d", "22d0", "0:1:2", "0:1:2", "0:1:2"}},
    {"another product", {"1dd2", "22d1", "0:1:2", "0:1:2", "0:1:2"}},
    {"id with a prefix", {"0x1dd2", "22d0", "0:1:2", "0:1:2", "0:1:2"}},
    {"short id", {"1dd2", "2d0", "0:1:2", "0:1:2", "0:1:2"}},
    {"id not hexadecimal", {"1dd2", "22g0", "0:1:2", "0:1:2", "0:1:2"}},
    {"two values", {"1dd2", "22d0", "0:2", "0:1:2", "0:1:2"}},
    {"four values", {"1dd2", "22d0", "0:1:2:3", "0:1:2", "0:1:2"}},
    {"empty value", {"1dd2", "22d0", "0::2", "0:1:2", "0:1:2"}},
    {"leading zero (octal to udev)", {"1dd2", "22d0", "0:1:2", "010:11:12", "0:1:2"}},
    {"minus zero", {"1dd2", "22d0", "0:1:2", "0:1:2", "-0:1:2"}},
    {"plus sign", {"1dd2", "22d0", "+1:2:3", "0:1:2", "0:1:2"}},
    {"hexadecimal value", {"1dd2", "22d0", "0x10:1:2", "0:1:2", "0:1:2"}},
    {"space", {"1dd2", "22d0", " 1:2:3", "0:1:2", "0:1:2"}},
    {"trailing text", {"1dd2", "22d0", "1:2:3abc", "0:1:2", "0:1:2"}},
    {"past 32 bits", {"1dd2", "22d0", "0:1:2147483648", "0:1:2", "0:1:2"}},
    {"below 32 bits", {"1dd2", "22d0", "-2147483649:1:2", "0:1:2", "0:1:2"}},
    {"eleven digits", {"1dd2", "22d0", "0:1:10000000000", "0:1:2", "0:1:2"}},
    {"empty range", {"1dd2", "22d0", "0:1:2", "7:7:7", "0:1:2"}},
    {"a path", {"1dd2", "22d0", "../../etc/passwd", "0:1:2", "0:1:2"}},
    {"a newline", {"1dd2", "22d0", "0:1:2\n EVDEV_ABS_00=1:2", "0:1:2", "0:1:2"}},
};

} // namespace

TEST(KeptCalibrationTest, RefusesEveryArgumentItDoesNotKnowAndTouchesNothing) {
    for (const Refusal& refusal : kRefusals) {
        SCOPED_TRACE(refusal.what);
        KeepFolder folder;
        // A matching set is plugged in, so that a run which went on after refusing would have a
        // device to trigger and be caught by the check on runs.
        folder.AddInputNode("event3", "0003", "1dd2", "22d0");
        RecordingRunner runner;
        std::string messages;
        // A new folder and runner for each refusal keep one case from hiding what another left
        // behind.
        EXPECT_EQ(keep::Keep(folder.Paths(), runner.Runner(), refusal.arguments, messages),
                  keep::kExitRefused);
        EXPECT_NE(messages.find("Refused: "), std::string::npos) << messages;
        EXPECT_TRUE(folder.HwdbFiles().empty());
        EXPECT_TRUE(runner.runs.empty());
    }
}

TEST(KeptCalibrationTest, TakesBothProductsAnyCaseAndTheWhole32BitRange) {
    std::string refusal;
    // The centre is not held to the limits: -5 lies below 0..1 and is taken. Reversed limits such
    // as 65535..0 are taken too; it is limits that meet, as 7:7:7 among the refusals, that are
    // turned away.
    const auto request = keep::ParseArguments(
        {"1DD2", "22D2", "-2147483648:0:2147483647", "0:-5:1", "65535:1:0"}, refusal);
    ASSERT_TRUE(request) << refusal;
    EXPECT_EQ(request->product, 0x22D2);
    // The smallest 32-bit value is written as a subtraction because 2147483648 does not fit an int
    // before the minus is applied.
    EXPECT_EQ(request->axes[0], (pedal_set::AxisCalibration{-2147483647 - 1, 0, 2147483647}));
    EXPECT_EQ(request->axes[1], (pedal_set::AxisCalibration{0, -5, 1}));
    EXPECT_EQ(request->axes[2], (pedal_set::AxisCalibration{65535, 1, 0}));

    // What the control panel passes is what the program takes.
    const pedal_set::SetCalibration axes{{{514, 32767, 65021}, {-300, 0, 65535}, {1, 2, 3}}};
    // FormatArguments and ParseArguments must stay inverse to each other: a change to the argument
    // format on one side alone would make the program refuse what the control panel sends.
    const auto again = keep::ParseArguments(keep::FormatArguments(0x22D0, axes), refusal);
    ASSERT_TRUE(again) << refusal;
    EXPECT_EQ(again->product, 0x22D0);
    EXPECT_EQ(again->axes, axes);
}

TEST(KeptCalibrationTest, WritesTheProductsDatabaseFileWithLimitsAndCentres) {
    KeepFolder folder;
    RecordingRunner runner;
    std::string messages;
    ASSERT_EQ(keep::Keep(folder.Paths(), runner.Runner(), kGood, messages), keep::kExitKept)
        << messages;

    // The list includes dot files, so this also shows that no temporary file remains after a
    // successful run.
    EXPECT_EQ(folder.HwdbFiles(),
              std::vector<std::string>{"71-brenvik-kept-calibration-22d0.hwdb"});
    const fs::path file = folder.Hwdb() / "71-brenvik-kept-calibration-22d0.hwdb";
    // The match line has the ids in capitals, while the file name has them in lower case. The
    // limits are minimum:maximum:resolution:fuzz:flat; the resolution is left empty so the
    // kernel's own stays, and fuzz and flat are 0 so the kernel filters nothing. That format has
    // no place for a centre, so the centres go into properties of their own.
    EXPECT_EQ(ReadAll(file),
              "# The calibration of the Brenvik pedal sets 1dd2:22d0 kept on this computer.\n"
              "# Written by brenvik-keep-calibration; Brenvik Control Panel's File > Save "
              "replaces it.\n"
              "evdev:input:b0003v1DD2p22D0*\n"
              " EVDEV_ABS_03=100:65000::0:0\n"
              " EVDEV_ABS_04=-300:65535::0:0\n"
              " EVDEV_ABS_05=514:65021::0:0\n"
              " BRENVIK_CENTER_03=32000\n"
              " BRENVIK_CENTER_04=0\n"
              " BRENVIK_CENTER_05=32767\n");
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    // Everyone may read the file and its owner alone may write it. The mask 07777 takes in the
    // set-user, set-group and sticky bits, so those must be off as well.
    EXPECT_EQ(status.st_mode & 07777, 0644u);

    // Reading the text back closes the circle: the limits and centres, spread over six lines, must
    // join again into the three axes of kGood.
    const auto kept = keep::ParseKeptFile(ReadAll(file));
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, (pedal_set::SetCalibration{
                         {{100, 32000, 65000}, {-300, 0, 65535}, {514, 32767, 65021}}}));
}

TEST(KeptCalibrationTest, ReplacesTheOldFileAndLeavesTheOtherProductsAlone) {
    KeepFolder folder;
    RecordingRunner runner;
    std::string messages;
    // The other product is kept first, so both later runs for 22d0 have a neighbour they could
    // damage. The second of them meets its own earlier file and must replace it, not add another.
    ASSERT_EQ(keep::Keep(folder.Paths(), runner.Runner(),
                         {"1dd2", "22d2", "1:2:3", "4:5:6", "7:8:9"}, messages),
              keep::kExitKept);
    ASSERT_EQ(keep::Keep(folder.Paths(), runner.Runner(), kGood, messages), keep::kExitKept);
    ASSERT_EQ(keep::Keep(folder.Paths(), runner.Runner(),
                         {"1dd2", "22d0", "10:20:30", "40:50:60", "70:80:90"}, messages),
              keep::kExitKept);

    auto files = folder.HwdbFiles();
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"71-brenvik-kept-calibration-22d0.hwdb",
                                               "71-brenvik-kept-calibration-22d2.hwdb"}));
    // The names are sorted, so index 0 is the file of 22d0 and index 1 that of 22d2. The values 10
    // to 90 come from the last run, not from kGood.
    EXPECT_EQ(keep::ParseKeptFile(ReadAll(folder.Hwdb() / files[0])),
              (pedal_set::SetCalibration{{{10, 20, 30}, {40, 50, 60}, {70, 80, 90}}}));
    EXPECT_EQ(keep::ParseKeptFile(ReadAll(folder.Hwdb() / files[1])),
              (pedal_set::SetCalibration{{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}}));
}

TEST(KeptCalibrationTest, UpdatesTheDatabaseThenTriggersEveryPluggedSetOfTheProduct) {
    KeepFolder folder;
    // Two sets of the same product are plugged in, and both must be named in one trigger. The
    // nodes after them each differ from a match in a single respect: product, vendor, bus or node
    // name.
    folder.AddInputNode("event12", "0003", "1dd2", "22d0");
    folder.AddInputNode("event4", "0003", "1dd2", "22d0");
    folder.AddInputNode("event5", "0003", "1dd2", "22d2"); // the other product
    folder.AddInputNode("event6", "0003", "046d", "22d0"); // another vendor
    folder.AddInputNode("event7", "0005", "1dd2", "22d0"); // Bluetooth, not the USB set
    folder.AddInputNode("input4", "0003", "1dd2", "22d0"); // not an event node
    folder.AddInputNode("mouse0", "0003", "1dd2", "22d0");
    RecordingRunner runner;
    std::string messages;
    ASSERT_EQ(keep::Keep(folder.Paths(), runner.Runner(), kGood, messages), keep::kExitKept);

    const std::string input = folder.Paths().sysClassInput;
    // The order matters. The database is compiled before udev hears of it, or a trigger would
    // apply the old limits. The ping comes before the reload to find out whether udev answers at
    // all, and its own timeout of 3 s ends before kUdevLimit of 5 s. With --settle the trigger
    // waits until the events are handled, so its status covers them. event12 stands before event4,
    // which is text order and not numeric order.
    const std::vector<Started> expected{
        {"/test/systemd-hwdb", {"--usr", "update"}, keep::kDatabaseLimit},
        {"/test/udevadm", {"control", "--ping", "--timeout=3"}, keep::kUdevLimit},
        {"/test/udevadm", {"control", "--reload"}, keep::kUdevLimit},
        {"/test/udevadm",
         {"trigger", "--settle", "--action=change", input + "/event12", input + "/event4"},
         keep::kTriggerLimit},
    };
    // The lengths must agree before the loop indexes both lists; a run with fewer commands would
    // otherwise be read past its end.
    ASSERT_EQ(runner.runs.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(runner.runs[i].program, expected[i].program) << i;
        EXPECT_EQ(runner.runs[i].arguments, expected[i].arguments) << i;
        EXPECT_EQ(runner.runs[i].limit, expected[i].limit) << i;
    }
    // Every limit together stays well within the minute the control panel waits.
    EXPECT_LE(keep::kLockLimit + keep::kDatabaseLimit + keep::kUdevLimit * 2 + keep::kTriggerLimit,
              std::chrono::seconds(45));
}

TEST(KeptCalibrationTest, CompilesTheDatabaseUnderEtcOnlyWhereTheAdministratorKeepsItThere) {
    // Debian's udev compiles it under /usr; a copy under /etc would hide the system's updates.
    for (const bool etc : {false, true}) {
        KeepFolder folder;
        if (etc)
            folder.AddEtcDatabase();
        RecordingRunner runner;
        std::string messages;
        ASSERT_EQ(keep::Keep(folder.Paths(), runner.Runner(), kGood, messages), keep::kExitKept);
        ASSERT_FALSE(runner.runs.empty());
        EXPECT_EQ(runner.runs[0].program, "/test/systemd-hwdb");
        // The choice follows from whether hwdb.bin exists at the /etc path: with it the arguments
        // are just update, without it --usr goes first.
        const std::vector<std::string> expected =
            etc ? std::vector<std::string>{"update"} : std::vector<std::string>{"--usr", "update"};
        EXPECT_EQ(runner.runs[0].arguments, expected);
    }
}

TEST(KeptCalibrationTest, StopsWhenTheFolderCannotBeWritten) {
    KeepFolder folder;
    keep::KeepPaths paths = folder.Paths();
    // The parent exists but the folder itself does not, so opening it fails before anything is
    // written. The message names the folder and the system's reason, and no command may run, since
    // the database would have nothing new to take in.
    paths.hwdbDirectory += "/missing";
    RecordingRunner runner;
    std::string messages;
    EXPECT_EQ(keep::Keep(paths, runner.Runner(), kGood, messages), keep::kExitWriteFailed);
    EXPECT_EQ(messages, "cannot open " + paths.hwdbDirectory + ": No such file or directory\n");
    EXPECT_TRUE(runner.runs.empty());
}

// A database update that fails or does not end: the folder goes back to what the database holds,
// nothing is triggered, and the messages say what failed and how.
TEST(KeptCalibrationTest, AFailedDatabaseUpdatePutsThePreviousFileBack) {
    // Differs from kGood in every value, so the text of the file tells which of the two
    // calibrations it holds.
    const std::vector<std::string> earlier{"1dd2", "22d0", "1:2:3", "4:5:6", "7:8:9"};
    struct Case {
        const char* what = nullptr;
        bool keptBefore = false;
        keep::RunResult update;
        std::size_t updates = 0; // compiled again after an update ended at its limit
        const char* said = nullptr;
    } cases[] = {
        {"fails, a file before", true,
         Exited(1, "Failed to write database /usr/lib/udev/hwdb.bin: Read-only file system\n"), 1,
         "/test/systemd-hwdb --usr update: exit status 1\nFailed to write database "
         "/usr/lib/udev/hwdb.bin: Read-only file system\n"},
        {"fails, no file before", false, Exited(1, "No space left on device"), 1,
         "/test/systemd-hwdb --usr update: exit status 1\nNo space left on device\n"},
        {"ends at its limit", true, TimedOut(keep::kDatabaseLimit), 2,
         "/test/systemd-hwdb --usr update: no answer within 20000 ms: ended\n"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        KeepFolder folder;
        folder.AddInputNode("event3", "0003", "1dd2", "22d0");
        const fs::path file = folder.Hwdb() / "71-brenvik-kept-calibration-22d0.hwdb";
        std::string messages;
        // The earlier calibration is kept through a recorder of its own, so its commands do not
        // count among those of the failing run.
        if (test.keptBefore) {
            RecordingRunner before;
            ASSERT_EQ(keep::Keep(folder.Paths(), before.Runner(), earlier, messages),
                      keep::kExitKept);
        }
        const std::string previous = test.keptBefore ? ReadAll(file) : "";

        RecordingRunner runner;
        runner.folder = &folder;
        // Singles out the first compile. It gets the failing answer, and a second one, made after
        // the previous file is back, succeeds. In the case that ends at its limit the answers are
        // therefore timed out, then 0.
        bool first = true;
        runner.answer = [&](const Started& run) {
            keep::RunResult result = Exited(0);
            if (run.program == "/test/systemd-hwdb" && first)
                result = test.update;
            // Cleared after the answer is chosen; clearing it earlier would let the first compile
            // succeed. The && keeps it false from then on.
            first = first && run.program != "/test/systemd-hwdb";
            return result;
        };
        // The earlier run writes into the same string, and its text must not satisfy the searches
        // below.
        messages.clear();
        EXPECT_EQ(keep::Keep(folder.Paths(), runner.Runner(), kGood, messages),
                  keep::kExitHwdbFailed);
        EXPECT_NE(messages.find(test.said), std::string::npos) << messages;
        EXPECT_NE(messages.find("Not kept"), std::string::npos) << messages;
        // The total of all commands equals the number of compiles, which leaves no room for a
        // ping, a reload or a trigger. A compile that ended at its limit may already have replaced
        // the database, so it is repeated from the restored folder; one that failed by itself is
        // not.
        ASSERT_EQ(runner.runs.size(), test.updates) << "no trigger with the old database";
        // The new file was there for the update; then the previous one is back, or none.
        ASSERT_FALSE(runner.filesAtUpdate.empty());
        EXPECT_EQ(runner.filesAtUpdate[0],
                  std::vector<std::string>{"71-brenvik-kept-calibration-22d0.hwdb"});
        if (test.keptBefore) {
            EXPECT_EQ(folder.HwdbFiles(),
                      std::vector<std::string>{"71-brenvik-kept-calibration-22d0.hwdb"});
            // The whole text is compared, as both calibrations use the same file name and the list
            // of names alone would not tell them apart.
            EXPECT_EQ(ReadAll(file), previous);
        } else {
            EXPECT_TRUE(folder.HwdbFiles().empty());
        }
        if (test.updates == 2) {
            EXPECT_EQ(runner.filesAtUpdate[1], folder.HwdbFiles())
                << "compiled again from the previous file";
        }
    }
}

// Once the database holds the calibration it is kept; udev decides only whether the sets plugged
// in now take it at once. Each step it cannot do leaves the rest undone and says so.
TEST(KeptCalibrationTest, WithoutAnAnsweringUdevItIsKeptForTheNextPlug) {
    struct Case {
        const char* what;
        // Answers one chosen command with a failure and the others with 0. The expected count
        // follows from its place in the sequence of compile, ping, reload and trigger: a failed
        // ping stops at 2, a failed reload at 3, and a failed trigger has used all 4.
        std::function<keep::RunResult(const Started&)> answer;
        std::size_t runs;
        const char* said;
    } cases[] = {
        {"no udev answers the ping",
         [](const Started& run) { return IsPing(run) ? Exited(1, "Failed to ping") : Exited(0); },
         2, "udev does not answer"},
        {"the ping hangs",
         [](const Started& run) { return IsPing(run) ? TimedOut(keep::kUdevLimit) : Exited(0); }, 2,
         "no answer within 5000 ms: ended\nudev does not answer"},
        {"the reload fails",
         [](const Started& run) {
             return run.arguments.size() > 1 && run.arguments[1] == "--reload" ? Exited(1)
                                                                               : Exited(0);
         },
         3, "--reload: exit status 1\nThe calibration applies at the next plug"},
        {"the trigger does not settle",
         [](const Started& run) {
             // The first argument can be read without a size check, because each of the four
             // commands has at least one.
             return run.arguments[0] == "trigger" ? TimedOut(keep::kTriggerLimit) : Exited(0);
         },
         4, "no answer within 10000 ms: ended\nThe calibration applies at the next plug"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        KeepFolder folder;
        // A plugged set gives the trigger a device to name, which the last case needs to reach its
        // fourth command.
        folder.AddInputNode("event3", "0003", "1dd2", "22d0");
        RecordingRunner runner;
        runner.answer = test.answer;
        std::string messages;
        // The exit value is apart from both success and failure: the file stays and the database
        // holds it, yet the sets plugged in now were not brought up to date. A caller must not
        // report such a run as not kept.
        EXPECT_EQ(keep::Keep(folder.Paths(), runner.Runner(), kGood, messages),
                  keep::kExitKeptNotApplied);
        EXPECT_NE(messages.find(test.said), std::string::npos) << messages;
        EXPECT_EQ(runner.runs.size(), test.runs);
        EXPECT_EQ(folder.HwdbFiles(),
                  std::vector<std::string>{"71-brenvik-kept-calibration-22d0.hwdb"});
    }
}

TEST(KeptCalibrationTest, RemovesOnlyItsOwnLeftoversFromAnEndedRun) {
    KeepFolder folder;
    // A leftover is a dot, the final file name, another dot and six characters. Both products are
    // listed although the run is for 22d0, so cleaning up is not limited to the product being
    // kept.
    const std::vector<std::string> leftovers{".71-brenvik-kept-calibration-22d0.hwdb.a1B2c3",
                                             ".71-brenvik-kept-calibration-22d2.hwdb.Zz9999"};
    // Near misses that must survive: a foreign database file, a foreign temporary file of the same
    // shape, and the finished file of the other product.
    const std::vector<std::string> others{"70-local.hwdb", ".70-local.hwdb.abcdef",
                                          "71-brenvik-kept-calibration-22d2.hwdb"};
    for (const auto& name : leftovers)
        std::ofstream(folder.Hwdb() / name) << "evdev:input:b0003v1DD2p22D0*\n EVDEV_ABS_03=1";
    for (const auto& name : others)
        std::ofstream(folder.Hwdb() / name) << "# kept\n";
    // A folder of that name is not a file this program made.
    fs::create_directory(folder.Hwdb() / ".71-brenvik-kept-calibration-22d0.hwdb.folder");

    RecordingRunner runner;
    std::string messages;
    ASSERT_EQ(keep::Keep(folder.Paths(), runner.Runner(), kGood, messages), keep::kExitKept);
    for (const auto& name : leftovers)
        EXPECT_NE(messages.find("Removed " + name), std::string::npos) << messages;
    // Dots sort before digits, which puts the hidden names first. The finished file of 22d0 is the
    // one this run added; the two leftovers are gone and the rest is as it was.
    EXPECT_EQ(folder.HwdbFiles(),
              (std::vector<std::string>{".70-local.hwdb.abcdef",
                                        ".71-brenvik-kept-calibration-22d0.hwdb.folder",
                                        "70-local.hwdb", "71-brenvik-kept-calibration-22d0.hwdb",
                                        "71-brenvik-kept-calibration-22d2.hwdb"}));
}

TEST(KeptCalibrationTest, ReadsWhatTheDatabaseHoldsForTheProduct) {
    std::map<std::string, std::string> held{
        {"EVDEV_ABS_03", "100:65000::0:0"}, {"EVDEV_ABS_04", "-300:65535::0:0"},
        {"EVDEV_ABS_05", "514:65021::0:0"}, {"BRENVIK_CENTER_03", "32000"},
        {"BRENVIK_CENTER_04", "0"},         {"BRENVIK_CENTER_05", "32767"}};
    // Holds the map by reference, so the changes made to it further down are seen by the later
    // calls. A key that is absent gives an empty optional, not an empty string.
    const auto lookup = [&held](const std::string& key) -> std::optional<std::string> {
        const auto found = held.find(key);
        return found == held.end() ? std::nullopt : std::optional<std::string>(found->second);
    };
    EXPECT_EQ(
        keep::KeptInDatabase(lookup),
        (pedal_set::SetCalibration{{{100, 32000, 65000}, {-300, 0, 65535}, {514, 32767, 65021}}}));
    // The text to look up has no star at its end, while the match line written to the file has
    // one.
    EXPECT_EQ(keep::KeptMatch(0x22D2), "evdev:input:b0003v1DD2p22D2");

    // The package's own entry alone: fuzz and flat, no limits.
    held["EVDEV_ABS_04"] = ":::0:0";
    // One axis without a minimum and maximum voids the whole answer. There is no partial
    // calibration, so a caller never gets limits for two axes and a gap for the third.
    EXPECT_FALSE(keep::KeptInDatabase(lookup));
    // Put back first, so the next refusal can come from the missing centre alone.
    held["EVDEV_ABS_04"] = "-300:65535::0:0";
    held.erase("BRENVIK_CENTER_05");
    EXPECT_FALSE(keep::KeptInDatabase(lookup));
}

TEST(KeptCalibrationTest, ReadsBackOnlyAFileWithAllThreeAxes) {
    const std::string full = keep::KeptFileText({0x22D0, {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}}});
    // The complete text must parse, or the refusals below would prove nothing about the line that
    // was removed.
    ASSERT_TRUE(keep::ParseKeptFile(full));
    struct Case {
        const char* what;
        std::string removed;
    } cases[] = {{"no limits of the brake", " EVDEV_ABS_04=4:6::0:0\n"},
                 {"no centre of the throttle", " BRENVIK_CENTER_05=8\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = full;
        const auto at = text.find(c.removed);
        // erase throws on a position that was not found. If the file's format changes, this
        // assertion fails first and names the case.
        ASSERT_NE(at, std::string::npos);
        text.erase(at, c.removed.size());
        EXPECT_FALSE(keep::ParseKeptFile(text));
    }
    // Limits come out as minimum and maximum, the fields after them being left aside. With both
    // empty there is no pair to give.
    EXPECT_EQ(keep::ParseLimits("-5:10::0:0"), std::make_pair(-5, 10));
    EXPECT_FALSE(keep::ParseLimits("::0:0"));
}

TEST(KeptCalibrationTest, RunsAProgramWithoutAShellAndAnswersHowItEnded) {
    // Far more than these commands need, so a slow machine does not turn an ordinary exit into a
    // timeout.
    constexpr std::chrono::milliseconds kLimit{10000};
    const keep::RunResult three =
        keep::RunCommand("/bin/sh", {"-c", "echo out; echo err >&2; exit 3"}, kLimit);
    EXPECT_EQ(three.status, 3);
    EXPECT_FALSE(three.timedOut);
    // Normal output and error output arrive in one text, in the order they were written, which is
    // how a failed command's own words reach the messages.
    EXPECT_EQ(three.output, "out\nerr\n");
    // An argument is one argument, never shell text.
    EXPECT_EQ(keep::RunCommand("/bin/test", {"a;b", "=", "a;b"}, kLimit).status, 0);
    // A program that cannot be started is reported as status 127, the shell's value for a command
    // not found, so callers can treat it like any other failed exit.
    EXPECT_EQ(keep::RunCommand("/nonexistent/program", {}, kLimit).status, 127);
    // Its own process group, no terminal for input, the fixed environment.
    const keep::RunResult own = keep::RunCommand(
        "/bin/sh", {"-c", "cut -d' ' -f5 /proc/$$/stat; echo $$; cat; env | sort"}, kLimit);
    // The first line is field 5 of the shell's stat entry, its process group, and the second is
    // its process number. They are equal when the shell leads a group of its own, which is what
    // lets a timeout end the shell together with its children.
    std::istringstream lines(own.output);
    std::string group, pid;
    std::getline(lines, group);
    std::getline(lines, pid);
    EXPECT_EQ(group, pid) << own.output;
    // Reaching this line also shows that cat found its input empty; with a terminal it would have
    // waited until the limit. The absence of HOME shows that the caller's environment is not
    // passed on.
    EXPECT_NE(own.output.find("PATH=/usr/sbin:/usr/bin:/sbin:/bin\n"), std::string::npos);
    EXPECT_EQ(own.output.find("HOME="), std::string::npos) << own.output;
}

TEST(KeptCalibrationTest, EndsAProgramAndWhatItStartedAtItsLimit) {
    // The shell's child holds the output open: the group is ended, not only the shell.
    const keep::RunResult hung = keep::RunCommand(
        "/bin/sh", {"-c", "echo started; sleep 600 & wait"}, std::chrono::milliseconds(300));
    // A timeout has no exit status, so status stays -1 and timedOut is what tells the two endings
    // apart. Output written before the limit is kept, as it may say where the program got stuck.
    EXPECT_TRUE(hung.timedOut);
    EXPECT_EQ(hung.status, -1);
    EXPECT_EQ(hung.output, "started\n");
    // The description is the command line, how it ended, and the output without its final newline.
    // The limit of 300 ms comes from the result itself, so RunCommand must have stored it there.
    EXPECT_EQ(keep::DescribeRun("/bin/sh", {"-c", "x"}, hung),
              "/bin/sh -c x: no answer within 300 ms: ended\nstarted");
}
