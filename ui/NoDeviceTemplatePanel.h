// The page shown for the "None" entry. With no pedal set connected it tells what to do, and on
// Linux when a pedal set is attached that this user may not read, says so; while a set is
// attached and "None" was chosen, it says where to pick one.
#pragma once

#include <wx/panel.h>

#include <functional>

class DIHandlerThread;
class wxStaticText;

class NoDeviceTemplatePanel : public wxPanel {
public:
    // `unreadableSetAttached` answers whether a pedal set is attached that this user cannot read;
    // empty asks the system. `setAttached` answers whether a set the program shows is attached;
    // empty: none is.
    NoDeviceTemplatePanel(wxWindow* parent, DIHandlerThread* thread,
                          std::function<bool()> unreadableSetAttached = {},
                          std::function<bool()> setAttached = {});
    ~NoDeviceTemplatePanel() override = default;

    static wxString PlugInText();
    static wxString NoAccessText();
    static wxString NoneChosenText();

    // Asks again whether a set is attached and whether an attached set cannot be read, and shows
    // what is true now.
    void UpdateAdvice();

    wxStaticText* m_titleText = nullptr;
    wxStaticText* m_messageText = nullptr;
    wxStaticText* m_plugInText = nullptr;   // what to do
    wxStaticText* m_noAccessText = nullptr; // shown while an attached set cannot be read
    wxStaticText* m_noneChosenText =
        nullptr; // shown in place of the others while a set is attached

private:
    std::function<bool()> m_unreadableSetAttached;
    std::function<bool()> m_setAttached;
    DIHandlerThread* m_thread = nullptr; // kept for symmetry with the pedal set page; unused
};
