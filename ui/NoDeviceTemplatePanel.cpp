#include "ui/NoDeviceTemplatePanel.h"

#include "ui/PageStyle.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

NoDeviceTemplatePanel::NoDeviceTemplatePanel(wxWindow* parent, DIHandlerThread* thread)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel"),
      m_thread(thread) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    const int border = PageBorder();

    AddStretch(sizer, border);
    m_titleText = new wxStaticText(this, wxID_ANY, "Pedals not connected");
    m_titleText->SetFont(PageFont(16));
    sizer->Add(m_titleText, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, border);
    m_messageText = new wxStaticText(
        this, wxID_ANY, "We couldn't detect any device, please check device connection");
    m_messageText->SetFont(PageFont(12));
    sizer->Add(m_messageText, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, border);
    AddStretch(sizer, border);
}
