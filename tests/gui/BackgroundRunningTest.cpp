// The program running on with its window closed (Linux): the File menu's choice, the autostart
// entry it writes, the window hidden on close while the device thread polls on, the status
// icon's menu and the start options. One program at a time: SingleInstanceTest.
#include "BackgroundFixture.h"
#include "app/StartOptions.h"
#include "device/DIHandlerThread.h"
#include "support/AnswerQuestion.h"
#include "support/FrameActions.h"
#include "ui/StatusIcon.h"

#include <gmock/gmock.h>

#include <wx/config.h>
#include <wx/testing.h>
#include <wx/weakref.h>

#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace background_test;

const std::string kEntryText = "[Desktop Entry]\n"
                               "Type=Application\n"
                               "Name=Brenvik Control Panel\n"
                               "Comment=Keeps shaping the pedals while the window is closed\n"
                               "Exec=/usr/bin/brenvik-control-panel --background\n"
                               "Icon=com.brenvik.ControlPanel\n"
                               "Terminal=false\n"
                               "X-GNOME-Autostart-enabled=true\n";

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

} // namespace
