// What the page header's info button shows: the pedal set's name and ids and, for a set the
// kernel reports on Linux, its event node and whether the program may read and write it.
#pragma once

#include "device/dinput/DirectInput.h"

#include <wx/string.h>

#include <functional>
#include <string>

class DIHandlerThread;
class wxWindow;

struct PedalSetDetails {
    std::string name;
    DWORD vidPid = 0; // vendor id in the low 16 bits, product id in the high 16 bits
    std::string node; // empty for a set without one (simulated, or not on Linux)
    bool readable = false;
    bool writable = false;
};

// Whether the program may open a node for reading, or for writing.
using NodeAccessCheck = std::function<bool(const std::string& node, bool write)>;

// The details of the record `deviceId`, read from the device thread (GUI thread). An empty
// check asks the system.
PedalSetDetails GatherPedalSetDetails(DIHandlerThread& thread, int deviceId,
                                      const NodeAccessCheck& mayAccess = {});

// The dialog's text, one detail a line.
wxString PedalSetDetailsText(const PedalSetDetails& details);

// Shows the details in a small modal dialog captioned "Brenvik Control Panel".
void ShowPedalSetDetails(wxWindow* parent, const PedalSetDetails& details);
