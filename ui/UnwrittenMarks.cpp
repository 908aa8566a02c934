#include "ui/UnwrittenMarks.h"

#include "device/dinput/PedalSet.h"
#include "ui/Accessibility.h"
#include "ui/PedalTab.h"

#include <wx/font.h>
#include <wx/textctrl.h>

#include <cstdint>
#include <optional>
#include <utility>

namespace {

void Mark(wxTextCtrl* field, bool unwritten) {
    if (UnwrittenMarks::IsMarked(field) == unwritten)
        return;
    wxFont font = field->GetFont();
    font.SetWeight(unwritten ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
    field->SetFont(font);
    accessibility::SetDescription(field,
                                  unwritten ? accessibility::NotWrittenDescription() : wxString());
}

} // namespace

// A field differs from what the set holds when its text is not the number the tab last loaded
// from or wrote to the set, written as the tab shows numbers; only on a tab that counts itself
// as holding unwritten values, so that a written "007" is not marked.
void UnwrittenMarks::Update(const PedalTab& tab) {
    const bool unwritten = tab.HasUnwrittenValues();
    const std::optional<pedal_set::AxisCalibration> held = tab.WrittenCalibration();
    const std::pair<wxTextCtrl*, std::int32_t> fields[] = {
        {tab.Min().text, held ? held->min : 0},
        {tab.Center().text, held ? held->center : 0},
        {tab.Max().text, held ? held->max : 0}};
    for (const auto& [field, value] : fields)
        Mark(field,
             unwritten && (!held || field->GetValue() != wxString::Format("%ld", long{value})));
}

bool UnwrittenMarks::IsMarked(const wxTextCtrl* field) {
    return field->GetFont().GetWeight() == wxFONTWEIGHT_BOLD;
}
