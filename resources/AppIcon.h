// The program's icon, from the pictures compiled into it: the same pixels the desktop installs.
#pragma once

#include <wx/iconbndl.h>

// Every size, for the window (the window system picks the one it needs).
wxIconBundle AppIcons();
// One size, for the About box.
wxIcon AppIcon(int size);
