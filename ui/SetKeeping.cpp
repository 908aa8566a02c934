#include "ui/SetKeeping.h"

#include "device/DIHandlerThread.h"
#include "ui/OneQuestion.h"
#include "ui/Pedal.h"
#include "ui/PedalSetDetails.h"

#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

#include <cstddef>
#include <functional>
#include <utility>

namespace {

constexpr const char* kCaption = "Brenvik Control Panel";

// A one-shot timer that runs a function.
class Deadline : public wxTimer {
public:
    explicit Deadline(std::function<void()> reached) : m_reached(std::move(reached)) {}
    void Notify() override { m_reached(); }

private:
    std::function<void()> m_reached;
};

} // namespace

SetKeeping::SetKeeping(Page& page, DIHandlerThread& thread, int deviceId)
    : m_page(page), m_thread(thread), m_deviceId(deviceId) {}

SetKeeping::~SetKeeping() = default;

void SetKeeping::UseKeeper(CalibrationKeeper* keeper) {
    m_keeper = keeper;
    m_keptVidPid.reset();
    if (m_keeper != nullptr) {
        // Only a set the kernel reports has limits that udev can set at its plug.
        const PedalSetDetails details = GatherPedalSetDetails(m_thread, m_deviceId);
        if (!details.node.empty())
            m_keptVidPid = details.vidPid;
    }
    if (wxStaticText* label = m_page.KeptStatusLabel())
        label->Show(CanKeepCalibration());
    UpdateKeptStatus();
}

bool SetKeeping::IsCalibrationKept() const {
    if (!CanKeepCalibration())
        return false;
    const auto kept =
        m_keeper->Kept(pedal_set::VendorOf(*m_keptVidPid), pedal_set::ProductOf(*m_keptVidPid));
    if (!kept)
        return false;
    for (const Pedal* pedal : Pedal::DeviceOrder()) {
        const auto written = m_page.WrittenCalibration(*pedal);
        if (!written || *written != (*kept)[static_cast<std::size_t>(pedal->axis)])
            return false;
    }
    return true;
}

games::Kept SetKeeping::Kept() const {
    if (!CanKeepCalibration() ||
        !m_keeper->Kept(pedal_set::VendorOf(*m_keptVidPid), pedal_set::ProductOf(*m_keptVidPid)))
        return games::Kept::NotKept;
    return IsCalibrationKept() ? games::Kept::Held : games::Kept::Differs;
}

void SetKeeping::UpdateKeptStatus() {
    if (!m_page.IsPageBuilt())
        return;
    m_page.KeptChanged();
    if (!CanKeepCalibration())
        return;
    wxStaticText* label = m_page.KeptStatusLabel();
    label->SetLabel(IsCalibrationKept()
                        ? wxString("Kept on this computer")
                        : wxString::FromUTF8("Not kept on this computer \u2013 File > Save"));
    label->GetParent()->Layout();
}

void SetKeeping::UpdateKeptStatusOfModel() {
    // Sets of one product share the kept calibration: every page of it may have become kept, or
    // stopped being so. Pages of other products are left alone.
    if (!CanKeepCalibration()) {
        UpdateKeptStatus();
        return;
    }
    for (SetKeeping* keeping : m_page.KeepingsOfPages())
        if (keeping == this || keeping->m_keptVidPid == m_keptVidPid)
            keeping->UpdateKeptStatus();
}

void SetKeeping::KeepCalibration() {
    if (!CanKeepCalibration() || m_keeping || IsCalibrationKept())
        return;
    pedal_set::SetCalibration axes{};
    for (const Pedal* pedal : Pedal::DeviceOrder()) {
        const auto written = m_page.WrittenCalibration(*pedal);
        if (!written)
            return; // an axis the device could not be told: nothing consistent to keep
        axes[static_cast<std::size_t>(pedal->axis)] = *written;
    }
    m_keeping = true;
    const unsigned run = ++m_keepingRun;
    wxWeakRef<SetKeeping> keeping(this);
    // The keeping program has limits of its own, but pkexec and its password prompt do not: the
    // page never waits longer than this.
    m_keepingWait = std::make_unique<Deadline>([keeping] {
        if (keeping)
            keeping->EndKeepingWait();
    });
    m_keepingWait->StartOnce(static_cast<int>(KeepingWaitLimit().count()));
    m_keeper->Keep(
        pedal_set::VendorOf(*m_keptVidPid), pedal_set::ProductOf(*m_keptVidPid), axes,
        [keeping, run](CalibrationKeeper::Outcome outcome, int status, const std::string& said) {
            if (outcome != CalibrationKeeper::Outcome::Kept && !said.empty())
                wxLogInfo("The keeping program said: %s", wxString::FromUTF8(said));
            if (!keeping)
                return;
            // The other sets of the product take the kept calibration as theirs, so that none
            // of them gives an older one back after a replug.
            if (outcome == CalibrationKeeper::Outcome::Kept ||
                outcome == CalibrationKeeper::Outcome::KeptNotApplied)
                keeping->ShareKeptCalibration();
            keeping->UpdateKeptStatusOfModel();
            // Ended after the page stopped waiting: the header says how it went.
            if (!keeping->m_keeping || run != keeping->m_keepingRun)
                return;
            keeping->m_keeping = false;
            keeping->m_keepingWait.reset();
            question::TellAfter(keeping->m_page.Window(), [keeping, outcome, status, said] {
                if (keeping)
                    keeping->TellKeepingOutcome(outcome, status, said);
            });
        });
}

void SetKeeping::EndKeepingWait() {
    if (!m_keeping)
        return;
    m_keeping = false;
    UpdateKeptStatusOfModel();
    wxWeakRef<SetKeeping> keeping(this);
    question::TellAfter(m_page.Window(), [keeping] {
        if (!keeping)
            return;
        wxMessageDialog dialog(
            wxGetTopLevelParent(&keeping->m_page.Window()),
            wxString::Format("The keeping did not finish in time: the program no longer waits "
                             "for it. The calibration holds until %s is unplugged; File > Save "
                             "tries to keep it again.",
                             keeping->m_page.DeviceName()),
            kCaption, wxOK | wxICON_WARNING);
        question::Show(dialog);
    });
}

void SetKeeping::TellKeepingOutcome(CalibrationKeeper::Outcome outcome, int status,
                                    const std::string& said) {
    const wxString& name = m_page.DeviceName();
    wxString message;
    long icon = wxICON_INFORMATION;
    switch (outcome) {
    case CalibrationKeeper::Outcome::Kept: {
        message = wxString::Format("The calibration of %s is kept on this computer. Games started "
                                   "from now on use it; a running game must reopen its "
                                   "controllers.",
                                   name);
        int sameModel = 0;
        // A set that is out takes it once it is back.
        for (const auto& record : m_thread.GetDevices())
            if (record.kind == DEVICE_KIND_PEDAL_SET && record.attached && m_keptVidPid &&
                record.vidPid == *m_keptVidPid)
                ++sameModel;
        if (sameModel > 1)
            message += wxString::Format(" Pedal sets of the same model share one kept "
                                        "calibration: all %d attached now use it.",
                                        sameModel);
        break;
    }
    case CalibrationKeeper::Outcome::KeptNotApplied:
        message = wxString::Format("The calibration is kept on this computer. It applies to %s "
                                   "when it is next plugged in.",
                                   name);
        break;
    case CalibrationKeeper::Outcome::Dismissed:
        message = wxString::Format(
            "The calibration was not kept on this computer: it holds until %s is unplugged.", name);
        icon = wxICON_WARNING;
        break;
    case CalibrationKeeper::Outcome::NoPermission:
        message = wxString::Format("The calibration could not be kept on this computer (no "
                                   "permission). It holds until %s is unplugged.",
                                   name);
        icon = wxICON_WARNING;
        break;
    case CalibrationKeeper::Outcome::Failed:
        message = wxString::Format("The calibration could not be kept on this computer: the "
                                   "keeping program ended with status %d. It holds until %s is "
                                   "unplugged.",
                                   status, name);
        // What failed and how, in the keeping program's words.
        if (!said.empty())
            message += "\n\n" + wxString::FromUTF8(said);
        icon = wxICON_ERROR;
        break;
    }
    wxMessageDialog dialog(wxGetTopLevelParent(&m_page.Window()), message, kCaption, wxOK | icon);
    question::Show(dialog);
}

void SetKeeping::OfferToKeep() {
    if (!CanKeepCalibration() || IsCalibrationKept())
        return;
    question::AskAfter(m_page.Window(), [this] {
        wxMessageDialog dialog(wxGetTopLevelParent(&m_page.Window()),
                               "Keep this calibration on this computer?", kCaption,
                               wxYES_NO | wxICON_QUESTION);
        if (question::Show(dialog) == wxID_YES)
            KeepCalibration();
    });
}

// Sets of one product share the calibration kept on this computer: the system applies it to
// each of them at its next plug. After a keep, the other sets of the product attached now are
// given it at once, each through its own page, so that every page shows what its set holds and
// no set's device object later restores an older calibration over the kept one after a replug.
void SetKeeping::ShareKeptCalibration() {
    if (!CanKeepCalibration())
        return;
    const auto kept =
        m_keeper->Kept(pedal_set::VendorOf(*m_keptVidPid), pedal_set::ProductOf(*m_keptVidPid));
    if (!kept)
        return;
    for (SetKeeping* other : m_page.KeepingsOfPages())
        if (other != this && other->m_keptVidPid == m_keptVidPid)
            other->TakeKeptCalibration(*kept);
}

// An axis the set refuses keeps what it had, and the log says why; the page then shows what the
// set holds, and its header tells whether that is what is kept. A pedal with typed values keeps
// them, still to be written. A set that is out is given the kept calibration once it is back:
// until then its page stays as it is. A page not built yet reads what its set took once it is.
void SetKeeping::TakeKeptCalibration(const pedal_set::SetCalibration& axes) {
    if (m_page.IsSetOut()) {
        m_keptWhileOut = axes;
        return;
    }
    m_page.WriteAxesAndLoad(axes);
}

void SetKeeping::TakeKeptCalibrationHeldBack() {
    if (!m_keptWhileOut || m_page.IsSetOut())
        return;
    const pedal_set::SetCalibration axes = *m_keptWhileOut;
    m_keptWhileOut.reset();
    TakeKeptCalibration(axes);
}
