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

// File > Quit as a user chooses it: every window goes within 2 s, the frame is forgotten, and the
// device thread reads the set no more.
inline void QuitAndCheckPollingStops(MainFrame*& frame, const DirectInputScript& script) {
    static_cast<MainMenuBar*>(frame->GetMenuBar())->GetMenu(0)->SendEvent(wxID_EXIT);
    EXPECT_TRUE(PumpUntil([] { return wxTopLevelWindows.empty(); }, 2000));
    frame = nullptr;
    const int reads = script.Count(DiCall::GetDeviceState);
    PumpFor(100);
    EXPECT_EQ(script.Count(DiCall::GetDeviceState), reads) << "the thread has stopped polling";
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
