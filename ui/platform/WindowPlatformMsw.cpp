// The native controls fit their fixed sizes and measure their texts with their fonts at once;
// the label in front of a control names it for the accessibility layer; a slider's new value
// redraws only the slider.
#include "ui/platform/WindowPlatform.h"

#include <wx/toplevel.h>

namespace platform {

void FitStepper(std::initializer_list<wxWindow*>) {}

void SetAccessibleName(wxWindow*, const wxString&) {}

wxString GetAccessibleName(wxWindow*) {
    return {};
}

void SetAccessibleDescription(wxWindow*, const wxString&) {}

wxString GetAccessibleDescription(wxWindow*) {
    return {};
}

void RemeasureWhenStyled(wxStaticText*) {}

void LayOutOnItsOwn(wxSlider*) {}

void HoldClientSize(wxTopLevelWindow* window, const wxSize& size) {
    window->SetClientSize(size);
}

wxSize OuterSize(const wxTopLevelWindow* window) {
    return window->GetSize();
}

// Windows draws the focus of a button itself, plainly, once the keyboard is used.
void ShowFocusClearly(wxWindow*) {}

void ClearDefaultButton(wxTopLevelWindow* window) {
    if (window != nullptr)
        window->SetDefaultItem(nullptr);
}

} // namespace platform
