// What the pages need from the window system beyond the toolkit: fitting the fixed-size stepper
// controls, names for the accessibility layer, measuring a text again once its font applies, the
// window's size with the window manager's frame, and a button's focus and the default button.
// One implementation per window system, chosen by the build: WindowPlatformGtk.cpp and
// WindowPlatformMsw.cpp. The Windows build has no accessibility support of its own: there the
// label in front of a control names it, and the accessibility functions below do nothing.
#pragma once

#include <wx/string.h>

#include <initializer_list>

class wxSize;
class wxSlider;
class wxTopLevelWindow;
class wxStaticText;
class wxWindow;

namespace platform {

// The "-" and "+" buttons (25 x 25) and value fields (55 x 23) of a value row: GTK's theme pads
// them for larger controls, which would hide the button labels and a raw value's fifth digit.
void FitStepper(std::initializer_list<wxWindow*> windows);

// The name screen readers and automation tools give the control. For a slider it goes on the
// part that takes the focus.
void SetAccessibleName(wxWindow* window, const wxString& name);
// The name set for the control, as the accessibility layer reads it; empty where the window
// system has none.
wxString GetAccessibleName(wxWindow* window);
// What the accessibility layer says of the control beside its name ("not written"); empty for
// none. Read back as it reads it; empty where the window system has none.
void SetAccessibleDescription(wxWindow* window, const wxString& description);
wxString GetAccessibleDescription(wxWindow* window);

// A text whose font the window system applies only once it shows (on a tab that is hidden at the
// first layout) is measured again then, so it is not cut off.
void RemeasureWhenStyled(wxStaticText* label);

// A slider that shows a live position, moved many times a second, laid out on its own: a change
// of its value then redraws the slider alone. GTK measures a slider again at every value change,
// and a notebook with tabs that holds it redraws itself whole at every new measure.
void LayOutOnItsOwn(wxSlider* slider);

// The area below a fixed-size window's menu bar is given `size` and never less: GTK sizes such a
// window by what its contents ask for, when it first shows and when a window manager's frame
// around it becomes known.
void HoldClientSize(wxTopLevelWindow* window, const wxSize& size);

// The window's size with what the window manager puts around it, as the window system has it
// (which may round a scaled frame up a pixel more than the toolkit); the toolkit's size before
// the window shows.
wxSize OuterSize(const wxTopLevelWindow* window);

// A button's keyboard focus drawn plainly, in the theme's light or dark shade, wherever the
// button stands (the wizard's white pages included).
void ShowFocusClearly(wxWindow* button);

// No button of `window` is its default any more: Enter in a field goes nowhere.
void ClearDefaultButton(wxTopLevelWindow* window);

} // namespace platform
