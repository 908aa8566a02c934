// Process entry. Toolkit assertions stay silent in every build and informational messages are
// logged; errors reach the user through the toolkit's error log.
#include "app/MyApp.h"
#include "app/StartOptions.h"
#include "ui/StartupTimes.h"

#include <wx/log.h>

wxIMPLEMENT_APP_NO_MAIN(MyApp);

namespace {
void prepareToolkit() {
    wxSetAssertHandler(nullptr);
    wxLog::SetLogLevel(wxLOG_Info);
}
} // namespace

#ifdef _WIN32
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR, int show) {
    startup_times::Reached("entry");
    prepareToolkit();
    return wxEntry(instance, previous, nullptr, show);
}
#else
int main(int argc, char** argv) {
    startup_times::Reached("entry");
    prepareToolkit();
    KeepStartOptions(StartOptions::FromArguments(argc, argv));
    // The toolkit sees the program name alone: it takes no options of its own.
    int count = 1;
    char* arguments[] = {argv[0], nullptr};
    return wxEntry(count, arguments);
}
#endif
