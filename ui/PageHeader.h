// The header of a pedal set's page: the details button, the set's name, what it says while the
// set is unplugged and, at its right where keeping applies, whether the set's calibration is
// kept on this computer; under them, on a line of its own, the word on what the set holds.
#pragma once

#include <wx/panel.h>

class DIHandlerThread;
class wxBitmapButton;
class wxStaticText;

class PageHeader : public wxPanel {
public:
    // The details button shows the details of the record `deviceId`, over `page`.
    PageHeader(wxWindow* page, DIHandlerThread& thread, int deviceId, const wxString& deviceName);

    // What the header says while the set is out.
    static wxString UnpluggedText();
    // Shows, or hides, that the set is out.
    void ShowUnplugged(bool unplugged);

    wxBitmapButton* InfoButton() const { return m_infoButton; }
    wxStaticText* DeviceNameText() const { return m_deviceNameText; }
    wxStaticText* UnpluggedLabel() const { return m_unpluggedText; }
    wxStaticText* KeptStatusText() const { return m_keptStatusText; }
    wxStaticText* WriteStatusText() const { return m_writeStatusText; }

private:
    wxBitmapButton* m_infoButton = nullptr;
    wxStaticText* m_deviceNameText = nullptr;
    wxStaticText* m_unpluggedText = nullptr;   // after the name, while the set is unplugged
    wxStaticText* m_keptStatusText = nullptr;  // at the right, where keeping applies
    wxStaticText* m_writeStatusText = nullptr; // under the name row
};
