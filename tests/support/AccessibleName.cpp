#include "support/AccessibleName.h"

#include <wx/slider.h>
#include <wx/window.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

std::string AccessibleNameOf(wxWindow* window) {
#ifdef __WXGTK__
    // A slider with its range labels is a box; the scale inside takes the focus and carries the
    // value, so that is what is named.
    auto* slider = dynamic_cast<wxSlider*>(window);
    GtkWidget* widget = slider != nullptr ? slider->m_scale : window->GetHandle();
    const char* name = atk_object_get_name(gtk_widget_get_accessible(widget));
    return name != nullptr ? name : "";
#else
    (void)window;
    return {};
#endif
}
