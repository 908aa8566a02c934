// The user's XDG autostart entry that starts the program hidden at login:
// $XDG_CONFIG_HOME/autostart/<desktop id>.desktop, ~/.config/autostart where XDG_CONFIG_HOME is
// unset or not an absolute path. It is written whole or not at all (a temporary file in the same
// folder, renamed over the entry), and nothing is written outside that folder.
#pragma once

#include "ui/LoginStart.h"

#include <wx/string.h>

class Autostart : public LoginStart {
public:
    // `program`: the installed program's path; `desktopId`: the launcher entry's id, which names
    // the autostart entry so that the desktop's start-up settings show it as the program.
    Autostart(const wxString& program, const wxString& desktopId);

    // The folder as the environment gives it now.
    static wxString Folder();
    wxString EntryPath() const;
    // What the entry holds.
    wxString EntryText() const;
    // A path as an Exec key's argument: quoted and escaped where the desktop's rules want it.
    static wxString ExecArgument(const wxString& path);

    bool Enable(wxString& why) override;
    bool Disable(wxString& why) override;

private:
    wxString m_program;
    wxString m_desktopId;
};
