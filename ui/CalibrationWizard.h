// The Calibration tab: a book without tabs holding the guided calibration, a start page, a rest
// and a full-press page for each pedal, and a summary. Each pedal is measured at rest (the median
// of its last second once it has been still that long) and over its full press (the median of
// the top of the press); the summary shows the calibrations those give, and they are written to
// the set only from there. While it runs the axes report raw sensor values, so the positions
// measured are the sensor's own; the wizard asks its host for everything that touches the set or
// the Settings tab.
#pragma once

#include "device/dinput/PedalSet.h"
#include "ui/MeasuredCalibration.h"
#include "ui/Pedal.h"
#include "ui/PressMeasure.h"
#include "ui/RestMeasure.h"

#include <wx/panel.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

class wxBitmap;
class CalibrationSummary;
class wxBookCtrlEvent;
class wxButton;
class wxCommandEvent;
class wxSimplebook;
class wxSlider;
class wxStaticBitmap;
class wxStaticText;

class CalibrationWizard : public wxPanel {
public:
    // What the wizard asks of the page that holds it.
    class Host {
    public:
        // Raw mode for every axis; false, with the axes already switched put back, when the set
        // refused one.
        virtual bool SwitchAxesToRaw() = 0;
        // Each axis back to the mode its "Raw" box on the Settings tab shows.
        virtual void RestoreModes() = 0;
        // While the wizard captures raw positions, nothing else writes or changes a mode.
        virtual void LockSettings() = 0;
        virtual void UnlockSettings() = 0;
        // A control of the wizard enabled or disabled for the wizard's own reason; a set that is
        // out keeps it disabled until it is back.
        virtual void EnableControl(wxWindow* control, bool enabled) = 0;
        // Poll events queued to the page so far, and handled by it so far: only a position from
        // an event queued after the switch to raw is a raw one.
        virtual std::uint64_t PollsQueued() const = 0;
        virtual std::uint64_t PollsHandled() const = 0;
        enum class Written { Not, Taken, Refused };
        // Writes the captures (by device axis) to the set; Not when it is out.
        virtual Written WriteCaptures(const pedal_set::SetCalibration& captures) = 0;
        // After the wizard ended: the Settings tab loads what the set holds, and keeping is
        // offered for a calibration the set took whole.
        virtual void ShowWritten(bool taken) = 0;
        virtual const wxString& DeviceName() const = 0;
        // The calibration the pedal holds now, as last written or read; none when unknown.
        virtual std::optional<pedal_set::AxisCalibration>
        WrittenCalibration(const Pedal& pedal) const = 0;
        // Where the wizard's questions are shown.
        virtual wxWindow* QuestionParent() const = 0;

    protected:
        ~Host() = default;
    };

    CalibrationWizard(wxWindow* parent, Host& host);

    // A page of a pedal: at rest or fully pushed.
    struct Step {
        wxPanel* page = nullptr;
        wxStaticBitmap* image = nullptr;
        wxSlider* slider = nullptr;
        wxStaticText* number = nullptr; // "Step 1 of 6"
        wxStaticText* text = nullptr;
        // What is measured: "Keep the brake still" until the pedal rests, the press held.
        wxStaticText* status = nullptr;
        wxButton* back = nullptr; // null on the first step page
        wxButton* next = nullptr;
        wxButton* cancel = nullptr;
    };

    wxSimplebook* Book() const { return m_book; }
    wxPanel* StartPage() const { return m_startPage; }
    wxStaticText* StartText() const { return m_startText; }
    wxButton* StartButton() const { return m_startButton; }
    const Step& RestStep(const Pedal& pedal) const { return m_steps.at(pedal.Index()).rest; }
    const Step& PushStep(const Pedal& pedal) const { return m_steps.at(pedal.Index()).push; }
    CalibrationSummary& Summary() const { return *m_summary; }
    // The summary's "Finish calibration".
    wxButton* FinishButton() const;

    // Whether a step page shows.
    bool IsCalibrating() const;
    // The pedals' positions by device axis, read at `timeMs` (milliseconds of a steady clock):
    // the sliders follow, whichever page shows, and a raw position of the pedal whose step shows
    // is measured.
    void ShowPositions(const std::int32_t (&positions)[3], std::int64_t timeMs);
    // The buttons and sliders an unplugged set leaves without use.
    std::vector<wxWindow*> SetControls() const;

private:
    struct PedalSteps {
        Step rest;
        Step push;
    };
    // What a pedal's steps measure.
    struct Measures {
        RestMeasure rest;
        PressMeasure press;
    };

    void BuildStartPage();
    void BuildStepPage(const Pedal& pedal, Step& step, const char* stepName,
                       const char* instruction, const wxBitmap& picture, int number);
    void BindHandlers();
    // The button that goes on from the page at `page` of the book: "Next" or, on the summary,
    // "Finish calibration".
    wxButton* ForwardButtonOf(std::size_t page) const;
    // Turns the book to `page`, with the keyboard on its forward button.
    void ShowPage(std::size_t page);
    // The forward button of the step shown takes the focus and is the default; on the start
    // page no button of the wizard is the default.
    void FocusForward();
    void OnTabChanged(wxBookCtrlEvent& event);

    bool HasRawPosition() const;
    void TellNoPositionsYet();
    void OnStart(wxCommandEvent& event);
    // A new measure of the pedal whose step `page` is, when it is one.
    void StartMeasuring(std::size_t page);
    void Measure(const Pedal& pedal, bool rest, int count, std::int64_t timeMs);
    void ShowRestStatus(const Pedal& pedal);
    void CaptureRest(const Pedal& pedal);
    void TakeRest(const Pedal& pedal);
    void CapturePush(const Pedal& pedal);
    void OnBack(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnFinish(wxCommandEvent& event);
    void Finish();
    void End();

    Host& m_host;
    wxSimplebook* m_book = nullptr;
    wxPanel* m_startPage = nullptr;
    wxStaticText* m_startText = nullptr;
    wxButton* m_startButton = nullptr;
    std::array<PedalSteps, 3> m_steps; // in the pedals' order
    CalibrationSummary* m_summary = nullptr;

    // In the pedals' order: what the step shown measures, and what the steps took.
    std::array<Measures, 3> m_measures;
    std::array<calibration::Measured, 3> m_measured{};
    // "Next" was pressed on a rest step before the pedal was still: the step goes on by itself
    // once it is.
    bool m_restArmed = false;
    bool m_goingOnByItself = false; // while such a step goes on
    // How many poll events had been queued when the axes were switched to raw.
    std::uint64_t m_pollsBeforeRaw = UINT64_MAX;
};
