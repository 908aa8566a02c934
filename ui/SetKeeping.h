// Keeping a pedal set's calibration on this computer, for the set's page: the header's kept
// status, File > Save's keeping, the wizard's offer to keep, sharing what is kept with the other
// sets of the product, and a set that is out taking what was kept once it is back. Every message
// opens once the handler that led to it has returned.
#pragma once

#include "device/dinput/PedalSet.h"
#include "ui/CalibrationKeeper.h"
#include "ui/GamesMath.h"

#include <wx/string.h>
#include <wx/timer.h>
#include <wx/tracker.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DIHandlerThread;
class wxPanel;
class wxStaticText;
struct Pedal;

class SetKeeping : public wxTrackable {
public:
    // What the keeping asks of the page it serves.
    class Page {
    public:
        // The pedal's calibration as the page last loaded it from or wrote it to the set;
        // nothing on a page not built yet.
        virtual std::optional<pedal_set::AxisCalibration>
        WrittenCalibration(const Pedal& pedal) const = 0;
        // Writes `axes` (device order) to the set and, once the page is built, loads it again
        // with typed values staying typed.
        virtual void WriteAxesAndLoad(const pedal_set::SetCalibration& axes) = 0;
        virtual const wxString& DeviceName() const = 0;
        virtual bool IsSetOut() const = 0;
        virtual bool IsPageBuilt() const = 0;
        // The label that shows the kept status; null until the header is built.
        virtual wxStaticText* KeptStatusLabel() const = 0;
        // What is kept, or whether it is what the set holds, may have changed (the Games tab).
        virtual void KeptChanged() = 0;
        // The keepings of every page of a set, this one's included.
        virtual std::vector<SetKeeping*> KeepingsOfPages() const = 0;
        // The page's window: the questions' owner and parent.
        virtual wxPanel& Window() = 0;

    protected:
        ~Page() = default;
    };

    SetKeeping(Page& page, DIHandlerThread& thread, int deviceId);
    ~SetKeeping();
    SetKeeping(const SetKeeping&) = delete;
    SetKeeping& operator=(const SetKeeping&) = delete;

    // The keeper outlives the page; null, or a set without an event node (simulated), leaves the
    // page without it.
    void UseKeeper(CalibrationKeeper* keeper);
    // Whether the set can have its calibration kept here.
    bool CanKeepCalibration() const { return m_keptVidPid.has_value(); }
    // Whether what the set holds, as last loaded or written, is what is kept.
    bool IsCalibrationKept() const;
    // What the Games tab says of it.
    games::Kept Kept() const;
    // Keeps what the set holds, unless it is kept already; tells the user how it went once the
    // keeping has ended.
    void KeepCalibration();
    // After the wizard wrote the set: asks whether to keep it.
    void OfferToKeep();
    // Every other attached set of the product takes what is kept, through its own page.
    void ShareKeptCalibration();
    // The set takes `axes`, or once it is back when it is out.
    void TakeKeptCalibration(const pedal_set::SetCalibration& axes);
    // The set is back: it takes what was kept while it was out.
    void TakeKeptCalibrationHeldBack();
    // The header says again whether the calibration is kept. A page not built yet says nothing:
    // it has not read its set.
    void UpdateKeptStatus();
    // Every page of the set's product says it again: what the set holds, or what is kept, may
    // have changed for each of them.
    void UpdateKeptStatusOfModel();

private:
    void TellKeepingOutcome(CalibrationKeeper::Outcome outcome, int status,
                            const std::string& said);
    void EndKeepingWait();

    Page& m_page;
    DIHandlerThread& m_thread; // the frame's device thread outlives its pages
    int m_deviceId;

    CalibrationKeeper* m_keeper = nullptr; // not owned: the frame's
    // Kept for the set's product while the set was out: given to it once it is back.
    std::optional<pedal_set::SetCalibration> m_keptWhileOut;
    // The set's ids (vendor low, product high) where its calibration can be kept here.
    std::optional<std::uint32_t> m_keptVidPid;
    bool m_keeping = false; // a keeping program runs for this page, and the page waits for it
    // Ends the wait for a keeping program that does not end (KeepingWaitLimit()).
    std::unique_ptr<wxTimer> m_keepingWait;
    unsigned m_keepingRun = 0; // counts the keepings started, so a late end is known as late
};
