#include "ui/Accessibility.h"

#include <wx/slider.h>
#include <wx/window.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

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

#ifdef __WXGTK__

namespace {

// The widget that takes the focus, which is the one a screen reader announces.
GtkWidget* focusWidget(wxWindow* window) {
    // A slider with min/max labels is a box holding the labels and the scale; the scale carries
    // the value.
    if (auto* slider = dynamic_cast<wxSlider*>(window))
        return slider->m_scale;
    return window->GetHandle();
}

} // namespace

void SetName(wxWindow* window, const wxString& name) {
    if (GtkWidget* widget = focusWidget(window))
        atk_object_set_name(gtk_widget_get_accessible(widget), name.utf8_str());
}

#else

void SetName(wxWindow*, const wxString&) {}

#endif

} // namespace accessibility
