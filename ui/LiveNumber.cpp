/*
 * SetText stores a string and asks for a repaint; OnPaint later draws whatever is stored by then,
 * flush right.
 */
#include "ui/LiveNumber.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

LiveNumber::LiveNumber(wxWindow* parent, const wxString& widest, const wxString& text)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE), m_text(text) {
    // Drawn on the parent's background, in the theme's text colour.
    SetBackgroundStyle(wxBG_STYLE_SYSTEM);
    SetLabel(text);
    const wxSize extent = GetTextExtent(widest);
    SetMinSize(wxSize(extent.x + 2, extent.y));
    Bind(wxEVT_PAINT, &LiveNumber::OnPaint, this);
}

void LiveNumber::SetText(const wxString& text) {
    if (text == m_text)
        return;
    m_text = text;
    SetLabel(text);
    Refresh(false);
}

void LiveNumber::OnPaint(wxPaintEvent& /*event*/) {
    wxPaintDC dc(this);
    dc.SetFont(GetFont());
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    const wxSize size = GetClientSize();
    const wxSize extent = dc.GetTextExtent(m_text);
    // In a client area 40 wide, a text 30 wide starts at x 10; one wider than the area gets a
    // negative x and loses its left end.
    dc.DrawText(m_text, size.x - extent.x, (size.y - extent.y) / 2);
}
