// A line of text that changes with every poll (the live position in words, a count), drawn by
// itself: a new text redraws only its own area and lays nothing out again, where a static text
// would have the toolkit measure and draw the whole page anew. Its size is fixed by the widest
// text it is told to expect; the text stands at its left, in its middle or at its right, so that
// numbers in a column line up.
//
// A text is laid out once per drawing: its width, which its place needs, is the sum of its
// characters' widths, each measured once (digits have one width in every user-interface font,
// and a pair of other letters drawn closer than apart moves the text by a pixel at most). It is
// drawn at most ten times a second: a text that changes sooner after the last drawing is drawn
// when that tenth of a second is up, with whatever text it holds then (nobody reads a number
// that changes faster, and each drawing is a text layout on the GUI thread).
#pragma once

#include <wx/defs.h>
#include <wx/font.h>
#include <wx/timer.h>
#include <wx/window.h>

#include <chrono>
#include <map>

class wxDC;
class wxPaintEvent;

class LiveText : public wxWindow {
public:
    // `widest` is the longest text it will show: it is as large as that needs. `alignment` is
    // wxALIGN_LEFT, wxALIGN_CENTRE_HORIZONTAL or wxALIGN_RIGHT.
    LiveText(wxWindow* parent, const wxString& widest, const wxString& text = wxString(),
             wxAlignment alignment = wxALIGN_CENTRE_HORIZONTAL);

    // Redraws only when the text changes, at most once per kRedrawPeriod. The text is also its
    // label (what GetLabel and assistive tools read), from the call on.
    void SetText(const wxString& text);
    const wxString& Text() const { return m_text; }
    wxAlignment Alignment() const { return m_alignment; }

    // Draws the text as its paint does, into `dc` over an area `size` large.
    void Draw(wxDC& dc, const wxSize& size);

    // Only read: it takes no focus.
    bool AcceptsFocus() const override { return false; }

    static constexpr std::chrono::milliseconds kRedrawPeriod{100};

private:
    void OnPaint(wxPaintEvent& event);
    void redraw();
    // The text's width and height in `dc`, from its characters' widths.
    wxSize extentIn(wxDC& dc);

    wxString m_text;
    const wxAlignment m_alignment;
    wxTimer m_redrawLater;                           // a change that came too soon
    std::chrono::steady_clock::time_point m_drawnAt; // when a drawing was last asked for
    wxFont m_measuredFont;                           // the font of the widths below
    std::map<wxUniChar, wxSize> m_letters; // each character's width, and the line's height
};
