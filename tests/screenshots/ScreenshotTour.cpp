// Renders the screenshots in docs/: starts the program as it starts for a user (with the
// simulated pedal set that scripts/screenshots asks for), walks its pages the way a click
// would and saves what the window shows after each step. Needs an X display without a
// compositor (a private Xvfb), where a window's pixels can be read back.
//   screenshot_tour <folder>          the simulated set's pages (BRENVIK_SIM_PEDALS=1)
//   screenshot_tour <folder> --games  the Games tab of a set the kernel reports, over a model
//                                     of the kernel: udev has marked it, a game has it open
#include "app/MyApp.h"
#include "device/DeviceSeams.h"
#include "device/dinput/PedalAxes.h"
#include "device/dinput/SimulatedPedalSet.h"
#include "device/dinput/testing/ScriptedDirectInput.h"
#include "ui/GamesSystem.h"
#include "ui/MainFrame.h"
#include "ui/MainMenuBar.h"
#include "ui/PedalSetTemplatePanel.h"
#include "ui/platform/GamesSystemLinux.h"
#include "unit/FakeEvdevSystem.h"

#include <gtk/gtk.h>

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/timer.h>

#include <wx/log.h>

#include <cctype>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// What a screenshot shows: how to get there, and the file it goes to.
struct View {
    std::string file;
    std::function<void(MainFrame&)> show;
};

PedalSetTemplatePanel& ShownPage(MainFrame& frame) {
    PedalSetTemplatePanel* page = frame.GetShownPedalPage();
    if (page == nullptr)
        throw std::runtime_error("no pedal set page shows: is a simulated set attached?");
    return *page;
}

// Chooses an item of the Devices menu as a click does: its radio item checked, then its event.
void ChooseDevice(MainFrame& frame, const wxString& label) {
    auto* bar = static_cast<MainMenuBar*>(frame.GetMenuBar());
    for (wxMenuItem* item : bar->GetDevicesMenu()->GetMenuItems()) {
        if (item->GetItemLabelText() == label) {
            item->Check(true);
            bar->GetDevicesMenu()->SendEvent(item->GetId(), 1);
            return;
        }
    }
    throw std::runtime_error("no device item " + label.utf8_string());
}

void ShowSettingsTab(MainFrame& frame, std::size_t tab) {
    PedalSetTemplatePanel& page = ShownPage(frame);
    page.Pages()->ChangeSelection(0);
    page.SettingsPages()->ChangeSelection(tab);
}

// A calibrated set at /dev/input/event5 and the kernel's view of it, each pedal part-way down.
void UseKernelSet() {
    struct Axis {
        DWORD object;
        unsigned code;
        LONG min, center, max, raw;
    };
    static const Axis axes[] = {{0x302, 0x03, 1200, 33500, 64000, 9000},
                                {0x402, 0x04, 900, 26000, 48100, 30500},
                                {0x502, 0x05, 2570, 34052, 65535, 40000}};
    auto script = std::make_shared<DirectInputScript>();
    const int controller = script->AddController(L"Brenvik PX7 Pedals", 0x22D01DD2);
    script->SetPath(controller, L"/dev/input/event5");
    std::array<LONG, 3> cooked{};
    auto kernel = std::make_shared<FakeEvdevSystem>();
    kernel->SetUdevRunning(true);
    kernel->Plug(FakeController{});
    script->SetSysPath(controller, kernel->ResolvePath("/sys/class/input/event5").value_or(""));
    kernel->SetUdevRecord("event5", "E:ID_INPUT=1\nE:ID_INPUT_JOYSTICK=1");
    kernel->SetUptime(1800.0);
    kernel->AddProcess(4242, "supertuxkart", 120000, {"/dev/input/event5"});
    for (std::size_t i = 0; i < 3; ++i) {
        const Axis& axis = axes[i];
        script->SetCalibration(controller, axis.object, axis.min, axis.center, axis.max);
        cooked[i] = CookAxisValue(axis.raw, DIPROPCAL{{}, axis.min, axis.center, axis.max});
        kernel->NodeOf("event5").axes[axis.code] = AbsInfo{axis.raw, axis.min, axis.max, 0, 0, 0};
    }
    script->SetAxesFunction(controller, [cooked] { return cooked; });
    SetDirectInputCreateFunction([script](HINSTANCE i, DWORD v, REFIID r, LPVOID* o, LPUNKNOWN u) {
        return script->Create(i, v, r, o, u);
    });
    // Only the Games tab's watch reads the model, one call at a time.
    SetGamesSystemFactory([kernel] { return CreateEvdevGamesSystem(kernel, 1, 100); });
}

std::vector<View> GamesViews() {
    return {{"games.png", [](MainFrame& frame) { ShownPage(frame).Pages()->SetSelection(2); }}};
}

std::vector<View> Views() {
    std::vector<View> views;
    const auto& pedals = PedalSetTemplatePanel::Pedals();
    for (std::size_t tab = 0; tab < pedals.size(); ++tab) {
        std::string name = pedals[tab].name;
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        views.push_back({"settings-" + name + ".png",
                         [tab](MainFrame& frame) { ShowSettingsTab(frame, tab); }});
    }
    // The wizard's first step, entered with its own button.
    views.push_back({"wizard-step.png", [](MainFrame& frame) {
                         PedalSetTemplatePanel& page = ShownPage(frame);
                         page.Pages()->ChangeSelection(1);
                         wxCommandEvent click(wxEVT_BUTTON, page.Wizard().StartButton()->GetId());
                         click.SetEventObject(page.Wizard().StartButton());
                         page.Wizard().StartButton()->GetEventHandler()->ProcessEvent(click);
                     }});
    views.push_back({"no-device.png", [](MainFrame& frame) { ChooseDevice(frame, "None"); }});
    return views;
}

// Saves what the top-level window shows now.
bool SaveWindow(wxWindow& window, const std::string& path) {
    GdkWindow* gdkWindow = gtk_widget_get_window(window.GetHandle());
    if (gdkWindow == nullptr)
        return false;
    GdkPixbuf* pixels = gdk_pixbuf_get_from_window(gdkWindow, 0, 0, gdk_window_get_width(gdkWindow),
                                                   gdk_window_get_height(gdkWindow));
    if (pixels == nullptr)
        return false;
    GError* error = nullptr;
    const bool saved = gdk_pixbuf_save(pixels, path.c_str(), "png", &error, nullptr) != FALSE;
    if (error != nullptr) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), error->message);
        g_error_free(error);
    }
    g_object_unref(pixels);
    return saved;
}

class TourApp : public MyApp {
public:
    bool OnInit() override {
        const bool games = argc == 3 && argv[2] == "--games";
        if (argc != 2 && !games) {
            std::fprintf(stderr, "usage: screenshot_tour <folder> [--games]\n");
            return false;
        }
        m_folder = argv[1].utf8_string();
        if (games)
            UseKernelSet();
        // MyApp::OnInit is the program's own start: no command line is parsed there.
        if (!MyApp::OnInit())
            return false;
        m_views = games ? GamesViews() : Views();
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Step(); });
        // The first poll cycles fill the page, and the pedals get moving.
        m_timer.StartOnce(kSettleMs);
        return true;
    }

    int OnExit() override { return m_failed ? 1 : MyApp::OnExit(); }

private:
    // Each view is shown, then saved one settle time later, so the page has drawn and the
    // sliders hold where the pedals are.
    static constexpr int kSettleMs = 1500;

    void Step() {
        auto* frame = wxDynamicCast(GetTopWindow(), MainFrame);
        try {
            if (frame == nullptr)
                throw std::runtime_error("the main frame is not open");
            if (m_shown) {
                const std::string path = m_folder + "/" + m_views[m_next].file;
                if (!SaveWindow(*frame, path))
                    throw std::runtime_error("could not save " + path);
                std::printf("%s\n", path.c_str());
                m_shown = false;
                ++m_next;
            }
            if (m_next == m_views.size()) {
                frame->Close(true);
                return;
            }
            m_views[m_next].show(*frame);
            m_shown = true;
            m_timer.StartOnce(kSettleMs);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "screenshot_tour: %s\n", error.what());
            m_failed = true;
            if (frame != nullptr)
                frame->Close(true);
            else
                ExitMainLoop();
        }
    }

    std::string m_folder;
    std::vector<View> m_views;
    std::size_t m_next = 0;
    bool m_shown = false;
    bool m_failed = false;
    wxTimer m_timer;
};

wxAppConsole* CreateTourApp() {
    return new TourApp;
}

} // namespace

// The program's own entry declares its application type; the tour has its own, with the same
// toolkit settings as the program.
int main(int argc, char** argv) {
    wxSetAssertHandler(nullptr);
    wxLog::SetLogLevel(wxLOG_Info);
    wxApp::SetInitializerFunction(CreateTourApp);
    return wxEntry(argc, argv);
}
