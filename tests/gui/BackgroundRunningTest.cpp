// The program running on with its window closed (Linux): the File menu's choice, the autostart
// entry it writes, the window hidden on close while the device thread polls on, the status
// icon's menu, the start options, and one program at a time (a later start of the built program
// shows the hidden window; a stale lock is taken over).
#include "ui/BackgroundRunning.h"
#include "app/Autostart.h"
#include "app/SingleInstance.h"
#include "app/StartOptions.h"
#include "device/DIHandlerThread.h"
#include "support/AnswerQuestion.h"
#include "support/FrameActions.h"
#include "support/FrameDependencies.h"
#include "support/GuiTest.h"
#include "support/PageControls.h"
#include "ui/MainFrame.h"
#include "ui/MainMenuBar.h"
#include "ui/PedalSetTemplatePanel.h"
#include "ui/StatusIcon.h"

#include <gmock/gmock.h>

#include <wx/config.h>
#include <wx/menu.h>
#include <wx/slider.h>
#include <wx/testing.h>
#include <wx/weakref.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

const char* const kProgram = "/usr/bin/brenvik-control-panel";
const char* const kDesktopId = "com.brenvik.ControlPanel";

// An environment variable set (or unset) for a test's lifetime.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedVariable() {
        if (m_old)
            setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

// A folder of the test's own, removed with all it holds.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (fs::temp_directory_path() / "brenvik-background-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            m_path = pattern;
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

std::string ReadWhole(const fs::path& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> NamesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

const std::string kEntryText = "[Desktop Entry]\n"
                               "Type=Application\n"
                               "Name=Brenvik Control Panel\n"
                               "Comment=Keeps shaping the pedals while the window is closed\n"
                               "Exec=/usr/bin/brenvik-control-panel --background\n"
                               "Icon=com.brenvik.ControlPanel\n"
                               "Terminal=false\n"
                               "X-GNOME-Autostart-enabled=true\n";

// The configuration and runtime folders point into a folder of the test's own.
class BackgroundTest : public ScriptedDirectInputTest {
public:
    BackgroundTest()
        : configHome("XDG_CONFIG_HOME", (folder.Path() / "config").c_str()),
          runtime("XDG_RUNTIME_DIR", (folder.Path() / "runtime").c_str()) {
        fs::create_directory(folder.Path() / "runtime");
        chmod((folder.Path() / "runtime").c_str(), 0700);
    }
    ~BackgroundTest() override { DestroyFrame(frame); }

protected:
    fs::path EntryPath() const {
        return folder.Path() / "config" / "autostart" / (std::string(kDesktopId) + ".desktop");
    }

    void OpenFrame(bool show = true) {
        MainFrameDependencies dependencies = TestFrameDependencies();
        dependencies.background =
            std::make_unique<BackgroundRunning>(std::make_unique<Autostart>(kProgram, kDesktopId));
        frame = new MainFrame(std::move(dependencies));
        if (show)
            frame->Show();
        else
            frame->GetBackground()->StartHidden();
        ASSERT_TRUE(PumpUntil(
            [this] { return !frame->GetDevicePages().empty() && frame->AllPagesBuilt(); }));
    }

    MainMenuBar* MenuBar() const { return static_cast<MainMenuBar*>(frame->GetMenuBar()); }

    // Ticks or unticks the item as a click does: the item's state changes, then its command
    // event is sent with it.
    void ChooseKeepShaping(bool on) {
        wxMenuItem* item = MenuBar()->GetKeepShapingItem();
        item->Check(on);
        item->GetMenu()->SendEvent(item->GetId(), on ? 1 : 0);
    }

    int BrakeSlider() const {
        auto* page = static_cast<PedalSetTemplatePanel*>(frame->GetDevicePages().at(1).second);
        return page->Tab(Brake()).AxisSlider()->GetValue();
    }

    TemporaryFolder folder;
    ScopedVariable configHome;
    ScopedVariable runtime;
    MainFrame* frame = nullptr;
};

TEST_F(BackgroundTest, TheItemStandsAboveQuitAndIsRemembered) {
    wxConfigBase::Get()->Write("/Background/KeepShaping", true);
    OpenFrame();

    const auto& file = MenuBar()->GetMenu(0)->GetMenuItems();
    ASSERT_GE(file.size(), 2u);
    wxMenuItem* item = file[file.size() - 2];
    EXPECT_EQ(item, MenuBar()->GetKeepShapingItem());
    EXPECT_EQ(file.back()->GetId(), wxID_EXIT);
    EXPECT_EQ(item->GetItemLabel(), "&Keep shaping while the window is closed");
    EXPECT_EQ(item->GetItemLabelText(), "Keep shaping while the window is closed");
    EXPECT_TRUE(item->IsCheckable());
    EXPECT_FALSE(item->GetHelp().empty());
    EXPECT_TRUE(item->IsChecked()) << "remembered from an earlier run";

    ChooseKeepShaping(false);
    bool chosen = true;
    EXPECT_TRUE(wxConfigBase::Get()->Read("/Background/KeepShaping", &chosen));
    EXPECT_FALSE(chosen);
}

// Without the choice the window holds no such item: the program behaves as it always has.
TEST_F(BackgroundTest, WithoutRunningOnThereIsNoItem) {
    frame = new MainFrame(TestFrameDependencies());
    EXPECT_EQ(MenuBar()->GetKeepShapingItem(), nullptr);
    EXPECT_EQ(frame->GetBackground(), nullptr);
}

TEST_F(BackgroundTest, TickingWritesTheAutostartEntryAndUntickingRemovesIt) {
    OpenFrame();

    ChooseKeepShaping(true);
    ASSERT_TRUE(fs::exists(EntryPath()));
    EXPECT_EQ(ReadWhole(EntryPath()), kEntryText);
    // Written whole: no temporary file is left beside it.
    EXPECT_EQ(NamesIn(EntryPath().parent_path()),
              std::vector<std::string>{std::string(kDesktopId) + ".desktop"});
    struct stat status {};
    ASSERT_EQ(stat(EntryPath().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0644u);

    ChooseKeepShaping(false);
    EXPECT_FALSE(fs::exists(EntryPath()));
    EXPECT_TRUE(NamesIn(EntryPath().parent_path()).empty());
}

// The folder: $XDG_CONFIG_HOME/autostart, ~/.config/autostart where it is unset or relative (the
// desktop's rules ignore a relative one).
TEST_F(BackgroundTest, TheEntryFolderFollowsTheEnvironment) {
    struct Case {
        const char* configHome;
        std::string folder;
    };
    const ScopedVariable home("HOME", (folder.Path() / "home").c_str());
    const Case cases[] = {
        {"/somewhere/config", "/somewhere/config/autostart"},
        {nullptr, (folder.Path() / "home/.config/autostart").string()},
        {"relative/config", (folder.Path() / "home/.config/autostart").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.configHome != nullptr ? c.configHome : "unset");
        const ScopedVariable config("XDG_CONFIG_HOME", c.configHome);
        EXPECT_EQ(Autostart::Folder().utf8_string(), c.folder);
        EXPECT_EQ(Autostart(kProgram, kDesktopId).EntryPath().utf8_string(),
                  c.folder + "/com.brenvik.ControlPanel.desktop");
    }

    // Missing folders are made, for this user alone.
    const ScopedVariable config("XDG_CONFIG_HOME", nullptr);
    wxString why;
    ASSERT_TRUE(Autostart(kProgram, kDesktopId).Enable(why)) << why;
    EXPECT_EQ(ReadWhole(folder.Path() / "home/.config/autostart/com.brenvik.ControlPanel.desktop"),
              kEntryText);
    struct stat status {};
    ASSERT_EQ(stat((folder.Path() / "home/.config").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
}

// What desktop-file-validate says of a file: empty when it is valid.
std::string ValidatorReport(const fs::path& entry) {
    const std::string command = "desktop-file-validate '" + entry.string() + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return "desktop-file-validate could not be started";
    std::string report;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        report += buffer;
    const int status = pclose(pipe);
    if (status != 0 && report.empty())
        report = "desktop-file-validate failed";
    return report;
}

// The entry is valid for the desktop whatever the program's path holds.
TEST_F(BackgroundTest, TheEntryIsValidForTheDesktop) {
    for (const char* program : {"/usr/bin/brenvik-control-panel", "/opt/Brenvik Panel/bin/panel",
                                "/opt/100%/a$b\\c/panel"}) {
        SCOPED_TRACE(program);
        wxString why;
        ASSERT_TRUE(Autostart(wxString::FromUTF8(program), kDesktopId).Enable(why)) << why;
        EXPECT_EQ(ValidatorReport(EntryPath()), "");
    }
}

TEST(AutostartExec, ArgumentsAreQuotedAsTheDesktopWants) {
    struct Case {
        const char* path;
        const char* argument; // as the entry's file holds it
    };
    const Case cases[] = {
        {"/usr/bin/brenvik-control-panel", "/usr/bin/brenvik-control-panel"},
        {"/opt/Brenvik Panel/bin/panel", "\"/opt/Brenvik Panel/bin/panel\""},
        {"/opt/100%/panel", "/opt/100%%/panel"},
        {"/opt/a$b/panel", "\"/opt/a\\\\$b/panel\""},
        {"/opt/a\"b/panel", "\"/opt/a\\\\\"b/panel\""},
        {"/opt/a\\b/panel", "\"/opt/a\\\\\\\\b/panel\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Autostart::ExecArgument(c.path).utf8_string(), c.argument);
    }
}

// A link where the entry goes is replaced, not followed: nothing is written outside the folder.
TEST_F(BackgroundTest, TheEntryReplacesALinkInsteadOfWritingThroughIt) {
    const fs::path outside = folder.Path() / "outside.desktop";
    std::ofstream(outside) << "kept\n";
    fs::create_directories(EntryPath().parent_path());
    fs::create_symlink(outside, EntryPath());

    wxString why;
    ASSERT_TRUE(Autostart(kProgram, kDesktopId).Enable(why)) << why;

    EXPECT_EQ(ReadWhole(outside), "kept\n");
    EXPECT_FALSE(fs::is_symlink(EntryPath()));
    EXPECT_EQ(ReadWhole(EntryPath()), kEntryText);
}

// An entry that cannot be written or removed is told in the system's words, after the menu's
// handler has returned; the choice itself holds (closing still hides the window).
TEST_F(BackgroundTest, AnEntryThatCannotBeWrittenSaysWhy) {
    fs::create_directories(folder.Path() / "config");
    std::ofstream(folder.Path() / "config" / "autostart") << "a file, not a folder\n";
    OpenFrame();

    Asked asked;
    wxTEST_DIALOG(
        {
            ChooseKeepShaping(true);
            PumpUntil([&] { return !asked.message.empty(); });
        },
        AnswerQuestion(asked, wxID_OK));

    EXPECT_EQ(asked.caption, "Brenvik Control Panel");
    EXPECT_EQ(asked.parent, frame);
    EXPECT_THAT(asked.message.utf8_string(),
                ::testing::StartsWith("Brenvik Control Panel will not start when you log in."));
    EXPECT_THAT(
        asked.message.utf8_string(),
        ::testing::HasSubstr((folder.Path() / "config/autostart").string() + ": Not a directory"));
    EXPECT_TRUE(frame->GetBackground()->Chosen());
    frame->Close(false);
    PumpFor(20);
    EXPECT_FALSE(wxTopLevelWindows.empty());
    EXPECT_FALSE(frame->IsShown());
}

// Ticked, closing the window hides it, and the pages go on taking the set's polls; File > Quit
// quits all the same.
TEST_F(BackgroundTest, CloseWhileTickedHidesTheWindowAndPollingGoesOn) {
    const int controller = script->AddController(L"PX7 Pedals", kVidPid22D2);
    script->SetState(controller, 1000, 2000, 3000);
    OpenFrame();
    ASSERT_TRUE(PumpUntil([this] { return BrakeSlider() == 2000; }));
    ChooseKeepShaping(true);

    frame->Close(false);
    PumpFor(50);

    ASSERT_FALSE(wxTopLevelWindows.empty());
    EXPECT_FALSE(frame->IsShown());
    EXPECT_NE(frame->GetThread(), nullptr);
    for (const int brake : {4000, 5000}) {
        script->SetState(controller, 1000, brake, 3000);
        EXPECT_TRUE(PumpUntil([&] { return BrakeSlider() == brake; }))
            << "the hidden page takes the polls";
    }

    frame->GetBackground()->ShowWindow();
    EXPECT_TRUE(frame->IsShown());
    frame->GetBackground()->HideInsteadOfClosing();

    // Quit from the hidden window (the status icon's menu does the same).
    QuitAndCheckPollingStops(frame, *script);
}

TEST_F(BackgroundTest, CloseWhileUntickedQuits) {
    script->AddController(L"PX7 Pedals", kVidPid22D2);
    OpenFrame();
    ChooseKeepShaping(true);
    ChooseKeepShaping(false); // ticking off while shown changes what a later close does

    frame->Close(false);

    EXPECT_TRUE(PumpUntil([] { return wxTopLevelWindows.empty(); }, 2000));
    frame = nullptr;
    EXPECT_EQ(script->LiveDevices(), 0) << "the device objects were released";
}

// Typed values left in a hidden window are asked about when the program quits: the window
// shows again for the question.
TEST_F(BackgroundTest, QuittingFromTheHiddenWindowWithTypedValuesShowsItToAsk) {
    script->AddController(L"PX7 A", kVidPid22D2);
    OpenFrame();
    ChooseKeepShaping(true);
    static_cast<PedalSetTemplatePanel*>(frame->GetDevicePages().at(1).second)
        ->Tab(Clutch())
        .Center()
        .text->SetValue("30001");
    frame->Close(false);
    ASSERT_FALSE(frame->IsShown());

    Asked asked;
    wxTEST_DIALOG(
        {
            MenuBar()->GetMenu(0)->SendEvent(wxID_EXIT);
            PumpUntil([&] { return !asked.message.empty(); });
        },
        AnswerQuestion(asked, wxID_CANCEL));

    EXPECT_EQ(asked.message, "Write the typed values to PX7 A?");
    EXPECT_TRUE(frame->IsShown());
}

TEST(StatusIconMenu, ShowsTheWindowOrQuits) {
    int shown = 0;
    int quit = 0;
    StatusIcon icon([&] { ++shown; }, [&] { ++quit; });
    const std::unique_ptr<wxMenu> menu(icon.MakeMenu());

    std::vector<wxMenuItem*> items;
    for (wxMenuItem* item : menu->GetMenuItems())
        if (!item->IsSeparator())
            items.push_back(item);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->GetItemLabelText(), "Show Brenvik Control Panel");
    EXPECT_EQ(items[1]->GetItemLabelText(), "Quit");

    menu->SendEvent(items[0]->GetId());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(quit, 0);
    menu->SendEvent(items[1]->GetId());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(quit, 1);
    icon.RemoveIcon();
}

// Read from a command line, the options are the program's own start's; without one (a program
// built on the application object), none holds.
TEST(StartOptionsFromArguments, OnlyBackgroundIsAnOption) {
    EXPECT_FALSE(StartOptions().programStart);
    EXPECT_FALSE(StartOptions().background);

    struct Case {
        std::vector<const char*> arguments;
        bool background;
    };
    const Case cases[] = {
        {{"brenvik-control-panel"}, false},
        {{"brenvik-control-panel", "--background"}, true},
        {{"brenvik-control-panel", "--other", "--background"}, true},
        {{"brenvik-control-panel", "--backgrounds"}, false},
        {{"brenvik-control-panel", "background"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.size() > 1 ? c.arguments.back() : "none");
        std::vector<const char*> arguments = c.arguments;
        arguments.push_back(nullptr);
        const StartOptions options =
            StartOptions::FromArguments(static_cast<int>(c.arguments.size()), arguments.data());
        EXPECT_EQ(options.background, c.background);
        EXPECT_TRUE(options.programStart);
    }
}

// The built program started as a later start, with the test's runtime and configuration
// folders: its exit status, once it has ended, while this process serves its requests.
std::optional<int> RunProgram(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    std::string program = BRENVIK_PROGRAM;
    argv.push_back(program.data());
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return std::nullopt;
    int status = 0;
    const bool ended = PumpUntil([&] { return waitpid(child, &status, WNOHANG) == child; }, 20000);
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return std::nullopt;
    }
    return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
}

// A later start, with or without --background, shows the running program's hidden window and
// ends with status 0.
TEST_F(BackgroundTest, ALaterStartShowsTheHiddenWindowAndEnds) {
    const ScopedVariable bridge("NO_AT_BRIDGE", "1");
    wxString why;
    const wxString instanceFolder = SingleInstance::Folder(why);
    ASSERT_FALSE(instanceFolder.empty()) << why;
    EXPECT_EQ(instanceFolder.utf8_string(),
              (folder.Path() / "runtime/brenvik-control-panel").string());
    SingleInstance instance(instanceFolder);
    ASSERT_EQ(instance.Claim(), SingleInstance::Start::First);
    wxConfigBase::Get()->Write("/Background/KeepShaping", true);
    OpenFrame(false);
    ASSERT_FALSE(frame->IsShown());
    wxWeakRef<MainFrame> shown(frame);
    ASSERT_TRUE(instance.Serve([shown] {
        if (shown)
            shown->GetBackground()->ShowWindow();
    }));

    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, std::vector<std::string>{"--background"}}) {
        SCOPED_TRACE(arguments.empty() ? "no arguments" : arguments[0]);
        frame->Close(false);
        ASSERT_FALSE(frame->IsShown());

        EXPECT_EQ(RunProgram(arguments), std::optional<int>(0));
        EXPECT_TRUE(PumpUntil([this] { return frame->IsShown(); }, 2000));
    }
}

// The lock and the socket are this user's alone.
TEST_F(BackgroundTest, TheLockAndTheSocketAreThisUsersAlone) {
    const fs::path instanceFolder = folder.Path() / "runtime/brenvik-control-panel";
    fs::create_directory(instanceFolder);
    chmod(instanceFolder.c_str(), 0755);
    wxString why;
    ASSERT_EQ(SingleInstance::Folder(why).utf8_string(), instanceFolder.string()) << why;
    struct stat status {};
    ASSERT_EQ(lstat(instanceFolder.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);

    SingleInstance instance(instanceFolder.string());
    ASSERT_EQ(instance.Claim(), SingleInstance::Start::First);
    ASSERT_TRUE(instance.Serve([] {}));
    ASSERT_EQ(lstat(instance.SocketPath().utf8_str(), &status), 0);
    EXPECT_TRUE(S_ISSOCK(status.st_mode));
    EXPECT_EQ(status.st_mode & 077, 0u);
    ASSERT_EQ(lstat(instance.LockPath().utf8_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    // Without a runtime folder there is nothing to check against: every start runs.
    const ScopedVariable unset("XDG_RUNTIME_DIR", nullptr);
    EXPECT_TRUE(SingleInstance::Folder(why).empty());
    EXPECT_FALSE(why.empty());
}

// A lock left by a run that crashed does not stop the program starting, whatever the file
// names: a process that has ended, a live process that holds no lock (its number given to
// another), or nothing (cut short). A socket file left beside it is replaced.
TEST_F(BackgroundTest, AStaleLockIsTakenOver) {
    const pid_t ended = fork();
    if (ended == 0)
        _exit(0);
    waitpid(ended, nullptr, 0);
    struct Case {
        const char* what;
        std::string content;
    };
    const Case cases[] = {
        {"a process that has ended", std::to_string(ended) + "\n"},
        {"a live process without the lock", std::to_string(getppid()) + "\n"},
        {"this process, without the lock", std::to_string(getpid()) + "\n"},
        {"nothing", ""},
    };
    wxString why;
    const wxString instanceFolder = SingleInstance::Folder(why);
    ASSERT_FALSE(instanceFolder.empty()) << why;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SingleInstance instance(instanceFolder);
        {
            std::ofstream lock(instance.LockPath().utf8_string());
            lock << c.content;
        }
        chmod(instance.LockPath().utf8_str(), 0600);
        std::ofstream(instance.SocketPath().utf8_string()) << "left over\n";

        EXPECT_EQ(instance.Claim(), SingleInstance::Start::First);
        EXPECT_EQ(std::atoi(ReadWhole(instance.LockPath().utf8_string()).c_str()), getpid());
        EXPECT_TRUE(instance.Serve([] {}));
        struct stat status {};
        ASSERT_EQ(lstat(instance.SocketPath().utf8_str(), &status), 0);
        EXPECT_TRUE(S_ISSOCK(status.st_mode));
    }
    // Gone with the program: the next start finds neither.
    EXPECT_TRUE(NamesIn(instanceFolder.utf8_string()).empty());
}

// A program that holds the lock but never answers (it hangs) keeps a later start from running
// beside it; once it has crashed, its lock is taken over.
TEST_F(BackgroundTest, AHungProgramIsNotRunBesideAndACrashedOneIsTakenOver) {
    wxString why;
    const wxString instanceFolder = SingleInstance::Folder(why);
    ASSERT_FALSE(instanceFolder.empty()) << why;
    SingleInstance instance(instanceFolder);
    const std::string lockPath = instance.LockPath().utf8_string();
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t hung = fork();
    if (hung == 0) {
        // Only what is safe after a fork: the lock as the toolkit takes it, then nothing.
        const int file = open(lockPath.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        const bool locked = file >= 0 && fcntl(file, F_SETLK, &lock) == 0;
        const char byte = locked ? '1' : '0';
        if (write(ready[1], &byte, 1) != 1 || !locked)
            _exit(1);
        for (;;)
            pause();
    }
    close(ready[1]);
    char byte = 0;
    const bool locked = read(ready[0], &byte, 1) == 1 && byte == '1';
    close(ready[0]);
    if (locked) {
        EXPECT_EQ(instance.Claim(), SingleInstance::Start::OtherDeaf);
    }
    kill(hung, SIGKILL);
    waitpid(hung, nullptr, 0);
    ASSERT_TRUE(locked);

    EXPECT_EQ(instance.Claim(), SingleInstance::Start::First);
    EXPECT_TRUE(instance.Serve([] {}));
}

} // namespace
