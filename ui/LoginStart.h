// Starting the program, its window hidden, when the user logs in to the desktop. The window side
// only turns it on and off; how the desktop is told is the system's (an autostart entry on
// Linux).
#pragma once

#include <wx/string.h>

class LoginStart {
public:
    virtual ~LoginStart() = default;

    // Each says why, in the system's words, when it could not be done.
    virtual bool Enable(wxString& why) = 0;
    virtual bool Disable(wxString& why) = 0;
};
