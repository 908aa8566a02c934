// The program's icon in the desktop's status area while it runs on with its window closed: its
// menu shows the window again or quits. A click on the icon shows the window too.
#pragma once

#include <wx/taskbar.h>

#include <functional>

class wxMenu;

class StatusIcon : public wxTaskBarIcon {
public:
    static constexpr const char* kShowLabel = "Show Brenvik Control Panel";
    static constexpr const char* kQuitLabel = "Quit";

    StatusIcon(std::function<void()> show, std::function<void()> quit);

    // The icon's menu, whose items run `show` and `quit`; the caller owns it.
    wxMenu* MakeMenu();

protected:
    wxMenu* CreatePopupMenu() override { return MakeMenu(); }

private:
    std::function<void()> m_show;
    std::function<void()> m_quit;
};
