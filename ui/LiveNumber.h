// A number that changes with every poll, drawn by itself and right-aligned, so that numbers in
// a column line up: a new number redraws only its own area and lays nothing out again, where a
// static text would have GTK measure and lay out the whole window anew at every change. Its size
// is fixed by the widest text it is told to expect.
#pragma once

#include <wx/window.h>

class wxPaintEvent;

class LiveNumber : public wxWindow {
public:
    // `widest` is the longest text it will show: it is as wide as that needs.
    LiveNumber(wxWindow* parent, const wxString& widest, const wxString& text);

    // Redraws only when the text changes; the text is also its label (what GetLabel and
    // assistive tools read).
    void SetText(const wxString& text);

    bool AcceptsFocus() const override { return false; }

private:
    void OnPaint(wxPaintEvent& event);

    wxString m_text;
};
