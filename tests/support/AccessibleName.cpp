/*
 * Looks up the control's accessible name through the platform layer and converts it to UTF-8.
 */
#include "support/AccessibleName.h"

#include "ui/platform/WindowPlatform.h"

std::string AccessibleNameOf(wxWindow* window) {
    return platform::GetAccessibleName(window).utf8_string();
}
