// A pedal set's key (LoadcellMemory::KeyOf) made fit to name an entry or group of the toolkit's
// configuration: a name there holds no path separator, and the registry's holds none of its own.
#pragma once

#include <wx/string.h>

inline wxString ConfigEntryName(wxString key) {
    key.Replace("/", "_");
    key.Replace("\\", "_");
    return key;
}
