#include "app/ProgramLog.h"

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/log.h>

void InstallProgramLog() {
    wxASSERT_MSG(wxIsMainThread(), "the log target is made on the GUI thread");
    // On the GUI thread this makes the traits' target when none is set...
    if (wxLog::GetActiveTarget() != nullptr)
        return;
    // ...unless making one on demand was turned off.
    if (wxAppTraits* traits = wxApp::GetTraitsIfExists())
        wxLog::SetActiveTarget(traits->CreateLogTarget());
}
