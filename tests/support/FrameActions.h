// What GUI tests do to a main frame as a user would: choose a set in the Devices menu, and end
// the window.
#pragma once

#include "support/GuiTest.h"
#include "ui/MainFrame.h"
#include "ui/MainMenuBar.h"

#include <wx/menu.h>
#include <wx/toplevel.h>

// Chooses the Devices menu's item `id` as a click does: the radio item is checked, then its
// command event is sent.
inline void ChooseDeviceItem(MainFrame& frame, int id) {
    auto* bar = static_cast<MainMenuBar*>(frame.GetMenuBar());
    bar->Check(id, true);
    bar->GetDevicesMenu()->SendEvent(id, 1);
}

// Destroys the frame, if there is one, waits until the toolkit has let go of every top-level
// window, and forgets it.
template <class Frame> void DestroyFrame(Frame*& frame) {
    if (frame == nullptr)
        return;
    frame->Destroy();
    PumpUntil([] { return wxTopLevelWindows.empty(); });
    frame = nullptr;
}
