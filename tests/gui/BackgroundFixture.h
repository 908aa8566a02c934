// The frame with the program's running on, its configuration and runtime folders in a folder of
// the test's own: the File menu's item, the hidden window, and the files the program writes.
#pragma once

#include "app/Autostart.h"
#include "support/FrameActions.h"
#include "support/FrameDependencies.h"
#include "support/GuiTest.h"
#include "support/PageControls.h"
#include "support/ScopedVariable.h"
#include "support/TemporaryFolder.h"
#include "ui/BackgroundRunning.h"
#include "ui/MainFrame.h"
#include "ui/MainMenuBar.h"
#include "ui/PedalSetTemplatePanel.h"

#include <wx/menu.h>
#include <wx/slider.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace background_test {

namespace fs = std::filesystem;

inline const char* const kProgram = "/usr/bin/brenvik-control-panel";
inline const char* const kDesktopId = "com.brenvik.ControlPanel";

inline std::string ReadWhole(const fs::path& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

inline std::vector<std::string> NamesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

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

} // namespace background_test
