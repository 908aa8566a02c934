#include "ui/LiveText.h"

#include <wx/dcclient.h>
#include <wx/graphics.h>
#include <wx/settings.h>

#include <algorithm>

LiveText::LiveText(wxWindow* parent, const wxString& widest, const wxString& text,
                   wxAlignment alignment)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE), m_text(text),
      m_alignment(alignment) {
    // Drawn on the parent's background, in the theme's text colour.
    SetBackgroundStyle(wxBG_STYLE_SYSTEM);
    SetLabel(text);
    // With room for digits a little wider than those of `widest`.
    const wxSize extent = GetTextExtent(widest);
    SetMinSize(wxSize(extent.x + extent.y, extent.y));
    Bind(wxEVT_PAINT, &LiveText::OnPaint, this);
    m_redrawLater.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { redraw(); });
}

void LiveText::SetText(const wxString& text) {
    if (text == m_text)
        return;
    m_text = text;
    SetLabel(text);
    if (m_redrawLater.IsRunning())
        return; // drawn when it fires, with the text it holds then
    const auto since = std::chrono::steady_clock::now() - m_drawnAt;
    if (since >= kRedrawPeriod) {
        redraw();
        return;
    }
    const auto rest = std::chrono::ceil<std::chrono::milliseconds>(kRedrawPeriod - since);
    m_redrawLater.StartOnce(static_cast<int>(std::max<long long>(1, rest.count())));
}

void LiveText::redraw() {
    m_drawnAt = std::chrono::steady_clock::now();
    Refresh(false);
}

void LiveText::OnPaint(wxPaintEvent& /*event*/) {
    wxPaintDC dc(this);
    Draw(dc, GetClientSize());
}

void LiveText::Draw(wxDC& dc, const wxSize& size) {
    const wxFont font = GetFont();
    const wxColour colour = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    dc.SetFont(font);
    const wxSize extent = extentIn(dc);
    int x = (size.x - extent.x) / 2;
    if (m_alignment == wxALIGN_LEFT)
        x = 0;
    else if (m_alignment == wxALIGN_RIGHT)
        x = size.x - extent.x;
    const int y = (size.y - extent.y) / 2;
    // Straight to the drawing context where the device context has one: the device context
    // would lay the text out once more to note the area it covered.
    if (wxGraphicsContext* context = dc.GetGraphicsContext()) {
        context->SetFont(font, colour);
        context->DrawText(m_text, x, y);
        return;
    }
    dc.SetTextForeground(colour);
    dc.DrawText(m_text, x, y);
}

wxSize LiveText::extentIn(wxDC& dc) {
    if (!m_measuredFont.IsOk() || m_measuredFont != dc.GetFont()) {
        m_letters.clear();
        m_measuredFont = dc.GetFont();
    }
    wxSize extent(0, 0);
    for (const wxUniChar letter : m_text) {
        auto found = m_letters.find(letter);
        if (found == m_letters.end())
            found = m_letters.emplace(letter, dc.GetTextExtent(wxString(letter))).first;
        extent.x += found->second.x;
        extent.y = std::max(extent.y, found->second.y);
    }
    return extent;
}
