// A line of text that changes with every poll (the live position in words), drawn by itself: a
// new text redraws only its own area and lays nothing out again, where a static text would have
// the toolkit measure and draw the whole page anew. Its size is fixed by the widest text it is
// told to expect.
#pragma once

#include <wx/window.h>

class wxPaintEvent;

class LiveText : public wxWindow {
public:
    // `widest` is the longest text it will show: it is as large as that needs.
    LiveText(wxWindow* parent, const wxString& widest);

    // Redraws only when the text changes.
    void SetText(const wxString& text);
    const wxString& Text() const { return m_text; }

    // Only read: it takes no focus.
    bool AcceptsFocus() const override { return false; }

private:
    void OnPaint(wxPaintEvent& event);

    wxString m_text;
};
