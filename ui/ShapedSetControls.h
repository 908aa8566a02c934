// The Games tab's "Shaped pedal set for games": while ticked, a virtual game controller beside
// the real set reports what the set's calibration and the pedals' response curves make of its
// sensors (PedalShaper). Off by default and remembered for the set (ShapingMemory). The shaper
// is asked again after every write the set took, every curve change and every replug, and
// stopped when the box is unticked or the controls go. A shaper that refuses leaves the box
// unticked, and the tab says why and how to put it right.
#pragma once

#include "device/PedalShaper.h"
#include "ui/ShapingMemory.h"

#include <wx/panel.h>

#include <functional>
#include <optional>

class DIHandlerThread;
class wxCheckBox;
class wxStaticText;

class ShapedSetControls : public wxPanel {
public:
    // What the controls shape, asked for each time they do.
    struct Source {
        std::function<pedal_shaping::Target()> target;
        // What the set holds, every axis; nothing while an axis is not read.
        std::function<std::optional<pedal_set::SetCalibration>()> calibration;
        std::function<pedal_shaping::Settings()> settings;
        // Told what games read: the settings while the shaped set runs, nothing otherwise.
        std::function<void(const std::optional<pedal_shaping::Settings>&)> shown;
    };

    // `setKey` names the set whose choice is remembered (LoadcellMemory::KeyOf).
    ShapedSetControls(wxWindow* parent, const wxString& setKey, Source source);
    ~ShapedSetControls() override;

    ShapedSetControls(const ShapedSetControls&) = delete;
    ShapedSetControls& operator=(const ShapedSetControls&) = delete;

    // The shaper the box drives, which outlives the controls; null: none, and the box is
    // disabled. A box remembered ticked starts shaping.
    void UseShaper(PedalShaper* shaper);
    // The set took a write, a curve changed or the set was replugged: with the box ticked, the
    // set is shaped, or its shaping brought up to date.
    void ShapeAgain();

    wxCheckBox* ShapedCheck() const { return m_check; }
    // Why the shaped set is not there and how to put it right; empty while nothing is wrong.
    wxStaticText* ProblemText() const { return m_problem; }
    // What games read while the shaped set runs ("Throttle: Progressive, ..."); empty otherwise.
    wxStaticText* CurvesText() const { return m_curves; }
    bool IsShaping() const { return m_shaping; }
    // The running shaped set's event node, as the shaper gives it; empty while none runs.
    std::string ShapedNode() const;

    // The set of the record `deviceId` as a shaped set stands beside it; no node while it is
    // `unplugged`.
    static pedal_shaping::Target TargetOf(DIHandlerThread& thread, int deviceId, bool unplugged);
    // A curve as the Games tab names it: "Progressive", "S-curve, inverted".
    static wxString CurveName(const response_curve::Curve& curve);
    // The words for a shaper's refusal: the reason and what to do about it.
    static wxString ProblemWords(const std::string& reason);

private:
    void OnTicked(bool ticked);
    void Refused(const std::string& reason);
    void Stop();
    void ShowProblem(const wxString& problem);
    void ShowCurves();

    Source m_source;
    ShapingMemory m_memory;
    std::string m_key; // the shaped set's, as last shaped
    PedalShaper* m_shaper = nullptr;
    bool m_wanted = false;  // the box ticked
    bool m_shaping = false; // the shaper took the set
    wxCheckBox* m_check = nullptr;
    wxStaticText* m_problem = nullptr;
    wxStaticText* m_curves = nullptr;
};
