/*
 * Runs the check box that turns a shaped pedal set on and off, and the two labels that say what
 * games read or why there is none. UseShaper and OnTicked set m_wanted, the choice; ShapeAgain
 * then takes target, calibration and settings from the source and hands them to the shaper.
 * Success sets m_shaping and m_key, which Stop and ShapedNode rely on; a refusal goes through
 * Refused, which unticks the box. ShowCurves passes the outcome on to the source's listener.
 */
#include "ui/ShapedSetControls.h"

#include "ui/Accessibility.h"
#include "ui/LoadcellMemory.h"
#include "ui/PageStyle.h"
#include "ui/Pedal.h"
#include "ui/PedalSetDetails.h"
#include "ui/platform/EventNodes.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <cstdint>
#include <utility>

ShapedSetControls::ShapedSetControls(wxWindow* parent, const wxString& setKey, Source source)
    : wxPanel(parent, wxID_ANY), m_source(std::move(source)), m_memory(setKey) {
    SetName("shaped_set");
    const int border = PageBorder();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    m_check = new wxCheckBox(this, wxID_ANY, "Shaped pedal set for &games");
    accessibility::SetName(m_check, m_check->GetLabelText());
    sizer->Add(m_check, 0, wxALL, border);
    m_curves = new wxStaticText(this, wxID_ANY, wxEmptyString);
    accessibility::SetName(m_curves, "What games read from the shaped set");
    sizer->Add(m_curves, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, border);
    m_problem = new wxStaticText(this, wxID_ANY, wxEmptyString);
    accessibility::SetName(m_problem, "Why there is no shaped set");
    sizer->Add(m_problem, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, border);
    m_curves->Hide();
    m_problem->Hide();
    // Puts the box in its disabled state until a shaper is given. With none, m_wanted is false and
    // ShapeAgain returns before it asks the source for anything.
    UseShaper(nullptr);
    m_check->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) { OnTicked(event.IsChecked()); });
}

// The windows around are going: only the shaper is told.
ShapedSetControls::~ShapedSetControls() {
    // Stop() is not used here because it would go on to ShowCurves, which calls the source's
    // listener and lays out the parent. The shaper must still exist at this point.
    if (m_shaping && m_shaper != nullptr)
        m_shaper->Stop(m_key);
}

// The same shaper again changes nothing, but null is let through, so that the constructor's call
// sets the box and its tooltip.
void ShapedSetControls::UseShaper(PedalShaper* shaper) {
    if (shaper == m_shaper && shaper != nullptr)
        return;
    // Must come before m_shaper changes: the shaper that made the set under m_key is the one to be
    // told.
    Stop();
    m_shaper = shaper;
    m_check->Enable(shaper != nullptr);
    m_check->SetToolTip(
        shaper != nullptr
            ? "Games read a second pedal set beside this one that reports each pedal with its "
              "calibration and response curve, as games on Windows read it; the set itself is "
              "kept from games meanwhile."
            : "This build makes no shaped pedal sets.");
    m_wanted = shaper != nullptr && m_memory.RecallShaped();
    // SetValue sends no checkbox event, so OnTicked does not run and the remembered choice is not
    // written again.
    m_check->SetValue(m_wanted);
    ShapeAgain();
}

// Adds the full stop itself, so `reason` should come without one. The advice on device access
// appears only if the reason contains "uinput" in exactly this case.
wxString ShapedSetControls::ProblemWords(const std::string& reason) {
    wxString words = "No shaped set: " + wxString::FromUTF8(reason) + ".";
    if (reason.find("uinput") != std::string::npos)
        words << "\nInstall the program's device rule, or add yourself to the group that owns "
                 "/dev/uinput; then unplug the pedal set, plug it in again and tick the box.";
    else
        words << "\nPut that right, then tick the box again.";
    return words;
}

void ShapedSetControls::OnTicked(bool ticked) {
    m_wanted = ticked;
    if (ticked)
        ShapeAgain();
    else
        Stop();
    // Comes last because Refused may have cleared m_wanted during ShapeAgain. If the calibration
    // is merely not read yet, m_wanted is still true and the tick is remembered.
    m_memory.RememberShaped(m_wanted);
}

// A set whose calibration is not read yet is shaped once it is: the box stays ticked meanwhile.
void ShapedSetControls::ShapeAgain() {
    if (!m_wanted || m_shaper == nullptr)
        return;
    if (const auto unavailable = m_shaper->Unavailable()) {
        Refused(*unavailable);
        return;
    }
    const std::optional<pedal_set::SetCalibration> calibration = m_source.calibration();
    // Nothing is stopped or reported here; a later call has to try again.
    if (!calibration)
        return;
    const pedal_shaping::Target target = m_source.target();
    // The set shaped under the old key has to be stopped while m_key still names it. With an
    // unchanged key, Shape is called again over the running set, with the current calibration and
    // settings.
    if (m_shaping && target.key != m_key)
        Stop();
    if (const auto refused = m_shaper->Shape(target, *calibration, m_source.settings())) {
        Refused(*refused);
        return;
    }
    // Stored only after Shape has accepted the target, so that m_key names a shaped set whenever
    // m_shaping is true.
    m_key = target.key;
    m_shaping = true;
    ShowProblem(wxEmptyString);
    ShowCurves();
}

// Unticked, with the reason. A tick refused now is remembered as off; a choice remembered from
// before stays, so that the next start tries again (the user may have been given access since).
void ShapedSetControls::Refused(const std::string& reason) {
    // Also ends a set that was running when a renewed Shape was refused; does nothing if none was.
    Stop();
    m_wanted = false;
    m_check->SetValue(false);
    ShowProblem(ProblemWords(reason));
}

void ShapedSetControls::Stop() {
    if (!m_shaping)
        return;
    // Cleared before ShowCurves, which then finds no shaping, hides its label and gives the
    // listener an empty value.
    m_shaping = false;
    if (m_shaper != nullptr)
        m_shaper->Stop(m_key);
    ShowCurves();
}

// Empty while nothing is shaped.
std::string ShapedSetControls::ShapedNode() const {
    return m_shaping && m_shaper != nullptr ? m_shaper->ShapedNode(m_key) : std::string();
}

void ShapedSetControls::ShowProblem(const wxString& problem) {
    // Skips the layout when text and visibility are already right.
    if (m_problem->GetLabel() == problem && m_problem->IsShown() == !problem.empty())
        return;
    m_problem->SetLabel(problem);
    m_problem->Show(!problem.empty());
    GetParent()->Layout();
}

pedal_shaping::Target ShapedSetControls::TargetOf(DIHandlerThread& thread, int deviceId,
                                                  bool unplugged) {
    const PedalSetDetails details = GatherPedalSetDetails(thread, deviceId);
    pedal_shaping::Target target;
    target.key = LoadcellMemory::KeyOf(thread, deviceId).utf8_string();
    // An unplugged set gets an empty node without a lookup; its key, name and ids are filled in
    // all the same.
    target.node = unplugged ? std::string() : platform::EventNodeOf(thread, deviceId);
    target.name = details.name;
    // The low 16 bits are the vendor, the high 16 the product: 0x56781234 gives vendor 0x1234 and
    // product 0x5678.
    target.vendor = static_cast<std::uint16_t>(details.vidPid & 0xFFFFu);
    target.product = static_cast<std::uint16_t>((details.vidPid >> 16) & 0xFFFFu);
    return target;
}

wxString ShapedSetControls::CurveName(const response_curve::Curve& curve) {
    wxString name = response_curve::NameOf(curve.preset);
    if (curve.invert)
        name << ", inverted";
    return name;
}

// In the pages' order, throttle first.
void ShapedSetControls::ShowCurves() {
    wxString words;
    std::optional<pedal_shaping::Settings> shown;
    if (m_shaping) {
        shown = m_source.settings();
        words = "Games read the shaped set:";
        const char* separator = " ";
        for (const Pedal& pedal : Pedal::All()) {
            // Curves are looked up by the pedal's axis, not by its place in this loop, since pages
            // and device may order the pedals differently. at() throws on an axis outside the
            // curves.
            words << separator << pedal.name << " "
                  << CurveName(shown->curves.at(static_cast<std::size_t>(pedal.axis)));
            separator = "; ";
        }
        if (shown->combined)
            words << "; throttle and brake combined on one more axis";
    }
    // Told before the early return below, so the listener hears of each call, even when the new
    // settings leave the words unchanged.
    if (m_source.shown)
        m_source.shown(shown);
    if (m_curves->GetLabel() == words && m_curves->IsShown() == !words.empty())
        return;
    m_curves->SetLabel(words);
    m_curves->Show(!words.empty());
    // The parent is laid out because showing, hiding or rewording the label changes the room this
    // panel needs.
    GetParent()->Layout();
}
