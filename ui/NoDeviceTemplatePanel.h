// The page shown for the "None" entry: no pedal set is connected. It tells what to do, and on
// Linux when a pedal set is attached that this user may not read, says so.
#pragma once

#include <wx/panel.h>

#include <functional>

class DIHandlerThread;
class wxStaticText;

class NoDeviceTemplatePanel : public wxPanel {
public:
    // `unreadableSetAttached` answers whether a pedal set is attached that this user cannot read;
    // empty asks the system.
    NoDeviceTemplatePanel(wxWindow* parent, DIHandlerThread* thread,
                          std::function<bool()> unreadableSetAttached = {});
    ~NoDeviceTemplatePanel() override = default;

    static wxString PlugInText();
    static wxString NoAccessText();

    // Asks again whether an attached set cannot be read, and shows or hides that advice.
    void UpdateAdvice();

    wxStaticText* m_titleText = nullptr;
    wxStaticText* m_messageText = nullptr;
    wxStaticText* m_plugInText = nullptr;   // what to do
    wxStaticText* m_noAccessText = nullptr; // shown while an attached set cannot be read

private:
    std::function<bool()> m_unreadableSetAttached;
    DIHandlerThread* m_thread = nullptr; // kept for symmetry with the pedal set page; unused
};
