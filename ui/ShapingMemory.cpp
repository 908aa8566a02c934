/*
 * Keeps a pedal set's shaping choices as short texts in the toolkit's configuration, under one
 * group per set. A curve goes through Written to become a line of words and comes back through
 * Read, which refuses what it cannot parse; the two flags are kept as "on" and "off". Writes end
 * in Write, which does nothing without a group or a configuration, and the recalls then answer
 * "none" or "off". Written and Read have to change together, or curves already kept are no longer
 * recalled.
 */
#include "ui/ShapingMemory.h"

#include "ui/ConfigEntryName.h"

#include <wx/config.h>

#include <array>
#include <locale>
#include <sstream>

namespace {

using response_curve::Curve;
using response_curve::Preset;

using response_curve::kPresets;

// A preset's name without spaces: a word of the kept text.
std::string WordOf(Preset preset) {
    // Read splits the text at white space, so a name of two words would be taken for a name and an
    // inversion.
    std::string word = response_curve::NameOf(preset);
    for (char& c : word)
        if (c == ' ')
            c = '-';
    return word;
}

} // namespace

// The leading slash makes the path absolute, so entries are found whatever the configuration's
// current path is.
ShapingMemory::ShapingMemory(const wxString& key)
    : m_group(key.empty() ? wxString() : "/Shaping/" + ConfigEntryName(key) + "/") {}

std::string ShapingMemory::Written(const Curve& curve) {
    std::ostringstream text;
    // The classic locale writes 0.5 with a point in every language; a decimal comma would not be
    // read back after the user's locale changed.
    text.imbue(std::locale::classic());
    text.precision(10);
    text << WordOf(curve.preset) << (curve.invert ? " invert" : " plain");
    // A preset's points are the preset's own: only a custom curve keeps its points.
    if (curve.preset == Preset::Custom)
        for (const response_curve::Point& point : curve.points)
            text << ' ' << point.in << ' ' << point.out;
    return text.str();
}

std::optional<Curve> ShapingMemory::Read(const std::string& text) {
    std::istringstream words(text);
    words.imbue(std::locale::classic());
    std::string name;
    std::string inversion;
    // Both words are required: a text that stops after the name, or has another second word, gives
    // no curve.
    if (!(words >> name >> inversion) || (inversion != "invert" && inversion != "plain"))
        return std::nullopt;
    for (const Preset preset : kPresets) {
        if (WordOf(preset) != name)
            continue;
        Curve curve = response_curve::Of(preset, inversion == "invert");
        if (preset != Preset::Custom)
            return curve;
        // Points are read in pairs until a read fails. In "Custom plain 0 0 x" the failure comes
        // at "x", before the end of the text, and the curve is refused; points read up to the end
        // must still pass Invalid.
        response_curve::Point point;
        while (words >> point.in >> point.out)
            curve.points.push_back(point);
        if (!words.eof() || response_curve::Invalid(curve.points))
            return std::nullopt;
        return curve;
    }
    return std::nullopt;
}

std::optional<Curve> ShapingMemory::RecallCurve(const char* pedalName) const {
    wxConfigBase* config = wxConfigBase::Get();
    wxString text;
    if (m_group.empty() || config == nullptr || !config->Read(m_group + pedalName, &text))
        return std::nullopt;
    return Read(text.utf8_string());
}

void ShapingMemory::RememberCurve(const char* pedalName, const Curve& curve) const {
    Write(pedalName, wxString::FromUTF8(Written(curve)));
}

bool ShapingMemory::RecallCombined() const {
    return RecallFlag("Combined");
}

void ShapingMemory::RememberCombined(bool combined) const {
    RememberFlag("Combined", combined);
}

bool ShapingMemory::RecallShaped() const {
    return RecallFlag("ShapedForGames");
}

void ShapingMemory::RememberShaped(bool shaped) const {
    RememberFlag("ShapedForGames", shaped);
}

bool ShapingMemory::RecallFlag(const char* name) const {
    wxConfigBase* config = wxConfigBase::Get();
    wxString text;
    // Only the exact text "on" counts as set, so a missing entry or any other word reads as off.
    return !m_group.empty() && config != nullptr && config->Read(m_group + name, &text) &&
           text == "on";
}

void ShapingMemory::RememberFlag(const char* name, bool value) const {
    Write(name, value ? "on" : "off");
}

void ShapingMemory::Write(const wxString& name, const wxString& value) const {
    wxConfigBase* config = wxConfigBase::Get();
    if (m_group.empty() || config == nullptr)
        return;
    config->Write(m_group + name, value);
    // Flushed at once, so that a choice does not wait for the configuration object's end to be
    // stored.
    config->Flush();
}
