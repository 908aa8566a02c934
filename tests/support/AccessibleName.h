// What a screen reader hears for a control: its accessible object's name on GTK.
#pragma once

#include <string>

class wxWindow;

// Empty where the platform has no such name for the control (or outside GTK).
std::string AccessibleNameOf(wxWindow* window);
