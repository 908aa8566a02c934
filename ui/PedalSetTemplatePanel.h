// The page of one pedal set: the live pedals, each axis's calibration on the device, and the
// calibration tab. Built in PedalSetLayout.cpp and PedalSetWizard.cpp, its settings handlers in
// PedalSetSettings.cpp, the calibration wizard's in PedalSetWizardSteps.cpp.
#pragma once

#include "ui/CalibrationKeeper.h"
#include "ui/CalibrationMath.h"
#include "ui/ControlLocks.h"

#include <wx/panel.h>
#include <wx/timer.h>
#include <wx/valnum.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

class DIHandlerThread;
class DevicePolledEvent;
class GamesTab;
class wxBitmap;
class wxBitmapButton;
class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxCommandEvent;
class wxNotebook;
class wxSimplebook;
class wxSizer;
class wxSlider;
class wxStaticBitmap;
class wxStaticLine;
class wxStaticText;
class wxTextCtrl;
class wxThreadEvent;

class PedalSetTemplatePanel : public wxPanel {
public:
    PedalSetTemplatePanel(wxWindow* parent, DIHandlerThread* thread, int deviceId);
    ~PedalSetTemplatePanel() override;

    PedalSetTemplatePanel(const PedalSetTemplatePanel&) = delete;
    PedalSetTemplatePanel& operator=(const PedalSetTemplatePanel&) = delete;

    int GetDeviceId() const { return m_deviceId; }
    const wxString& GetDeviceName() const { return m_deviceName; }

    // How a write of the page went: every axis taken by the set; an axis left out because a
    // field holds no number; or an axis the set refused (whatever else happened).
    enum class WriteOutcome { Taken, Unreadable, Refused };
    // Writes the nine raw fields to the device as three axis calibrations (File > Save, and
    // every step and reset). An axis with a field that holds no number is left as the device
    // has it, and the log says why; so is an axis the set refused, whose fields stay unwritten.
    WriteOutcome WriteCalibration();
    // Whether a raw field's text differs from what the page last loaded from or wrote to the set
    // (of one pedal: below, after the pedal table).
    bool HasUnwrittenValues() const;

    // Keeping the calibration on this computer (PedalSetKeeping.cpp). The keeper outlives the
    // page; null, or a set without an event node (simulated), leaves the page without it.
    void UseKeeper(CalibrationKeeper* keeper);
    // Whether this page's set can have its calibration kept here.
    bool CanKeepCalibration() const { return m_keptVidPid.has_value(); }
    // Whether what the set holds, as last loaded or written, is what is kept.
    bool IsCalibrationKept() const;
    // File > Save after the write: keeps what the set holds, unless it is kept already. Tells
    // the user how it went once the keeping has ended.
    void KeepCalibration();
    // Sets of one product share what is kept (PedalSetKeeping.cpp): after a keep, every other
    // attached set of this page's product is given the kept calibration through its own page,
    // so that it holds it now and restores it, not an older one, after a replug; each of those
    // pages loads again.
    void ShareKeptCalibration();
    // Writes `axes` (device order) to this page's set and loads the page again; typed values
    // stay typed. A set that is out takes them once it is back.
    void TakeKeptCalibration(const pedal_set::SetCalibration& axes);

    // Whether the calibration wizard runs (a step page shows).
    bool IsCalibrating() const;

    // The set went or came back (PedalSetPlugging.cpp). While it is out, the header says so, the
    // sliders and every control that writes to the set are disabled, and what the fields hold
    // stays as it is; once it is back, each control is as it was.
    void SetUnplugged(bool unplugged);
    bool IsUnplugged() const { return m_unplugged; }
    // What the header says while the set is out.
    static wxString UnpluggedText();
    // The system set a device's properties again: the page reads its set again, typed values
    // staying typed. Nothing while the set is out or the calibration wizard runs (it holds the
    // axes in raw reporting and reads them when it ends).
    void ReadSetAgain();

    // The page's controls. They belong to the window hierarchy; the page only points at them.
    // They are public as in generated window code: the tests drive the page through them.

    // Header and books.
    wxPanel* m_headerPanel = nullptr;
    wxBitmapButton* m_infoButton = nullptr;
    wxStaticText* m_deviceNameText = nullptr;
    wxStaticText* m_unpluggedText = nullptr;  // after the name, while the set is unplugged
    wxStaticText* m_keptStatusText = nullptr; // at the header's right, where keeping applies
    wxNotebook* m_pages = nullptr;
    wxPanel* m_settingsPage = nullptr;
    wxNotebook* m_settingsPages = nullptr;

    // Throttle tab.
    wxPanel* m_throttlePage = nullptr;
    wxStaticText* m_throttleBottomLabel = nullptr;
    wxButton* m_throttleBottomMinus = nullptr;
    wxTextCtrl* m_throttleBottomText = nullptr;
    wxButton* m_throttleBottomPlus = nullptr;
    wxStaticText* m_throttleTopLabel = nullptr;
    wxButton* m_throttleTopMinus = nullptr;
    wxTextCtrl* m_throttleTopText = nullptr;
    wxButton* m_throttleTopPlus = nullptr;
    wxStaticText* m_throttleMinLabel = nullptr;
    wxButton* m_throttleMinMinus = nullptr;
    wxTextCtrl* m_throttleMinText = nullptr;
    wxButton* m_throttleMinPlus = nullptr;
    wxStaticText* m_throttleCenterLabel = nullptr;
    wxButton* m_throttleCenterMinus = nullptr;
    wxTextCtrl* m_throttleCenterText = nullptr;
    wxButton* m_throttleCenterPlus = nullptr;
    wxStaticText* m_throttleMaxLabel = nullptr;
    wxButton* m_throttleMaxMinus = nullptr;
    wxTextCtrl* m_throttleMaxText = nullptr;
    wxButton* m_throttleMaxPlus = nullptr;
    wxSlider* m_throttleAxisSlider = nullptr;
    wxCheckBox* m_throttleRawCheck = nullptr;
    wxButton* m_throttleResetButton = nullptr;

    // Brake tab: a load-cell type and a braking force in place of the top dead zone.
    wxPanel* m_brakePage = nullptr;
    wxStaticText* m_brakeBottomLabel = nullptr;
    wxButton* m_brakeBottomMinus = nullptr;
    wxTextCtrl* m_brakeBottomText = nullptr;
    wxButton* m_brakeBottomPlus = nullptr;
    wxStaticLine* m_brakeSeparator = nullptr;
    wxStaticText* m_loadcellLabel = nullptr;
    wxChoice* m_loadcellChoice = nullptr;
    wxStaticText* m_brakeForceLabel = nullptr;
    wxButton* m_brakeForceMinus = nullptr;
    wxTextCtrl* m_brakeForceText = nullptr;
    wxButton* m_brakeForcePlus = nullptr;
    wxStaticText* m_brakeMinLabel = nullptr;
    wxButton* m_brakeMinMinus = nullptr;
    wxTextCtrl* m_brakeMinText = nullptr;
    wxButton* m_brakeMinPlus = nullptr;
    wxStaticText* m_brakeCenterLabel = nullptr;
    wxButton* m_brakeCenterMinus = nullptr;
    wxTextCtrl* m_brakeCenterText = nullptr;
    wxButton* m_brakeCenterPlus = nullptr;
    wxStaticText* m_brakeMaxLabel = nullptr;
    wxButton* m_brakeMaxMinus = nullptr;
    wxTextCtrl* m_brakeMaxText = nullptr;
    wxButton* m_brakeMaxPlus = nullptr;
    wxSlider* m_brakeAxisSlider = nullptr;
    wxCheckBox* m_brakeRawCheck = nullptr;
    wxButton* m_brakeResetButton = nullptr;

    // Clutch tab.
    wxPanel* m_clutchPage = nullptr;
    wxStaticText* m_clutchBottomLabel = nullptr;
    wxButton* m_clutchBottomMinus = nullptr;
    wxTextCtrl* m_clutchBottomText = nullptr;
    wxButton* m_clutchBottomPlus = nullptr;
    wxStaticText* m_clutchTopLabel = nullptr;
    wxButton* m_clutchTopMinus = nullptr;
    wxTextCtrl* m_clutchTopText = nullptr;
    wxButton* m_clutchTopPlus = nullptr;
    wxStaticText* m_clutchMinLabel = nullptr;
    wxButton* m_clutchMinMinus = nullptr;
    wxTextCtrl* m_clutchMinText = nullptr;
    wxButton* m_clutchMinPlus = nullptr;
    wxStaticText* m_clutchCenterLabel = nullptr;
    wxButton* m_clutchCenterMinus = nullptr;
    wxTextCtrl* m_clutchCenterText = nullptr;
    wxButton* m_clutchCenterPlus = nullptr;
    wxStaticText* m_clutchMaxLabel = nullptr;
    wxButton* m_clutchMaxMinus = nullptr;
    wxTextCtrl* m_clutchMaxText = nullptr;
    wxButton* m_clutchMaxPlus = nullptr;
    wxSlider* m_clutchAxisSlider = nullptr;
    wxCheckBox* m_clutchRawCheck = nullptr;
    wxButton* m_clutchResetButton = nullptr;

    // Calibration tab: a book without tabs holding the guided calibration, the start page and
    // then a rest and a full-press page for each pedal.
    wxPanel* m_calibrationPage = nullptr;
    wxSimplebook* m_calibrationPages = nullptr;
    wxPanel* m_calibrationStartPage = nullptr;
    wxStaticText* m_calibrationStartText = nullptr;
    wxButton* m_startCalibrationButton = nullptr;
    wxPanel* m_throttleRestPage = nullptr;
    wxStaticBitmap* m_throttleRestImage = nullptr;
    wxSlider* m_throttleRestSlider = nullptr;
    wxStaticText* m_throttleRestText = nullptr;
    wxButton* m_throttleRestNext = nullptr;
    wxButton* m_throttleRestCancel = nullptr;
    wxPanel* m_throttlePushPage = nullptr;
    wxStaticBitmap* m_throttlePushImage = nullptr;
    wxSlider* m_throttlePushSlider = nullptr;
    wxStaticText* m_throttlePushText = nullptr;
    wxButton* m_throttlePushBack = nullptr;
    wxButton* m_throttlePushNext = nullptr;
    wxButton* m_throttlePushCancel = nullptr;
    wxPanel* m_brakeRestPage = nullptr;
    wxStaticBitmap* m_brakeRestImage = nullptr;
    wxSlider* m_brakeRestSlider = nullptr;
    wxStaticText* m_brakeRestText = nullptr;
    wxButton* m_brakeRestBack = nullptr;
    wxButton* m_brakeRestNext = nullptr;
    wxButton* m_brakeRestCancel = nullptr;
    wxPanel* m_brakePushPage = nullptr;
    wxStaticBitmap* m_brakePushImage = nullptr;
    wxSlider* m_brakePushSlider = nullptr;
    wxStaticText* m_brakePushText = nullptr;
    wxButton* m_brakePushBack = nullptr;
    wxButton* m_brakePushNext = nullptr;
    wxButton* m_brakePushCancel = nullptr;
    wxPanel* m_clutchRestPage = nullptr;
    wxStaticBitmap* m_clutchRestImage = nullptr;
    wxSlider* m_clutchRestSlider = nullptr;
    wxStaticText* m_clutchRestText = nullptr;
    wxButton* m_clutchRestBack = nullptr;
    wxButton* m_clutchRestNext = nullptr;
    wxButton* m_clutchRestCancel = nullptr;
    wxPanel* m_clutchPushPage = nullptr;
    wxStaticBitmap* m_clutchPushImage = nullptr;
    wxSlider* m_clutchPushSlider = nullptr;
    wxStaticText* m_clutchPushText = nullptr;
    wxButton* m_clutchPushBack = nullptr;
    wxButton* m_finishCalibrationButton = nullptr;
    wxButton* m_clutchPushCancel = nullptr;

    // Games tab: each pedal as games read it, and what decides whether they see the set.
    GamesTab* m_gamesTab = nullptr;

    // ---- The pedal table ----------------------------------------------------------------
    // Which members make up each pedal's controls and which device axis it is. The layout, the
    // bindings, the live display, the settings and the wizard all walk this one table: a control
    // added to every pedal is a column here and one use where it is built.
    using Page = PedalSetTemplatePanel;

    // A value row: label, "-", field, "+".
    struct RowMembers {
        wxStaticText* Page::*label;
        wxButton* Page::*minus;
        wxTextCtrl* Page::*text;
        wxButton* Page::*plus;
    };

    // A wizard page of the pedal: at rest or fully pushed.
    struct StepMembers {
        const char* instruction;
        wxPanel* Page::*page;
        wxStaticBitmap* Page::*image;
        wxSlider* Page::*slider;
        wxStaticText* Page::*text;
        wxButton* Page::*back; // null on the first step page
        wxButton* Page::*next; // "Finish calibration" on the last one
        wxButton* Page::*cancel;
    };

    struct Pedal {
        const char* name;      // "Throttle": its tab, accessible names and log messages
        const char* lowerName; // "throttle": in running text
        int axis;              // the device axis: 0 Rx, 1 Ry, 2 Rz
        wxPanel* Page::*tab;
        RowMembers bottom;
        calibration::PointEnd topEnd; // the top dead zone, or the brake's braking force
        RowMembers top;
        RowMembers min;
        RowMembers center;
        RowMembers max;
        wxSlider* Page::*axisSlider;
        wxCheckBox* Page::*rawCheck;
        wxButton* Page::*resetButton;
        const char* picture; // the wizard's drawing of the pedal
        StepMembers rest;
        StepMembers push;
        pedal_set::AxisCalibration Page::*capture; // what the wizard captured
    };

    // Throttle, brake, clutch: the order of the tabs and the wizard's pages, and the order in
    // which the settings are written.
    static const std::array<Pedal, 3>& Pedals();
    // Clutch, brake, throttle: the device's axis order, in which the wizard switches modes and
    // writes its captures.
    static const std::array<const Pedal*, 3>& DeviceOrder();
    // The pedal on a device axis; null for an axis the set does not have.
    static const Pedal* PedalOfAxis(int axis);

    // Whether one pedal's raw fields differ from what the page last loaded from or wrote to the
    // set: typed values, or values the set refused.
    bool HasUnwrittenValues(const Pedal& pedal) const;

private:
    // A dead-zone or braking-force field: the pedal's bottom end or its top end.
    struct PointField {
        const Pedal& pedal;
        calibration::PointEnd end;
    };
    enum class Direction { Down, Up };

    // Layout (PedalSetLayout.cpp).
    struct RowKind;
    void BuildControls();
    void BuildHeader(wxBoxSizer* pageSizer);
    void BuildSettingsTab();
    // Returns the tab's left column (dead zones and raw settings).
    wxSizer* BuildPedalTab(const Pedal& pedal);
    void BuildValueRow(wxWindow* parent, wxSizer* group, const Pedal& pedal, const RowMembers& row,
                       const RowKind& kind);
    void BuildLoadcellRow(wxWindow* parent, wxSizer* group);
    static wxSlider* NewPositionSlider(wxWindow* parent);
    void BuildCalibrationTab();
    // The Games tab (PedalSetGames.cpp).
    void BuildGamesTab();
    void ShowPollInGamesTab(const std::int32_t (&positions)[3]);
    // The tab reads the kernel where the device layer finds the set now.
    void FollowSetInGamesTab();
    void UpdateGamesTabKeeping();

    // Calibration wizard's pages (PedalSetWizard.cpp).
    void BuildCalibrationPages();
    void BuildStartPage();
    void BuildStepPage(const Pedal& pedal, const StepMembers& step, const char* stepName,
                       const wxBitmap& picture);

    void BindHandlers();
    void BindWizardHandlers();

    // Live display.
    void OnDevicePolled(DevicePolledEvent& event);

    // Settings on the device (PedalSetSettings.cpp).
    void ChooseInitialTab();
    void LoadCalibration();
    // LoadCalibration, with the fields of every pedal that holds typed values as they were.
    void LoadCalibrationKeepingTyped();
    void RememberWritten(std::initializer_list<const wxTextCtrl*> fields);
    void ReportInvalidField(const Pedal& pedal, const char* name, const wxTextCtrl* field);
    void SetRawField(wxTextCtrl* field, std::uint16_t value);
    void StepRawField(wxTextCtrl* field, Direction direction);
    void StepPointField(const PointField& field, Direction direction);
    void OnLoadcellChanged(wxCommandEvent& event);
    void OnRawToggled(const Pedal& pedal, bool ticked);
    // The Settings controls that write to the set or change its modes: every "-" and "+", the
    // "Raw" boxes and the resets.
    std::vector<wxWindow*> SettingsWriters() const;
    // What an unplugged set leaves without use: the writers, the load-cell choice, the sliders
    // and the wizard's buttons.
    std::vector<wxWindow*> UnpluggedControls() const;
    void OnResetCalibration(const Pedal& pedal);

    // Keeping (PedalSetKeeping.cpp).
    // The pedal's calibration as last loaded from or written to the set.
    std::optional<pedal_set::AxisCalibration> WrittenCalibration(const Pedal& pedal) const;
    void UpdateKeptStatus();
    void OfferToKeep();
    void TellKeepingOutcome(CalibrationKeeper::Outcome outcome, int status,
                            const std::string& said);
    void EndKeepingWait();
    void UpdateKeptStatusOfModel();
    // The set is back: it takes what was kept while it was out.
    void TakeKeptCalibrationHeldBack();

    // Calibration wizard (PedalSetWizardSteps.cpp).
    bool HasRawPosition() const;
    void TellNoPositionsYet();
    void FinishCalibration();
    void EndCalibration();
    void OnStartCalibration(wxCommandEvent& event);
    // Raw mode for every axis; false, with the axes already switched put back, when the set
    // refused one.
    bool SwitchAxesToRaw();
    void CaptureRest(const Pedal& pedal);
    void CapturePush(const Pedal& pedal);
    void RecordPush(const Pedal& pedal);
    void OnWizardBack(wxCommandEvent& event);
    void OnCancelCalibration(wxCommandEvent& event);
    void OnFinishCalibration(wxCommandEvent& event);
    void RestoreCalibrationModes();
    // The pedal's axis back to its "Raw" box's mode; when the set refuses, the axis stays raw and
    // the box is ticked to say so.
    void RestoreCalibrationMode(const Pedal& pedal);
    // While the wizard captures raw positions, nothing else writes or changes a mode.
    void LockSettingsForWizard();
    void UnlockSettings();

    // The wizard's captures, filled by its steps.
    // The wizard's captures.
    pedal_set::AxisCalibration m_clutchCalibration;
    pedal_set::AxisCalibration m_brakeCalibration;
    pedal_set::AxisCalibration m_throttleCalibration;
    // The slider positions the captures were made from, by axis: rest, then full press.
    struct Samples {
        int rest = 0;
        int push = 0;
    };
    std::array<Samples, 3> m_wizardSamples;
    // The Settings writers while the wizard runs, UnpluggedControls while the set is out.
    ControlLocks m_locks;
    bool m_unplugged = false;
    // Poll events handled so far, and how many had been queued when the wizard switched the axes
    // to raw: only a position from a later event is a raw one.
    std::uint64_t m_pollsHandled = 0;
    std::uint64_t m_pollsBeforeRaw = UINT64_MAX;

    // Each raw field's text as last loaded from or written to the device.
    std::map<const wxTextCtrl*, wxString> m_writtenText;
    // Raw fields whose missing number has been reported as an error since they were last edited.
    std::set<const wxTextCtrl*> m_reportedInvalid;
    wxString m_deviceName;

    CalibrationKeeper* m_keeper = nullptr; // not owned: the frame's
    // Kept for the set's product while the set was out: given to it once it is back.
    std::optional<pedal_set::SetCalibration> m_keptWhileOut;
    // The set's calibration as the Games tab last heard of it.
    std::optional<pedal_set::SetCalibration> m_gamesHeld;
    // The set's ids (vendor low, product high) where its calibration can be kept here.
    std::optional<std::uint32_t> m_keptVidPid;
    bool m_keeping = false; // a keeping program runs for this page, and the page waits for it
    // Ends the wait for a keeping program that does not end (KeepingWaitLimit()).
    std::unique_ptr<wxTimer> m_keepingWait;
    unsigned m_keepingRun = 0; // counts the keepings started, so a late end is known as late

    DIHandlerThread* m_thread; // not owned: the frame's device thread outlives its pages
    int m_deviceId;            // the device record this page shows
    int m_loadcellType;        // position of m_loadcellChoice

    // Templates: each field gets its own copy.
    wxIntegerValidator<unsigned char> m_deadzoneValidator;
    wxIntegerValidator<unsigned char> m_brakeForceValidator;
    wxIntegerValidator<unsigned short> m_rawValueValidator;
};
