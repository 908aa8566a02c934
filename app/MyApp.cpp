#include "app/MyApp.h"

#include "ui/MainFrame.h"

#include <wx/image.h>
#include <wx/xrc/xmlres.h>

bool MyApp::OnInit() {
    // The base class's OnInit would parse the command line; the program takes no options.
    wxInitAllImageHandlers();
    wxXmlResource::Get()->InitAllHandlers();
    InitXmlResource();
    m_frame = new MainFrame();
    m_frame->Show();
    return true;
}
