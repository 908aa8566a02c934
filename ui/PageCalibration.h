// What a pedal set's page shows of the set's calibration: read from the set into the pedal
// tabs, written from their fields to the set, and the axes' modes switched. A pedal whose tab is
// not built yet is held here as its tab would show it, and written so: what reaches the set is
// what the page shows, and the tab shows it once it is built (ShowOnNewTab).
#pragma once

#include "device/dinput/PedalSet.h"

#include <wx/string.h>

#include <array>
#include <functional>
#include <optional>

class DIHandlerThread;
class PedalTab;
struct Pedal;

class PageCalibration {
public:
    // How a write of the page went: every axis taken by the set; an axis left out because a
    // field holds no number; or an axis the set refused (whatever else happened).
    enum class WriteOutcome { Taken, Unreadable, Refused };

    // `tabs` in the pedals' order, as the page holds them; `changed` runs after every load and
    // write of the tabs (what the set holds may have changed).
    PageCalibration(const std::array<PedalTab*, 3>& tabs, DIHandlerThread& thread, int deviceId,
                    const wxString& deviceName, std::function<void()> changed);

    // The set's calibration into the tabs.
    void Load();
    // Load, with the fields of every pedal that holds typed values as they were.
    void LoadKeepingTyped();
    // The tabs' fields to the set, as three axis calibrations.
    WriteOutcome Write();
    // How many axes the set took at the last Write.
    int AxesTakenLast() const { return m_axesTakenLast; }
    // Writes `axes` (device order) to the set; whether it took every one.
    bool WriteAxes(const pedal_set::SetCalibration& axes);

    // What the page shows as the set's calibration of `pedal`, as last loaded or written: its
    // tab's, or what its tab will show once built; nothing when it could not be read.
    std::optional<pedal_set::AxisCalibration> Held(const Pedal& pedal) const;
    // Whether what the page shows of `pedal` looks as an uncalibrated set's does.
    bool LooksUncalibrated(const Pedal& pedal) const;
    // The pedal's tab, built after the set was loaded, shows what the page holds of its axis.
    void ShowOnNewTab(const Pedal& pedal);

    bool SetRawMode(const Pedal& pedal, bool raw);
    // Raw mode for every axis; false, with the axes already switched put back, when the set
    // refused one.
    bool SwitchAxesToRaw();
    // Each axis back to the mode its tab's "Raw" box shows.
    void RestoreModes();

private:
    // A pedal without a tab: what its tab would show.
    struct Untabbed {
        bool loaded = false;
        std::optional<pedal_set::AxisCalibration> held;
    };

    // The axis back to what its tab's "Raw" box shows; calibrated where it has no tab yet.
    void RestoreMode(const Pedal& pedal);

    const std::array<PedalTab*, 3>& m_tabs;
    std::array<Untabbed, 3> m_untabbed{}; // in the pedals' order
    DIHandlerThread& m_thread;            // the frame's device thread outlives its pages
    int m_deviceId;
    const wxString& m_deviceName; // the page's
    std::function<void()> m_changed;
    int m_axesTakenLast = 0;
};
