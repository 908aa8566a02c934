/*
 * Stacks all the messages of the "None" page in one sizer and shows those that fit the present
 * state. Two callbacks supply that state, and UpdateAdvice turns their answers into shown and
 * hidden texts. It runs at the end of construction and at each show event; for a change while the
 * page is already in view, the owner has to call it.
 */
#include "ui/NoDeviceTemplatePanel.h"

#include "ui/PageStyle.h"
#include "ui/platform/EventNodes.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include <utility>

NoDeviceTemplatePanel::NoDeviceTemplatePanel(wxWindow* parent, DIHandlerThread* thread,
                                             std::function<bool()> unreadableSetAttached,
                                             std::function<bool()> setAttached)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel"),
      m_unreadableSetAttached(std::move(unreadableSetAttached)),
      m_setAttached(std::move(setAttached)), m_thread(thread) {
    // Both callbacks get a default here, so UpdateAdvice can call them without a check.
    if (!m_unreadableSetAttached)
        m_unreadableSetAttached = [] { return platform::UnreadablePedalSetAttached(); };
    if (!m_setAttached)
        m_setAttached = [] { return false; };
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    const int border = PageBorder();

    AddStretch(sizer, border);
    m_titleText = new wxStaticText(this, wxID_ANY, "Pedals not connected");
    m_titleText->SetFont(PageFont(kTitleText));
    sizer->Add(m_titleText, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, border);
    m_messageText = new wxStaticText(
        this, wxID_ANY, "We couldn't detect any device, please check device connection");
    m_messageText->SetFont(PageFont(kProminentText));
    sizer->Add(m_messageText, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, border);
    m_plugInText = new wxStaticText(this, wxID_ANY, PlugInText());
    m_plugInText->SetFont(PageFont(kProminentText));
    sizer->Add(m_plugInText, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, border);
    m_noAccessText = new wxStaticText(this, wxID_ANY, NoAccessText(), wxDefaultPosition,
                                      wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
    m_noAccessText->SetFont(PageFont(kProminentText));
    // Wrapped at a width scaled to the display, since this text is too long for one line of the
    // page.
    m_noAccessText->Wrap(FromDIP(560));
    sizer->Add(m_noAccessText, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, border);
    m_noneChosenText = new wxStaticText(this, wxID_ANY, NoneChosenText());
    m_noneChosenText->SetFont(PageFont(kTitleText));
    m_noneChosenText->Hide();
    sizer->Add(m_noneChosenText, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, border);
    AddStretch(sizer, border);
    // Needs every text above to exist already. It also calls both callbacks, so they must be ready
    // to answer while the page is still being built.
    UpdateAdvice();

    // Permissions change behind the program's back (a rule installed, a group joined): asked
    // again whenever the page comes into view.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        // Lets the toolkit's own handling of the event go on.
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

wxString NoDeviceTemplatePanel::NoneChosenText() {
    // The bytes are a dash in UTF-8. The space after them also ends the last hex escape, which
    // would otherwise take in any hex digit that followed.
    return wxString::FromUTF8("No pedal set chosen \xE2\x80\x93 pick one in Devices");
}

// A set that is attached is one the user could pick: the page then says only that, since "not
// connected" would be untrue.
void NoDeviceTemplatePanel::UpdateAdvice() {
    const bool setAttached = m_setAttached();
    const bool noAccess = m_unreadableSetAttached();
    bool changed = false;
    // With no set attached but an unreadable one found, the title, the message, the plug-in text
    // and the no-access text show, and the none-chosen text is hidden.
    for (const auto& [text, show] : {std::pair{m_titleText, !setAttached},
                                     {m_messageText, !setAttached},
                                     {m_plugInText, !setAttached},
                                     {m_noAccessText, noAccess},
                                     {m_noneChosenText, setAttached}}) {
        // IsShown gives the text's own flag, not whether it is visible on screen, so the
        // comparison also holds while the whole page is hidden.
        if (text->IsShown() != show) {
            text->Show(show);
            changed = true;
        }
    }
    // A sizer gives hidden texts no room, so the rest must be placed again after a switch. When
    // nothing changed, the layout is left alone.
    if (changed)
        Layout();
}
