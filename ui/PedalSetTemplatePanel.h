// The page of one pedal set.
#pragma once

#include <wx/panel.h>

class DIHandlerThread;
class wxSlider;
class wxStaticText;
class wxThreadEvent;

class PedalSetTemplatePanel : public wxPanel {
public:
    PedalSetTemplatePanel(wxWindow* parent, DIHandlerThread* thread, int deviceId);
    ~PedalSetTemplatePanel() override;

    PedalSetTemplatePanel(const PedalSetTemplatePanel&) = delete;
    PedalSetTemplatePanel& operator=(const PedalSetTemplatePanel&) = delete;

private:
    void OnDevicePolled(wxThreadEvent& event);

public: // read by tests
    wxStaticText* m_deviceNameText = nullptr;
    wxSlider* m_throttleAxisSlider = nullptr;
    wxSlider* m_brakeAxisSlider = nullptr;
    wxSlider* m_clutchAxisSlider = nullptr;

private:
    DIHandlerThread* m_thread;
    int m_deviceId;
};
