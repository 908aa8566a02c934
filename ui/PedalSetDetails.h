// What the page header's info button shows: the pedal set's name and ids and, for a set the
// kernel reports on Linux, its event node and whether the program may read and write it.
#pragma once

#include <wx/dialog.h>
#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <string>

class DIHandlerThread;
class wxWindow;

struct PedalSetDetails {
    std::string name;
    std::uint32_t vidPid = 0; // vendor id in the low 16 bits, product id in the high 16 bits
    std::string node;         // empty for a set without one (simulated, or not on Linux)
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

// The details in a small dialog captioned "Brenvik Control Panel", with an OK button. A message
// box sizes itself by its text alone, and a title bar cuts a caption wider than that; this one
// is at least as wide as its caption needs.
class PedalSetDetailsDialog : public wxDialog {
public:
    PedalSetDetailsDialog(wxWindow* parent, const PedalSetDetails& details);

    const wxString& GetMessage() const { return m_message; }
    // The width a title bar needs for `caption` on `window`'s screen: the text in a bold,
    // somewhat larger system font (window managers draw titles so), with room for the bar's
    // icon and buttons.
    static int CaptionWidth(const wxWindow& window, const wxString& caption);

private:
    wxString m_message;
};

// Shows the details in a PedalSetDetailsDialog, modally.
void ShowPedalSetDetails(wxWindow* parent, const PedalSetDetails& details);
