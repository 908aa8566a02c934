// One pedal's tab on the Settings notebook: its dead zones (the brake's load-cell type and
// braking force in place of the top one), its raw calibration with "-" and "+", the live axis
// with its response chart and curve, the "Raw" box and the reset. Built three times from the pedal
// table. The fields are the page's only copy of the pedal's settings; the tab remembers what they
// held when last loaded from or written to the set, and asks its owner to write or to change the
// axis's mode.
#pragma once

#include "device/dinput/PedalSet.h"
#include "ui/CurveControls.h"
#include "ui/LiveText.h"
#include "ui/LoadcellMemory.h"
#include "ui/Pedal.h"
#include "ui/PedalResponse.h"
#include "ui/RepeatButton.h"

#include <wx/panel.h>
#include <wx/valnum.h>

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class wxButton;
class wxCheckBox;
class wxChoice;
class wxCommandEvent;
class wxSizer;
class wxSlider;
class wxStaticLine;
class wxStaticText;
class wxTextCtrl;

class PedalTab : public wxPanel {
public:
    // What the tab asks of the page that holds it.
    class Owner {
    public:
        // One change the user made writes the set once, or more than once (a dead-zone step
        // writes the new end, then the centre): every write after its first continues it.
        enum class Write { Begins, Continues };
        // Writes every pedal's raw fields to the set: a value typed into any raw field reaches
        // the device with the next change. `change` names what the user did, as the Edit menu
        // names it ("Throttle Max", "Reset calibration").
        virtual void WriteAllAxes(const wxString& change, Write write) = 0;
        // The pedal's axis to raw counts or to its calibration; false when the set refused.
        virtual bool SetRawMode(const Pedal& pedal, bool raw) = 0;

    protected:
        ~Owner() = default;
    };

    // `setKey` names the pedal set whose load-cell type and curves are remembered
    // (LoadcellMemory::KeyOf); empty: none are.
    PedalTab(wxWindow* parent, const Pedal& pedal, Owner& owner, const wxString& setKey = {});

    // A value row: label, "-", field, "+", and for a point or force field its share ("= 2.7 %").
    struct Row {
        wxStaticText* label = nullptr;
        RepeatButton* minus = nullptr;
        wxTextCtrl* text = nullptr;
        RepeatButton* plus = nullptr;
        wxStaticText* share = nullptr; // null on a raw row
    };

    const Pedal& GetPedal() const { return m_pedal; }
    const Row& Bottom() const { return m_bottom; }
    // The top dead zone; the braking force on the brake.
    const Row& Top() const { return m_top; }
    const Row& Force() const { return m_top; }
    const Row& Min() const { return m_min; }
    const Row& Center() const { return m_center; }
    const Row& Max() const { return m_max; }
    wxSlider* AxisSlider() const { return m_axisSlider; }
    // The live position in words: its share of travel and its count, and the brake's force.
    LiveText* PositionText() const { return m_positionText; }
    // The response chart under them, fed the live raw count by the page.
    PedalResponse& Response() { return *m_response; }
    const PedalResponse& Response() const { return *m_response; }
    // The response curve under the chart.
    CurveControls& Curves() { return *m_curves; }
    const CurveControls& Curves() const { return *m_curves; }
    wxCheckBox* RawCheck() const { return m_rawCheck; }
    wxButton* ResetButton() const { return m_resetButton; }
    // The load-cell items; null on a tab without them.
    wxStaticLine* Separator() const { return m_separator; }
    wxStaticText* LoadcellLabel() const { return m_loadcellLabel; }
    wxChoice* LoadcellChoice() const { return m_loadcellChoice; }

    // The dead zones and raw settings: the page makes every tab's as wide as the widest, so that
    // the Axis group stands in the same place on each.
    wxSizer* LeftColumn() const { return m_leftColumn; }

    // Shows what the set holds, derived dead zones and force included. Without `axis` (the set
    // could not be read) fields never loaded are emptied and false is returned for fields loaded
    // before, which keep what they showed.
    bool ShowCalibration(const std::optional<pedal_set::AxisCalibration>& axis);
    // The three raw fields as numbers; a field without one is reported and nothing returned.
    std::optional<pedal_set::AxisCalibration> ReadFields();
    // The raw fields now hold what the set holds: the dead zones and the braking force show it.
    void RememberWritten();
    // Whether a raw field differs from what was last loaded from or written to the set.
    bool HasUnwrittenValues() const;
    // The calibration as last loaded from or written to the set.
    std::optional<pedal_set::AxisCalibration> WrittenCalibration() const;
    // Every field with its text, where the tab holds unwritten values; none otherwise.
    std::vector<std::pair<wxTextCtrl*, wxString>> TypedTexts() const;
    // Whether the raw fields look as an uncalibrated set's do.
    bool LooksUncalibrated() const;

    void ShowPosition(int position);
    // The axis back to what the "Raw" box shows; when the set refuses, it stays raw and the box
    // is ticked to say so.
    void RestoreRawMode();
    // The controls that write to the set or change its mode: every "-" and "+", "Raw", reset.
    std::vector<wxWindow*> Writers() const;
    // What an unplugged set leaves without use here: the writers, the load-cell choice, the
    // slider.
    std::vector<wxWindow*> SetControls() const;

private:
    enum class Direction { Down, Up };
    struct RowKind;

    void BuildRow(wxSizer* group, Row& row, const RowKind& kind);
    void BuildLoadcellRow(wxSizer* group);
    void BindHandlers();
    void BindStepper(const Row& row, bool (PedalTab::*step)(Direction, const Row&),
                     void (PedalTab::*write)(const Row&));
    // A step shown in the fields, not written; false at an end, where nothing changes.
    bool ShowRawStep(Direction direction, const Row& row);
    bool ShowPointStep(Direction direction, const Row& row);
    // What the steps of `row` showed, to the set: one change.
    void WriteRawStep(const Row& row);
    void WritePointStep(const Row& row);
    // The dead zones and the braking force from the raw fields (those that hold a number).
    void ShowDerivedFields();
    // m_written's texts as a calibration.
    std::optional<pedal_set::AxisCalibration> ParseWritten() const;
    // The point and force fields' shares beside them.
    void ShowShares();
    void ShowShare(const Row& row, long whole);
    // The type's force limit on the force field's validator.
    void LimitForceField(int type);
    // What a step of `row` is called where the user is told of it: "Throttle Max".
    wxString ChangeName(const Row& row) const;
    void ReportInvalidField(const char* name, const wxTextCtrl* field);
    void OnLoadcellChanged(wxCommandEvent& event);
    void OnRawToggled(bool ticked);
    void OnReset();

    const Pedal& m_pedal;
    Owner& m_owner;
    Row m_bottom;
    Row m_top;
    Row m_min;
    Row m_center;
    Row m_max;
    wxSlider* m_axisSlider = nullptr;
    LiveText* m_positionText = nullptr;
    std::optional<PedalResponse> m_response;
    std::optional<CurveControls> m_curves;
    wxCheckBox* m_rawCheck = nullptr;
    wxButton* m_resetButton = nullptr;
    wxStaticLine* m_separator = nullptr;
    wxStaticText* m_loadcellLabel = nullptr;
    wxChoice* m_loadcellChoice = nullptr;
    wxSizer* m_leftColumn = nullptr;

    LoadcellMemory m_loadcellMemory;
    int m_loadcellType; // position of m_loadcellChoice
    // The centre field's text before the point steps not yet written: the new end goes out with
    // it first.
    std::optional<wxString> m_centerBeforeSteps;
    // The raw fields' texts (min, center, max) as last loaded from or written to the set.
    std::optional<std::array<wxString, 3>> m_written;
    // The same as numbers; nothing when a text holds none.
    std::optional<pedal_set::AxisCalibration> m_writtenCalibration;
    // Raw fields whose missing number has been reported as an error since they were last edited.
    std::set<const wxTextCtrl*> m_reportedInvalid;

    // Templates: each field gets its own copy.
    wxIntegerValidator<unsigned char> m_deadzoneValidator;
    wxIntegerValidator<unsigned char> m_brakeForceValidator;
    wxIntegerValidator<unsigned short> m_rawValueValidator;
};
