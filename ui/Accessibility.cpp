#include "ui/Accessibility.h"

#include "ui/platform/WindowPlatform.h"

namespace accessibility {

wxString PedalControlName(const wxString& pedal, const wxString& label) {
    return pedal + " " + label;
}

wxString DecreaseName(const wxString& valueName) {
    return "Decrease " + valueName;
}

wxString IncreaseName(const wxString& valueName) {
    return "Increase " + valueName;
}

void SetName(wxWindow* window, const wxString& name) {
    platform::SetAccessibleName(window, name);
}

wxString NotWrittenDescription() {
    return "not written";
}

void SetDescription(wxWindow* window, const wxString& description) {
    platform::SetAccessibleDescription(window, description);
}

} // namespace accessibility
