#include "ui/PedalSetTemplatePanel.h"

#include "device/DIHandlerThread.h"
#include "ui/PageStyle.h"

#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>

PedalSetTemplatePanel::PedalSetTemplatePanel(wxWindow* parent, DIHandlerThread* thread,
                                             int deviceId)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel"),
      m_thread(thread), m_deviceId(deviceId) {
    m_thread->AddEventHandler(this, m_deviceId);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    m_deviceNameText = new wxStaticText(this, wxID_ANY, wxEmptyString);
    m_deviceNameText->SetFont(PageFont(12));
    sizer->Add(m_deviceNameText, 0, wxALL, PageBorder());
    for (wxSlider** slider : {&m_throttleAxisSlider, &m_brakeAxisSlider, &m_clutchAxisSlider}) {
        *slider = new wxSlider(this, wxID_ANY, 25957, 0, 65535);
        sizer->Add(*slider, 0, wxEXPAND | wxALL, PageBorder());
    }
    Bind(EVT_DI_DEVICE_POLLED, &PedalSetTemplatePanel::OnDevicePolled, this);
    m_deviceNameText->SetLabel(
        wxString(m_thread->GetDeviceName(m_deviceId).c_str(), *wxConvCurrent));
}

PedalSetTemplatePanel::~PedalSetTemplatePanel() {
    m_thread->RemoveEventHandler(this);
}

void PedalSetTemplatePanel::OnDevicePolled(wxThreadEvent& event) {
    const auto payload = event.GetPayload<DIHandlerThread::DIDevicePolledPayload>();
    m_throttleAxisSlider->SetValue(payload.lRz);
    m_brakeAxisSlider->SetValue(payload.lRy);
    m_clutchAxisSlider->SetValue(payload.lRx);
    event.Skip();
}
