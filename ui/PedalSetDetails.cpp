/*
 * Collects a pedal set's details from the device thread, turns them into text and shows that text
 * in a modal dialog. Gathering, wording and showing are separate, so the details can be used
 * without opening a window. An empty node means that access is neither checked nor mentioned.
 */
#include "ui/PedalSetDetails.h"
#include "ui/OneQuestion.h"

#include "device/DIHandlerThread.h"
#include "device/dinput/PedalSet.h"
#include "ui/platform/EventNodes.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace {

// Pads to four digits: 10 becomes 0x000A.
wxString hexId(std::uint16_t id) {
    return wxString::Format("0x%04X", static_cast<unsigned>(id));
}

} // namespace

PedalSetDetails GatherPedalSetDetails(DIHandlerThread& thread, int deviceId,
                                      const NodeAccessCheck& mayAccess) {
    // If no record has this id, the name stays empty and the ids stay 0.
    PedalSetDetails details;
    for (const DIHandlerThread::device& record : thread.GetDevices()) {
        if (record.id == deviceId) {
            details.name = record.name;
            details.vidPid = record.vidPid;
        }
    }
    // On Windows the system owns the device; the question only arises for an event node.
    details.node = platform::EventNodeOf(thread, deviceId);
    if (!details.node.empty()) {
        // Copied because the parameter is const and an empty std::function throws when called.
        NodeAccessCheck check = mayAccess;
        if (!check)
            check = platform::MayAccessNode;
        details.readable = check(details.node, false);
        details.writable = check(details.node, true);
    }
    return details;
}

wxString PedalSetDetailsText(const PedalSetDetails& details) {
    wxString text;
    text << "Name: " << wxString::FromUTF8(details.name) << "\n";
    text << "Vendor ID: " << hexId(pedal_set::VendorOf(details.vidPid)) << "\n";
    text << "Product ID: " << hexId(pedal_set::ProductOf(details.vidPid));
    if (!details.node.empty()) {
        // The line break comes first, so the text ends without one whether or not there is a node.
        text << "\nDevice node: " << wxString::FromUTF8(details.node) << "\n";
        text << "Read access: " << (details.readable ? "yes" : "no") << "\n";
        text << "Write access: " << (details.writable ? "yes" : "no");
    }
    return text;
}

PedalSetDetailsDialog::PedalSetDetailsDialog(wxWindow* parent, const PedalSetDetails& details)
    : wxDialog(parent, wxID_ANY, "Brenvik Control Panel"), m_message(PedalSetDetailsText(details)) {
    const int border = FromDIP(12);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    body->Add(
        new wxStaticBitmap(this, wxID_ANY,
                           wxArtProvider::GetBitmapBundle(wxART_INFORMATION, wxART_MESSAGE_BOX)),
        0, wxALL, border);
    body->Add(new wxStaticText(this, wxID_ANY, m_message), 1, wxALL | wxALIGN_CENTER_VERTICAL,
              border);
    sizer->Add(body, 1, wxEXPAND);
    sizer->Add(CreateStdDialogButtonSizer(wxOK), 0, wxEXPAND | wxALL, border);
    SetSizer(sizer);
    // Set before Fit(), which sizes the dialog from the sizer's minimum; -1 leaves the height to
    // the contents.
    sizer->SetMinSize(CaptionWidth(*this, GetTitle()), -1);
    Fit();
    CentreOnParent();
}

int PedalSetDetailsDialog::CaptionWidth(const wxWindow& window, const wxString& caption) {
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Bold();
    // A 10 point system font is measured at 12 points.
    font.SetFractionalPointSize(font.GetFractionalPointSize() * 1.2);
    // wxClientDC takes a non-const window; it is used here only to measure.
    wxClientDC dc(const_cast<wxWindow*>(&window));
    // The allowance is 128 DIP, which is 192 pixels at 150% scaling.
    dc.SetFont(font);
    // The window icon and the close, maximise and minimise buttons, each about 32 pixels.
    return dc.GetTextExtent(caption).x + window.FromDIP(4 * 32);
}

void ShowPedalSetDetails(wxWindow* parent, const PedalSetDetails& details) {
    PedalSetDetailsDialog dialog(parent, details);
    question::Show(dialog);
}
