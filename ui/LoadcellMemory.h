// The brake's load-cell type chosen last for one pedal set, remembered for this user in the
// toolkit's configuration (wxConfigBase::Get(): a file in the user's configuration folder on
// Linux, the user's registry key on Windows). A set is known by its product and serial number,
// or by its product alone when it reports no serial number.
#pragma once

#include <wx/string.h>

#include <optional>

class DIHandlerThread;

class LoadcellMemory {
public:
    // The key of the record `deviceId`: its product name and ids, and its serial number if any.
    static wxString KeyOf(DIHandlerThread& thread, int deviceId);

    // An empty key remembers nothing.
    explicit LoadcellMemory(const wxString& key);

    // The position of the type chosen last for the set (0 "100kg", 1 "150kg", 2 "200kg"); none
    // when none was chosen, or what was kept names no type.
    std::optional<int> Recall() const;
    void Remember(int type) const;

    // The load-cell types' names, by position.
    static const char* TypeName(int type);

private:
    wxString m_entry; // the configuration entry; empty: none
};
