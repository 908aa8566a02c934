// The page of one pedal set: a header (the set's name, whether it is out, whether its
// calibration is kept here) over a notebook of the Settings tab, the Calibration tab and the
// Games tab. The page makes the device calls: it loads the set's calibration into the pedal tabs,
// writes their fields, switches the axes' modes, keeps the calibration on this computer and
// follows the set out and back in. Its files and classes:
//   PedalSetTemplatePanel.cpp  the page: building (whole or in parts), its controls, plugging
//   PageHeader.h/.cpp          PageHeader: the header, the page's first part
//   PageCalibration.h/.cpp     PageCalibration: the set's calibration loaded, written, switched
//   PageWrites.h/.cpp          PageWrites: the writes' history (undo, redo), the word on what
//                              the set holds (WriteStatus) and the fields it does not hold
//                              (UnwrittenMarks)
//   SetKeeping.h/.cpp          SetKeeping: keeping the calibration on this computer
//   Pedal.h/.cpp               Pedal: the three pedals as data, the table every part walks
//   SettingsTab.h/.cpp         SettingsTab: the Settings tab, a notebook of the pedal tabs
//   PedalTab.h/.cpp            PedalTab: one pedal's tab of the Settings notebook, built 3 times
//   CurveControls.h/.cpp       CurveControls: a pedal's response curve under its chart
//   ShapingMemory.h/.cpp       ShapingMemory: the set's curves and shaping choices, remembered
//   CalibrationWizard.h/.cpp   CalibrationWizard: the Calibration tab, its steps and captures
//   GamesTab.h/.cpp            GamesTab: each pedal as games read it, fed through its Source
//   ShapedSetControls.h/.cpp   ShapedSetControls: the Games tab's shaped set, through PedalShaper
//   TraceTab.h/.cpp            TraceTab: the last seconds of the pedals drawn, their noise
#pragma once

#include "ui/CalibrationKeeper.h"
#include "ui/CalibrationWizard.h"
#include "ui/ControlLocks.h"
#include "ui/GamesTab.h"
#include "ui/PageCalibration.h"
#include "ui/PageWrites.h"
#include "ui/Pedal.h"
#include "ui/PedalSetControls.h"
#include "ui/PedalTab.h"
#include "ui/ResponseMath.h"
#include "ui/SetKeeping.h"
#include "ui/SettingsTab.h"

#include <wx/panel.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class DIHandlerThread;
class DevicePolledEvent;
class PageHeader;
class PedalShaper;
class ShapedSetControls;
class TraceTab;
class wxBitmapButton;
class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxCommandEvent;
class wxChoice;
class wxNotebook;
class wxSimplebook;
class wxSlider;
class wxStaticBitmap;
class wxStaticLine;
class wxStaticText;
class wxTextCtrl;

class PedalSetTemplatePanel : public wxPanel,
                              private PedalSetControls,
                              private PedalTab::Owner,
                              private CalibrationWizard::Host,
                              private GamesTab::Source,
                              private SetKeeping::Page {
public:
    // Whole: the constructor builds the whole page. InParts: it builds the header and the empty
    // notebook only, and each BuildNextPart builds one more part, so that no single turn of the
    // event loop builds a whole page.
    enum class Building { Whole, InParts };

    PedalSetTemplatePanel(wxWindow* parent, DIHandlerThread* thread, int deviceId,
                          Building building = Building::Whole);
    ~PedalSetTemplatePanel() override;

    PedalSetTemplatePanel(const PedalSetTemplatePanel&) = delete;
    PedalSetTemplatePanel& operator=(const PedalSetTemplatePanel&) = delete;

    // Builds the next part: the throttle's tab, the Trace tab, the loading of the set's
    // calibration, the brake's and the clutch's tabs, the Calibration tab, the Games tab. Returns
    // whether parts remain. Until the set's calibration is loaded, the set is not read into the
    // page and polls are ignored; what the page is told about the set (unplugged, keeper, kept
    // calibration) takes effect once it is. From the loading on, the page shows its set (its
    // header and the tab it opens on, the Calibration tab built first where it opens on that)
    // and acts on it; the other tabs follow, each showing what the page holds of the set, and
    // what the page writes meanwhile of a pedal without a tab is what its tab then shows.
    bool BuildNextPart();
    // Whether every part is built.
    bool IsBuilt() const { return m_built; }
    // Whether the page shows its set: the set's calibration is loaded into the tab it opens on.
    bool IsShowingSet() const { return m_loaded; }

    int GetDeviceId() const { return m_deviceId; }
    const wxString& GetDeviceName() const { return m_deviceName; }

    // How a write of the page went: every axis taken by the set; an axis left out because a
    // field holds no number; or an axis the set refused (whatever else happened).
    using WriteOutcome = PageCalibration::WriteOutcome;
    // Writes the nine raw fields to the device as three axis calibrations (File > Save, and
    // every step and reset). An axis with a field that holds no number is left as the device
    // has it, and the log says why; so is an axis the set refused, whose fields stay unwritten.
    // A page not built yet holds nothing to write.
    WriteOutcome WriteCalibration();
    // Whether a raw field's text differs from what the page last loaded from or wrote to the set;
    // never on a page not built yet.
    bool HasUnwrittenValues() const;
    // Of one pedal.
    bool HasUnwrittenValues(const Pedal& pedal) const;

    // Keeping the calibration on this computer (SetKeeping). The keeper outlives the page; null,
    // or a set without an event node (simulated), leaves the page without it.
    void UseKeeper(CalibrationKeeper* keeper) { m_setKeeping.UseKeeper(keeper); }
    // The shaper of the Games tab's shaped set, which outlives the page; null: none.
    void UseShaper(PedalShaper* shaper);
    // Whether this page's set can have its calibration kept here.
    bool CanKeepCalibration() const { return m_setKeeping.CanKeepCalibration(); }
    // Whether what the set holds, as last loaded or written, is what is kept.
    bool IsCalibrationKept() const { return m_setKeeping.IsCalibrationKept(); }
    // File > Save after the write: keeps what the set holds, unless it is kept already. Tells
    // the user how it went once the keeping has ended.
    void KeepCalibration() { m_setKeeping.KeepCalibration(); }
    // Sets of one product share what is kept: after a keep, every other attached set of this
    // page's product is given the kept calibration through its own page, so that it holds it
    // now and restores it, not an older one, after a replug; each of those pages loads again.
    void ShareKeptCalibration() { m_setKeeping.ShareKeptCalibration(); }
    // Writes `axes` (device order) to this page's set and loads the page again; typed values
    // stay typed. A set that is out takes them once it is back.
    void TakeKeptCalibration(const pedal_set::SetCalibration& axes) {
        m_setKeeping.TakeKeptCalibration(axes);
    }

    // Edit > Undo and Redo of the page's history: each write the set took (a step, a reset, File >
    // Save, the wizard's finish, an undo or redo) is one step. Neither while the page is not
    // built, its set is out or the wizard runs. The names are the changes' ("Throttle Max");
    // empty when there is nothing to undo or redo. Undo writes what the set held before the
    // newest step and shows it; Redo what it held after the newest undone one. False when
    // nothing was done or the set refused (the history stays where it was).
    bool CanUndo() const;
    bool CanRedo() const;
    wxString UndoChange() const;
    wxString RedoChange() const;
    bool Undo();
    bool Redo();
    // Runs whenever what Undo and Redo can do may have changed.
    void OnHistoryChanged(std::function<void()> changed) { m_historyChanged = std::move(changed); }
    // The fields back to what the set holds, typed values dropped (the user chose not to write
    // them).
    void ShowSetValues();
    // The word under the header on what the set holds; its times from `clock`.
    wxStaticText* WriteStatusText() const;
    void UseClock(WriteStatus::Clock clock) { m_writes.UseClock(std::move(clock)); }

    // Whether the calibration wizard runs (a step page shows).
    bool IsCalibrating() const override;

    // The set went or came back. While it is out, the header says so, the sliders and every
    // control that writes to the set are disabled, and what the fields hold stays as it is;
    // once it is back, each control is as it was.
    void SetUnplugged(bool unplugged);
    bool IsUnplugged() const { return m_unplugged; }
    // What the header says while the set is out.
    static wxString UnpluggedText();
    // The system set a device's properties again: the page reads its set again, typed values
    // staying typed. Nothing while the set is out or the calibration wizard runs (it holds the
    // axes in raw reporting and reads them when it ends).
    void ReadSetAgain();

    // The page's parts, for the tests that drive it; each exists once it is built.
    static const std::array<Pedal, 3>& Pedals() { return Pedal::All(); }
    PedalTab& Tab(const Pedal& pedal) const;
    CalibrationWizard& Wizard() const;
    GamesTab& Games() const;
    // The Games tab's shaped set; null for a set without an event node.
    ShapedSetControls* ShapedSet() const { return m_shapedSet; }
    TraceTab& Trace() const;
    // File > Export trace: the last minute of polls the page saw, as CSV to `path`; false with
    // the system's reason in `error`.
    bool ExportTrace(const wxString& path, wxString& error) const;
    wxPanel* HeaderPanel() const;
    wxBitmapButton* InfoButton() const { return m_infoButton; }
    wxStaticText* DeviceNameText() const { return m_deviceNameText; }
    wxStaticText* UnpluggedLabel() const { return m_unpluggedText; }
    wxStaticText* KeptStatusText() const { return m_keptStatusText; }
    wxNotebook* Pages() const { return m_pages; }
    wxPanel* SettingsPage() const { return m_settingsPage; }
    wxNotebook* SettingsPages() const { return m_settingsPages; }

private:
    // Building.
    void BuildHeader();
    void BuildPedalTab(const Pedal& pedal);
    void BuildCalibrationTab();
    void BuildGamesTab();
    void BuildShapedSet();
    void BuildTraceTab();
    void LoadAndShow();
    void LockAgain();
    void OnDevicePolled(DevicePolledEvent& event);
    // Each pedal's raw count and output (in the pedals' order), as the charts and the trace
    // show them.
    std::array<response::Reading, 3> ReadingsOf(const std::int32_t (&positions)[3]) const;
    void TraceReadings(std::int64_t timeMs, const std::array<response::Reading, 3>& readings);

    // Loading and writing.
    void ChooseInitialTab();
    // What an unplugged set leaves without use: the writers, the load-cell choice, the sliders
    // and the wizard's buttons.
    std::vector<wxWindow*> UnpluggedControls() const;
    void HistoryChanged() const;
    // A raw field of a pedal tab was edited.
    void OnTextEdited(wxCommandEvent& event);

    // PedalTab::Owner.
    void WriteAllAxes(const wxString& change, Write write) override;
    bool SetRawMode(const Pedal& pedal, bool raw) override {
        return m_calibration.SetRawMode(pedal, raw);
    }
    // CalibrationWizard::Host.
    bool SwitchAxesToRaw() override { return m_calibration.SwitchAxesToRaw(); }
    void RestoreModes() override { m_calibration.RestoreModes(); }
    void LockSettings() override;
    void UnlockSettings() override;
    std::uint64_t PollsQueued() const override;
    std::uint64_t PollsHandled() const override { return m_pollsHandled; }
    Written WriteCaptures(const pedal_set::SetCalibration& captures) override;
    void ShowWritten(bool taken) override;
    const wxString& DeviceName() const override { return m_deviceName; }
    wxWindow* QuestionParent() const override { return GetParent(); }
    // GamesTab::Source.
    std::optional<pedal_set::AxisCalibration> Held(int axis) const override;
    bool IsRaw(int axis) const override;
    SetNode WhereIsSet() const override;
    games::Kept Kept() const override { return m_setKeeping.Kept(); }
    std::string ShapedNode() const override;
    void EnableControl(wxWindow* control, bool enabled) override {
        m_locks.SetEnabled(control, enabled);
    }
    // SetKeeping::Page and CalibrationWizard::Host.
    std::optional<pedal_set::AxisCalibration> WrittenCalibration(const Pedal& pedal) const override;
    void WriteAxesAndLoad(const pedal_set::SetCalibration& axes) override;
    bool IsSetOut() const override { return m_unplugged; }
    bool IsPageBuilt() const override { return m_loaded; }
    wxStaticText* KeptStatusLabel() const override { return m_keptStatusText; }
    void KeptChanged() override;
    std::vector<SetKeeping*> KeepingsOfPages() const override;
    wxPanel& Window() override { return *this; }

    // The parts, in the order they are built.
    std::array<PedalTab*, 3> m_tabs{}; // in the pedals' order
    CalibrationWizard* m_wizard = nullptr;
    GamesTab* m_gamesTab = nullptr;
    ShapedSetControls* m_shapedSet = nullptr;
    PedalShaper* m_shaper = nullptr; // not owned
    TraceTab* m_traceTab = nullptr;
    std::size_t m_partsBuilt = 0;
    bool m_loaded = false; // the set's calibration was loaded: the page shows and acts on it
    bool m_built = false;  // every part is built

    // The Settings writers while the wizard runs, UnpluggedControls while the set is out.
    ControlLocks m_locks;
    bool m_unplugged = false;
    // Poll events handled so far.
    std::uint64_t m_pollsHandled = 0;
    wxString m_deviceName;
    wxString m_setKey; // LoadcellMemory::KeyOf the set, from the first pedal tab on

    DIHandlerThread* m_thread;     // not owned: the frame's device thread outlives its pages
    int m_deviceId;                // the device record this page shows
    SetKeeping m_setKeeping;       // keeping the set's calibration on this computer
    PageCalibration m_calibration; // what the pedal tabs show of the set's calibration
    PageWrites m_writes;           // every write and load of it, as the user sees them
    std::function<void()> m_historyChanged;
};
