#include "app/MyApp.h"

#include "app/ProgramLog.h"
#include "device/DIHandlerThread.h"
#include "device/DeviceSeams.h"
#include "ui/CalibrationKeeper.h"
#include "ui/MainFrame.h"
#include "ui/StartupTimes.h"

#include <wx/event.h>
#include <wx/image.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include <utility>

bool MyApp::OnInit() {
    startup_times::Reached("toolkit-ready");
    // The base class's OnInit would parse the command line; the program takes no options.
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
    MainFrameDependencies dependencies;
    dependencies.makeDeviceThread = MakeDeviceThread;
    dependencies.keeper = CreateSystemCalibrationKeeper();
    startup_times::Reached("keeper-made");
    dependencies.openBrowser = [](const wxString& url) { return wxLaunchDefaultBrowser(url); };
    m_frame = new MainFrame(std::move(dependencies));
    startup_times::Reached("frame-made");
    m_frame->Show();
    startup_times::Reached("frame-shown");
    return true;
}
