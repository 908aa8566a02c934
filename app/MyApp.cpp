#include "app/MyApp.h"

#include "app/ProgramLog.h"
#include "app/StartOptions.h"
#include "device/DIHandlerThread.h"
#include "device/DeviceSeams.h"
#include "device/PedalShaper.h"
#include "ui/CalibrationKeeper.h"
#include "ui/MainFrame.h"
#include "ui/StartupTimes.h"

#include <wx/event.h>
#include <wx/image.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#ifndef _WIN32
#include "app/Autostart.h"
#include "app/SingleInstance.h"
#endif

#include <wx/weakref.h>

#include <utility>

MyApp::MyApp() = default;
MyApp::~MyApp() = default;

bool MyApp::OnInit() {
    startup_times::Reached("toolkit-ready");
    // The base class's OnInit would parse the command line; the process entry has read the
    // program's one option.
    // No window of the program handles idle or update-UI events, and the toolkit would send
    // both to each of the page's few hundred windows after every poll event: only windows that
    // ask for them get them.
    wxIdleEvent::SetMode(wxIDLE_PROCESS_SPECIFIED);
    wxUpdateUIEvent::SetMode(wxUPDATE_UI_PROCESS_SPECIFIED);
    // What the program remembers for the user (the load-cell types of the sets) goes to a file
    // in the user's configuration folder (~/.config on Linux, where the desktop keeps such files).
    wxStandardPaths::Get().SetFileLayout(wxStandardPaths::FileLayout_XDG);
    wxInitAllImageHandlers();
    wxXmlResource::Get()->InitAllHandlers();
    InitXmlResource();
    startup_times::Reached("resources-registered");
    // Before the frame starts the device thread, whose first messages would otherwise be lost.
    InstallProgramLog();
    RouteDeviceLayerLogToErrorLog();
#ifndef _WIN32
    // One program at a time: a later start shows this one's window and ends.
    if (KeptStartOptions().programStart)
        m_instance = SingleInstance::ForThisUser();
    const auto start = m_instance ? m_instance->Claim() : SingleInstance::Start::First;
    if (start == SingleInstance::Start::OtherDeaf) {
        wxLogError("Brenvik Control Panel is running already but does not answer.");
        return false;
    }
    if (start == SingleInstance::Start::OtherShown) {
        CallAfter([this] { ExitMainLoop(); });
        return true;
    }
#endif
    MainFrameDependencies dependencies;
    dependencies.makeDeviceThread = MakeDeviceThread;
    dependencies.keeper = CreateSystemCalibrationKeeper();
    dependencies.shaper = platform::MakePedalShaper();
    startup_times::Reached("keeper-made");
    dependencies.openBrowser = [](const wxString& url) { return wxLaunchDefaultBrowser(url); };
#ifndef _WIN32
    dependencies.background = std::make_unique<BackgroundRunning>(
        std::make_unique<Autostart>(BRENVIK_INSTALLED_PROGRAM, BRENVIK_APP_ID));
#endif
    m_frame = new MainFrame(std::move(dependencies));
    startup_times::Reached("frame-made");
    BackgroundRunning* background = m_frame->GetBackground();
    if (background != nullptr && KeptStartOptions().background)
        background->StartHidden();
    else
        m_frame->Show();
#ifndef _WIN32
    if (m_instance && background != nullptr)
        m_instance->Serve([frame = wxWeakRef<MainFrame>(m_frame)] {
            if (frame && frame->GetBackground() != nullptr)
                frame->GetBackground()->ShowWindow();
        });
#endif
    startup_times::Reached("frame-shown");
    return true;
}

// The lock and the socket go while the toolkit still runs.
int MyApp::OnExit() {
#ifndef _WIN32
    m_instance.reset();
#endif
    return wxApp::OnExit();
}
