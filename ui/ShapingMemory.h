// How one pedal set's values are shaped for games, remembered for this user in the toolkit's
// configuration, as LoadcellMemory remembers its load-cell type and under the same key: each
// pedal's response curve, the combined axis, and whether the shaped set is made for games.
#pragma once

#include "device/ResponseCurve.h"

#include <wx/string.h>

#include <optional>
#include <string>

class ShapingMemory {
public:
    // `key` as LoadcellMemory::KeyOf gives it; an empty key remembers nothing.
    explicit ShapingMemory(const wxString& key);

    // The curve chosen last for the pedal `pedalName` ("Throttle"); none when none was kept,
    // or what was kept is no curve.
    std::optional<response_curve::Curve> RecallCurve(const char* pedalName) const;
    void RememberCurve(const char* pedalName, const response_curve::Curve& curve) const;

    // "Combined throttle and brake on one axis"; off when never chosen.
    bool RecallCombined() const;
    void RememberCombined(bool combined) const;

    // "Shaped pedal set for games"; off when never chosen.
    bool RecallShaped() const;
    void RememberShaped(bool shaped) const;

    // A curve as the configuration keeps it ("Custom invert 0 0 0.5 0.2 1 1"), and back.
    static std::string Written(const response_curve::Curve& curve);
    static std::optional<response_curve::Curve> Read(const std::string& text);

private:
    bool RecallFlag(const char* name) const;
    void RememberFlag(const char* name, bool value) const;
    void Write(const wxString& name, const wxString& value) const;

    wxString m_group; // the set's configuration group; empty: none
};
