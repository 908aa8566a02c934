#include "keep/KeptCalibration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
        std::string templ = (fs::temp_directory_path() / "kept-calibration-XXXXXX").string();
        m_root = ::mkdtemp(templ.data());
        fs::create_directories(m_root / "hwdb.d");
        fs::create_directories(m_root / "class/input");
    }
    ~KeepFolder() {
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }
    KeepFolder(const KeepFolder&) = delete;
    KeepFolder& operator=(const KeepFolder&) = delete;

    keep::KeepPaths Paths() const {
        return {(m_root / "hwdb.d").string(), (m_root / "class/input").string(),
                "/test/systemd-hwdb", "/test/udevadm", (m_root / "hwdb.bin").string()};
    }
    // An administrator's database compiled under /etc.
    void AddEtcDatabase() { std::ofstream(m_root / "hwdb.bin") << "KP"; }
    fs::path Hwdb() const { return m_root / "hwdb.d"; }

    void AddInputNode(const std::string& name, const std::string& bus, const std::string& vendor,
                      const std::string& product) {
        const fs::path id = m_root / "class/input" / name / "device/id";
        fs::create_directories(id);
        std::ofstream(id / "bustype") << bus << "\n";
        std::ofstream(id / "vendor") << vendor << "\n";
        std::ofstream(id / "product") << product << "\n";
    }

    std::vector<std::string> HwdbFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Hwdb()))
            names.push_back(entry.path().filename().string());
        return names;
    }

private:
    fs::path m_root;
};

std::string ReadAll(const fs::path& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

struct Started {
    std::string program;
    std::vector<std::string> arguments;
};

// Records the commands the keeping program runs and answers each with `status`.
struct RecordingRunner {
    std::vector<Started> runs;
    int hwdbStatus = 0;

    keep::CommandRunner Runner() {
        return [this](const std::string& program, const std::vector<std::string>& arguments) {
            runs.push_back({program, arguments});
            return program == "/test/systemd-hwdb" ? hwdbStatus : 0;
        };
    }
};

const std::vector<std::string> kGood{"1dd2", "22d0", "100:32000:65000", "-300:0:65535",
                                     "514:32767:65021"};

struct Refusal {
    const char* what;
    std::vector<std::string> arguments;
};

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
        folder.AddInputNode("event3", "0003", "1dd2", "22d0");
        RecordingRunner runner;
        std::string messages;
        EXPECT_EQ(keep::Keep(folder.Paths(), runner.Runner(), refusal.arguments, messages),
                  keep::kExitRefused);
        EXPECT_NE(messages.find("Refused: "), std::string::npos) << messages;
        EXPECT_TRUE(folder.HwdbFiles().empty());
        EXPECT_TRUE(runner.runs.empty());
    }
}

TEST(KeptCalibrationTest, TakesBothProductsAnyCaseAndTheWhole32BitRange) {
    std::string refusal;
    const auto request = keep::ParseArguments(
        {"1DD2", "22D2", "-2147483648:0:2147483647", "0:-5:1", "65535:1:0"}, refusal);
    ASSERT_TRUE(request) << refusal;
    EXPECT_EQ(request->product, 0x22D2);
    EXPECT_EQ(request->axes[0], (keep::AxisCalibration{-2147483647 - 1, 0, 2147483647}));
    EXPECT_EQ(request->axes[1], (keep::AxisCalibration{0, -5, 1}));
    EXPECT_EQ(request->axes[2], (keep::AxisCalibration{65535, 1, 0}));

    // What the control panel passes is what the program takes.
    const keep::SetCalibration axes{{{514, 32767, 65021}, {-300, 0, 65535}, {1, 2, 3}}};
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

    EXPECT_EQ(folder.HwdbFiles(),
              std::vector<std::string>{"71-brenvik-kept-calibration-22d0.hwdb"});
    const fs::path file = folder.Hwdb() / "71-brenvik-kept-calibration-22d0.hwdb";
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
    EXPECT_EQ(status.st_mode & 07777, 0644u);

    const auto kept = keep::ParseKeptFile(ReadAll(file));
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept,
              (keep::SetCalibration{{{100, 32000, 65000}, {-300, 0, 65535}, {514, 32767, 65021}}}));
}

TEST(KeptCalibrationTest, ReplacesTheOldFileAndLeavesTheOtherProductsAlone) {
    KeepFolder folder;
    RecordingRunner runner;
    std::string messages;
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
    EXPECT_EQ(keep::ParseKeptFile(ReadAll(folder.Hwdb() / files[0])),
              (keep::SetCalibration{{{10, 20, 30}, {40, 50, 60}, {70, 80, 90}}}));
    EXPECT_EQ(keep::ParseKeptFile(ReadAll(folder.Hwdb() / files[1])),
              (keep::SetCalibration{{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}}));
}

TEST(KeptCalibrationTest, UpdatesTheDatabaseThenTriggersEveryPluggedSetOfTheProduct) {
    KeepFolder folder;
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
    const std::vector<Started> expected{
        {"/test/systemd-hwdb", {"--usr", "update"}},
        {"/test/udevadm", {"control", "--reload"}},
        {"/test/udevadm", {"trigger", "--settle", "--action=change", input + "/event12"}},
        {"/test/udevadm", {"trigger", "--settle", "--action=change", input + "/event4"}},
    };
    ASSERT_EQ(runner.runs.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(runner.runs[i].program, expected[i].program) << i;
        EXPECT_EQ(runner.runs[i].arguments, expected[i].arguments) << i;
    }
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
        const std::vector<std::string> expected =
            etc ? std::vector<std::string>{"update"} : std::vector<std::string>{"--usr", "update"};
        EXPECT_EQ(runner.runs[0].arguments, expected);
    }
}

TEST(KeptCalibrationTest, StopsWhenTheFileCannotBeWrittenOrTheDatabaseNotUpdated) {
    {
        KeepFolder folder;
        keep::KeepPaths paths = folder.Paths();
        paths.hwdbDirectory += "/missing";
        RecordingRunner runner;
        std::string messages;
        EXPECT_EQ(keep::Keep(paths, runner.Runner(), kGood, messages), keep::kExitWriteFailed);
        EXPECT_NE(messages.find("cannot create a file in"), std::string::npos) << messages;
        EXPECT_TRUE(runner.runs.empty());
    }
    {
        KeepFolder folder;
        folder.AddInputNode("event3", "0003", "1dd2", "22d0");
        RecordingRunner runner;
        runner.hwdbStatus = 1;
        std::string messages;
        EXPECT_EQ(keep::Keep(folder.Paths(), runner.Runner(), kGood, messages),
                  keep::kExitHwdbFailed);
        ASSERT_EQ(runner.runs.size(), 1u); // no trigger with the old database
        EXPECT_EQ(runner.runs[0].program, "/test/systemd-hwdb");
    }
}

TEST(KeptCalibrationTest, ReadsBackOnlyAFileWithAllThreeAxes) {
    const std::string full = keep::KeptFileText({0x22D0, {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}}});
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
        ASSERT_NE(at, std::string::npos);
        text.erase(at, c.removed.size());
        EXPECT_FALSE(keep::ParseKeptFile(text));
    }
    EXPECT_EQ(keep::ParseLimits("-5:10::0:0"), std::make_pair(-5, 10));
    EXPECT_FALSE(keep::ParseLimits("::0:0"));
}

TEST(KeptCalibrationTest, RunsAProgramWithoutAShellAndAnswersItsExitStatus) {
    EXPECT_EQ(keep::RunCommand("/bin/sh", {"-c", "exit 3"}), 3);
    // An argument is one argument, never shell text.
    EXPECT_EQ(keep::RunCommand("/bin/test", {"a;b", "=", "a;b"}), 0);
    EXPECT_EQ(keep::RunCommand("/nonexistent/program", {}), 127);
}
