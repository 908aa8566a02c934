// Common look of the pages: the text face and the sizer border.
#pragma once

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/window.h>

// 5 device-independent pixels at the screen's DPI.
inline int PageBorder() {
    return wxWindow::FromDIP(5, nullptr);
}

// The pedal set page and the calibration wizard's pages are white whatever the desktop's theme;
// what stands on them is drawn dark, or a dark theme's light text would vanish on the white.
inline const wxColour kWhitePageBackground(255, 255, 255, 255);
inline const wxColour kTextOnWhitePage(33, 33, 33);

// The pages' texts follow the system's font: a text the page puts forward (the set's name, what
// to do next) is that font a little larger, a title larger still, never smaller than the font
// the user chose.
constexpr double kProminentText = 1.2;
constexpr double kTitleText = 1.6;
inline wxFont PageFont(double scale) {
    return wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Scaled(static_cast<float>(scale));
}

// An empty item that takes the free space, so that what stands around it is pushed apart or
// centred.
inline void AddStretch(wxSizer* sizer, int border) {
    sizer->Add(0, 0, 1, wxALL, border);
}

// The sliders that show a pedal's live position: the value above, the range below.
constexpr long kPositionSliderStyle =
    wxSL_HORIZONTAL | wxSL_TOP | wxSL_BOTTOM | wxSL_MIN_MAX_LABELS | wxSL_VALUE_LABEL;
// What a position slider shows until the first position arrives from the device.
constexpr int kSliderBeforeFirstPoll = 25957;
