/*
 * KeyOf identifies a pedal set, the constructor turns that key into a configuration path, and
 * Recall and Remember read and write a load-cell type's name there. With an empty path or no
 * configuration object, nothing is read or stored.
 */
#include "ui/LoadcellMemory.h"

#include "ui/CalibrationMath.h"
#include "ui/ConfigEntryName.h"
#include "ui/PedalSetDetails.h"
#include "ui/platform/EventNodes.h"

#include <wx/config.h>

namespace {

// These names are what is stored, so changing one makes Recall return none for entries written
// under the old name.
const char* const kTypeNames[calibration::kLoadcellTypes] = {"100kg", "150kg", "200kg"};
const char* const kGroup = "/LoadcellType/";

} // namespace

wxString LoadcellMemory::KeyOf(DIHandlerThread& thread, int deviceId) {
    const PedalSetDetails details = GatherPedalSetDetails(thread, deviceId);
    // The low 16 bits come first: vidPid 0x56781234 gives "1234-5678".
    wxString key =
        wxString::Format("%04X-%04X %s", details.vidPid & 0xFFFFu, (details.vidPid >> 16) & 0xFFFFu,
                         wxString::FromUTF8(details.name));
    const std::string serial = platform::SerialNumberOf(thread, deviceId);
    if (!serial.empty())
        key << " serial " << wxString::FromUTF8(serial);
    return key;
}

LoadcellMemory::LoadcellMemory(const wxString& key)
    : m_entry(key.empty() ? wxString() : kGroup + ConfigEntryName(key)) {}

const char* LoadcellMemory::TypeName(int type) {
    return type >= 0 && type < calibration::kLoadcellTypes ? kTypeNames[type] : "";
}

std::optional<int> LoadcellMemory::Recall() const {
    wxConfigBase* config = wxConfigBase::Get();
    wxString name;
    if (m_entry.empty() || config == nullptr || !config->Read(m_entry, &name))
        return std::nullopt;
    for (int type = 0; type < calibration::kLoadcellTypes; ++type)
        if (name == kTypeNames[type])
            return type;
    return std::nullopt;
}

void LoadcellMemory::Remember(int type) const {
    wxConfigBase* config = wxConfigBase::Get();
    if (m_entry.empty() || config == nullptr || type < 0 || type >= calibration::kLoadcellTypes)
        return;
    config->Write(m_entry, wxString(kTypeNames[type]));
    // Writes the change out now instead of leaving it to the configuration object's destruction.
    config->Flush();
}
