#include "ui/PageHeader.h"

#include "ui/Accessibility.h"
#include "ui/OneQuestion.h"
#include "ui/PageStyle.h"
#include "ui/PedalSetDetails.h"

#include <wx/bmpbuttn.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/xrc/xmlres.h>

PageHeader::PageHeader(wxWindow* page, DIHandlerThread& thread, int deviceId,
                       const wxString& deviceName)
    : wxPanel(page, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL) {
    const int border = PageBorder();
    // The name row, then the word on what the set holds on a line of its own.
    auto* rows = new wxBoxSizer(wxVERTICAL);
    SetSizer(rows);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    rows->Add(sizer, 0, wxEXPAND, 0);

    m_infoButton = new wxBitmapButton(this, wxID_ANY, wxXmlResource::Get()->LoadBitmap("info_btn"),
                                      wxDefaultPosition, wxDefaultSize, wxBU_AUTODRAW);
    sizer->Add(m_infoButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    accessibility::SetName(m_infoButton, "Pedal set details");
    m_infoButton->SetToolTip("Show this pedal set's name, ids and where the system has it.");
    m_deviceNameText =
        new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0);
    m_deviceNameText->SetFont(PageFont(kProminentText));
    m_deviceNameText->SetForegroundColour(kTextOnWhitePage);
    sizer->Add(m_deviceNameText, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM | wxRIGHT, border);
    m_unpluggedText = new wxStaticText(this, wxID_ANY, UnpluggedText());
    m_unpluggedText->SetFont(PageFont(kProminentText).Bold());
    m_unpluggedText->SetForegroundColour(kTextOnWhitePage);
    m_unpluggedText->Hide();
    // Its room is kept while it is hidden: the window is sized for the layout once, and the
    // text must fit whenever a set goes.
    sizer->Add(m_unpluggedText, 0,
               wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM | wxRIGHT |
                   wxRESERVE_SPACE_EVEN_IF_HIDDEN,
               border);
    AddStretch(sizer, 0);
    // Whether the set's calibration is kept on this computer; the page shows it only where it
    // can be.
    m_keptStatusText = new wxStaticText(this, wxID_ANY, wxEmptyString);
    m_keptStatusText->SetForegroundColour(kTextOnWhitePage);
    sizer->Add(m_keptStatusText, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    m_deviceNameText->SetLabel(deviceName);
    m_writeStatusText = new wxStaticText(this, wxID_ANY, wxEmptyString);
    m_writeStatusText->SetForegroundColour(kTextOnWhitePage);
    rows->Add(m_writeStatusText, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, border);

    // Opened once the click's handler has returned, so that an assistive tool that pressed the
    // button can reach the dialog.
    Bind(
        wxEVT_BUTTON,
        [page, &thread, deviceId](wxCommandEvent&) {
            question::AskAfter(*page, [page, &thread, deviceId] {
                ShowPedalSetDetails(page, GatherPedalSetDetails(thread, deviceId));
            });
        },
        m_infoButton->GetId());
}

wxString PageHeader::UnpluggedText() {
    return wxString::FromUTF8("Unplugged \xE2\x80\x93 plug the pedal set in again");
}

void PageHeader::ShowUnplugged(bool unplugged) {
    m_unpluggedText->Show(unplugged);
    Layout();
}
