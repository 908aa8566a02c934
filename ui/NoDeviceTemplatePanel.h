// The page shown for the "None" entry: no pedal set is connected.
#pragma once

#include <wx/panel.h>

class DIHandlerThread;
class wxStaticText;

class NoDeviceTemplatePanel : public wxPanel {
public:
    NoDeviceTemplatePanel(wxWindow* parent, DIHandlerThread* thread);
    ~NoDeviceTemplatePanel() override = default;

private:
    wxStaticText* m_titleText = nullptr;
    wxStaticText* m_messageText = nullptr;
    DIHandlerThread* m_thread = nullptr; // kept for symmetry with the pedal set page; unused
};
