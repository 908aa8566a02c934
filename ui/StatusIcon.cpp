#include "ui/StatusIcon.h"

#include "resources/AppIcon.h"
#include "ui/Version.h"

#include <wx/menu.h>

#include <utility>

namespace {
// The status area's icons are small; the window system scales the largest that fits.
constexpr int kIconSize = 32;
} // namespace

StatusIcon::StatusIcon(std::function<void()> show, std::function<void()> quit)
    : m_show(std::move(show)), m_quit(std::move(quit)) {
    SetIcon(AppIcon(kIconSize), brenvik::kProgramName);
    Bind(wxEVT_TASKBAR_LEFT_DOWN, [this](wxTaskBarIconEvent&) { m_show(); });
}

// The items' handlers are the menu's own: the toolkit sends a popup menu's choices to the menu
// first, wherever it shows it.
wxMenu* StatusIcon::MakeMenu() {
    auto* menu = new wxMenu;
    const int showId = menu->Append(wxID_ANY, kShowLabel)->GetId();
    menu->AppendSeparator();
    const int quitId = menu->Append(wxID_ANY, kQuitLabel)->GetId();
    menu->Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { m_show(); }, showId);
    menu->Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { m_quit(); }, quitId);
    return menu;
}
