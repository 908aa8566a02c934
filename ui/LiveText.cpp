#include "ui/LiveText.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

LiveText::LiveText(wxWindow* parent, const wxString& widest)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE) {
    // Drawn on the parent's background, in the theme's text colour.
    SetBackgroundStyle(wxBG_STYLE_SYSTEM);
    // With room for digits a little wider than those of `widest`.
    const wxSize extent = GetTextExtent(widest);
    SetMinSize(wxSize(extent.x + extent.y, extent.y));
    Bind(wxEVT_PAINT, &LiveText::OnPaint, this);
}

void LiveText::SetText(const wxString& text) {
    if (text == m_text)
        return;
    m_text = text;
    SetLabel(text); // what assistive tools read
    Refresh(false);
}

// Centred in its area.
void LiveText::OnPaint(wxPaintEvent& /*event*/) {
    wxPaintDC dc(this);
    dc.SetFont(GetFont());
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    const wxSize size = GetClientSize();
    const wxSize extent = dc.GetTextExtent(m_text);
    dc.DrawText(m_text, (size.x - extent.x) / 2, (size.y - extent.y) / 2);
}
