#include "ui/NoDeviceTemplatePanel.h"

#include "ui/PageStyle.h"
#include "ui/platform/EventNodes.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include <utility>

NoDeviceTemplatePanel::NoDeviceTemplatePanel(wxWindow* parent, DIHandlerThread* thread,
                                             std::function<bool()> unreadableSetAttached)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel"),
      m_unreadableSetAttached(std::move(unreadableSetAttached)), m_thread(thread) {
    if (!m_unreadableSetAttached)
        m_unreadableSetAttached = [] { return platform::UnreadablePedalSetAttached(); };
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
    m_plugInText = new wxStaticText(this, wxID_ANY, PlugInText());
    m_plugInText->SetFont(PageFont(12));
    sizer->Add(m_plugInText, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, border);
    m_noAccessText = new wxStaticText(this, wxID_ANY, NoAccessText(), wxDefaultPosition,
                                      wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
    m_noAccessText->SetFont(PageFont(12));
    m_noAccessText->Wrap(FromDIP(560));
    sizer->Add(m_noAccessText, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, border);
    AddStretch(sizer, border);
    UpdateAdvice();

    // Permissions change behind the program's back (a rule installed, a group joined): asked
    // again whenever the page comes into view.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        if (event.IsShown())
            UpdateAdvice();
    });
}

wxString NoDeviceTemplatePanel::PlugInText() {
    return "Plug the pedal set in. It appears here by itself.";
}

wxString NoDeviceTemplatePanel::NoAccessText() {
    return "A pedal set is attached but this user cannot read it. Install the package's device "
           "rule or add yourself to the input group.";
}

void NoDeviceTemplatePanel::UpdateAdvice() {
    const bool show = m_unreadableSetAttached();
    if (show == m_noAccessText->IsShown())
        return;
    m_noAccessText->Show(show);
    Layout();
}
