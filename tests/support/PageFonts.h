// Whether a page's text is in the system's font at the size the page gives it.
#pragma once

#include "ui/PageStyle.h"

#include <gtest/gtest.h>

#include <wx/font.h>
#include <wx/settings.h>

#include <cmath>

// `font` is the system's GUI font, `scale` times its size (a scale of PageStyle.h).
inline ::testing::AssertionResult IsSystemFontScaled(const wxFont& font, double scale) {
    const wxFont system = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    const double expected = system.GetFractionalPointSize() * scale;
    if (font.GetFaceName() == system.GetFaceName() &&
        std::abs(font.GetFractionalPointSize() - expected) < 0.5)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << font.GetFaceName() << " " << font.GetFractionalPointSize() << " pt, not "
           << system.GetFaceName() << " " << expected << " pt";
}
