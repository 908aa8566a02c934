// The pedal set page's "Games" tab: each pedal as games read it, live, beside this program's
// view, and under the bars (where games read the kernel's devices) the checks that decide
// whether a game sees the set at all.
//
// Threads: the tab lives on the GUI thread. While it shows, its watch reads the kernel and the
// system on a thread of its own (GamesSystem may read many files) and hands the GUI thread the
// latest axes under its lock and changed facts as queued events. The watch stops when the tab
// is hidden and is joined before the tab goes, so nothing is queued to a destroyed window.
#pragma once

#include "device/dinput/PedalSet.h"
#include "ui/GamesMath.h"
#include "ui/GamesSystem.h"

#include <wx/panel.h>
#include <wx/timer.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class GamesWatch;
class LevelBar;
class LiveText;
class wxFlexGridSizer;
class wxStaticText;
class wxThreadEvent;

class GamesTab : public wxPanel {
public:
    using Calibration = pedal_set::AxisCalibration;

    // What the tab shows of its page's set, asked for as it shows a poll or follows the set.
    class Source {
    public:
        // The axis's calibration as the page last loaded it from or wrote it to the set.
        virtual std::optional<Calibration> Held(int axis) const = 0;
        // Whether the axis's "Raw" box is ticked.
        virtual bool IsRaw(int axis) const = 0;
        // Whether the calibration wizard runs: it switches every axis to raw counts.
        virtual bool IsCalibrating() const = 0;
        // Where the device layer finds the set now; no node while it is out.
        virtual SetNode WhereIsSet() const = 0;
        // Whether the set's calibration is the one kept on this computer.
        virtual games::Kept Kept() const = 0;
        // The event node of the shaped set beside the set; empty while none runs.
        virtual std::string ShapedNode() const = 0;

    protected:
        ~Source() = default;
    };

    // `system` null: no kernel device behind the set (Windows, the simulated set), so no SDL
    // row and no checks. The tab reads the kernel where `source` says the set is now.
    GamesTab(wxWindow* parent, std::unique_ptr<GamesSystem> system, const Source& source);
    ~GamesTab() override;

    GamesTab(const GamesTab&) = delete;
    GamesTab& operator=(const GamesTab&) = delete;

    // The set reported `positions` (by device axis): shown with what the source holds, while the
    // tab shows.
    void ShowPositions(const std::int32_t (&positions)[3]);
    // The set may be elsewhere now (it went, came back, was replugged), and a shaped set may have
    // started or stopped beside it: the tab reads there.
    void FollowSet();
    // The page loaded or wrote a calibration, or what is kept changed.
    void HeldChanged();
    // One poll, by device axis (clutch, brake, throttle): the value the set reported, whether
    // the axis reports raw counts, and the calibration the page holds for it.
    struct Poll {
        std::array<std::int32_t, 3> reported{};
        std::array<bool, 3> raw{};
        std::array<std::optional<Calibration>, 3> calibration;
    };
    // Shows a poll while the tab shows; starts or stops the watch as the tab shows or not.
    void ShowPoll(const Poll& poll);
    // The tab was shown or hidden (its notebook changed pages).
    void UpdateShowing();
    bool IsWatching() const;
    // Where the set is now (no node while it is out): the tab reads the kernel there, and shows
    // nothing it read where the set was before.
    void Follow(const SetNode& set);
    // The shaped set beside the set is at `node` now (empty: none runs): the checks cover it.
    void FollowShaped(const std::string& node);

    // Whether the set's calibration is the one kept on this computer.
    void SetKept(games::Kept kept);
    // The page wrote a calibration to the set: programs that started before now read the old
    // limits.
    void CalibrationWritten();

    // The shaped set's curve of the axis beside "Games (SDL)" while games read the shaped set;
    // empty: they read the set itself.
    void ShowShapedCurve(int axis, const wxString& curve);

    bool HasSdlRow() const { return m_sdlRow; }
    const std::vector<games::Check>& Checks() const { return m_checks; }

    // The numbers shown, by device axis; they belong to the window hierarchy. They change with
    // every poll, so they are drawn by themselves (their label is the number).
    struct PedalTexts {
        LiveText* raw = nullptr;
        LiveText* program = nullptr;
        LiveText* games = nullptr; // null without the SDL row
    };
    std::array<PedalTexts, 3> m_texts{};
    // One text per check, in the order of Checks().
    std::vector<wxStaticText*> m_checkTexts;

private:
    struct Row {
        wxStaticText* caption = nullptr;
        LevelBar* bar = nullptr;
        LiveText* number = nullptr;
        LiveText* percent = nullptr;
    };
    struct PedalRows {
        Row raw;
        Row program;
        Row games;
    };

    void BuildPedal(wxSizer* sizer, const char* name, int axis);
    Row BuildRow(wxWindow* parent, wxFlexGridSizer* grid, const wxString& label,
                 const wxString& accessibleName);
    void OnFacts(wxThreadEvent& event);
    void ShowChecks();
    void StartWatch();
    void StopWatch();

    const Source& m_source;
    // The set's calibration as the tab last heard of it.
    std::optional<pedal_set::SetCalibration> m_held;
    const bool m_sdlRow;
    std::array<PedalRows, 3> m_rows{};
    wxPanel* m_checksPanel = nullptr;
    std::unique_ptr<GamesWatch> m_watch;
    wxTimer m_hiddenCheck; // stops the watch once the tab no longer shows
    games::SystemFacts m_facts;
    bool m_haveFacts = false;
    games::Kept m_kept = games::Kept::NotKept;
    std::optional<double> m_lastWrite; // seconds after boot
    std::vector<games::Check> m_checks;
};
