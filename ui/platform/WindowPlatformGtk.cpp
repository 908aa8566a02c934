#include "ui/platform/WindowPlatform.h"

#include <wx/settings.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <gtk/gtk.h>

namespace platform {

namespace {

// The widget that takes the focus, which is the one a screen reader announces: a slider with
// its range labels is a box holding the labels and the scale, and the scale carries the value.
GtkWidget* FocusWidget(wxWindow* window) {
    if (auto* slider = dynamic_cast<wxSlider*>(window))
        return slider->m_scale;
    return window->GetHandle();
}

// What a screen reader reads of the window, or null for a window without a widget yet.
AtkObject* AccessibleOf(wxWindow* window) {
    GtkWidget* widget = FocusWidget(window);
    return widget != nullptr ? gtk_widget_get_accessible(widget) : nullptr;
}

wxString TextOf(const char* text) {
    return text != nullptr ? wxString::FromUTF8(text) : wxString();
}

void MeasureAgain(GtkWidget*, gpointer window) {
    auto* label = static_cast<wxWindow*>(window);
    label->InvalidateBestSize();
    label->GetParent()->Layout();
}

// GTK 3 marks resize modes deprecated but still honours them.
void ResizeOnItsOwnOnceAllocated(GtkWidget* box, GdkRectangle* allocation, gpointer) {
    int minimumWidth = 0;
    int minimumHeight = 0;
    gtk_widget_get_preferred_width(box, &minimumWidth, nullptr);
    gtk_widget_get_preferred_height(box, &minimumHeight, nullptr);
    if (allocation->width < minimumWidth || allocation->height < minimumHeight)
        return;
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_container_set_resize_mode(GTK_CONTAINER(box), GTK_RESIZE_QUEUE);
    G_GNUC_END_IGNORE_DEPRECATIONS
    g_signal_handlers_disconnect_by_func(
        box, reinterpret_cast<gpointer>(ResizeOnItsOwnOnceAllocated), nullptr);
}

} // namespace

void FitStepper(std::initializer_list<wxWindow*> windows) {
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(
        provider, "button { padding: 0; } entry { padding-left: 2px; padding-right: 2px; }", -1,
        nullptr);
    for (wxWindow* window : windows)
        gtk_style_context_add_provider(gtk_widget_get_style_context(window->GetHandle()),
                                       reinterpret_cast<GtkStyleProvider*>(provider),
                                       GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);
}

void SetAccessibleName(wxWindow* window, const wxString& name) {
    if (AtkObject* accessible = AccessibleOf(window))
        atk_object_set_name(accessible, name.utf8_str());
}

wxString GetAccessibleName(wxWindow* window) {
    AtkObject* accessible = AccessibleOf(window);
    return TextOf(accessible != nullptr ? atk_object_get_name(accessible) : nullptr);
}

void SetAccessibleDescription(wxWindow* window, const wxString& description) {
    if (AtkObject* accessible = AccessibleOf(window))
        atk_object_set_description(accessible, description.utf8_str());
}

wxString GetAccessibleDescription(wxWindow* window) {
    AtkObject* accessible = AccessibleOf(window);
    return TextOf(accessible != nullptr ? atk_object_get_description(accessible) : nullptr);
}

void RemeasureWhenStyled(wxStaticText* label) {
    GtkWidget* widget = label->GetHandle();
    const gulong handler =
        g_signal_connect(widget, "style-updated", G_CALLBACK(MeasureAgain), label);
    label->Bind(wxEVT_DESTROY, [widget, handler](wxWindowDestroyEvent& event) {
        g_signal_handler_disconnect(widget, handler);
        event.Skip();
    });
}

void LayOutOnItsOwn(wxSlider* slider) {
    // With its range labels the slider is a box holding the scale and the labels. As a resize
    // container of its own, the box takes in the scale's new measure at each value change and
    // goes to its parent only when it needs more room than it has, which a new value never
    // needs. It becomes one once it has been given its room: before that (a page built hidden)
    // it would lay the scale out in the 1-pixel size it starts with.
    GtkWidget* box = slider->GetHandle();
    if (box == slider->m_scale || !GTK_IS_CONTAINER(box))
        return;
    g_signal_connect_after(box, "size-allocate", G_CALLBACK(ResizeOnItsOwnOnceAllocated), nullptr);
}

void HoldClientSize(wxTopLevelWindow* window, const wxSize& size) {
    gtk_widget_set_size_request(window->m_wxwindow, size.x, size.y);
    window->SetClientSize(size);
}

wxSize OuterSize(const wxTopLevelWindow* window) {
    GdkWindow* gdkWindow = gtk_widget_get_window(window->m_widget);
    wxSize size = window->GetSize();
    if (gdkWindow != nullptr && gtk_widget_get_mapped(window->m_widget)) {
        GdkRectangle outer{};
        gdk_window_get_frame_extents(gdkWindow, &outer);
        size.IncTo(wxSize(outer.width, outer.height));
    }
    return size;
}

void ShowFocusClearly(wxWindow* button) {
    const bool dark = wxSystemSettings::GetAppearance().IsUsingDarkBackground();
    const wxString css = wxString::Format(
        "button:focus { outline-style: solid; outline-width: 2px; outline-offset: -4px; "
        "outline-color: %s; }",
        dark ? "#78aeed" : "#1c71d8");
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, css.utf8_str(), -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(button->GetHandle()),
                                   reinterpret_cast<GtkStyleProvider*>(provider),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);
}

void ClearDefaultButton(wxTopLevelWindow* window) {
    if (window == nullptr)
        return;
    window->SetDefaultItem(nullptr);
    gtk_window_set_default(GTK_WINDOW(window->m_widget), nullptr);
}

} // namespace platform
