// Keeping the set's calibration on this computer: the header's status, File > Save's keeping
// and the wizard's offer. Every message opens once the handler that led to it has returned.
#include "ui/OneQuestion.h"
#include "ui/PedalSetDetails.h"
#include "ui/PedalSetTemplatePanel.h"

#include "device/DIHandlerThread.h"

#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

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

void PedalSetTemplatePanel::UseKeeper(CalibrationKeeper* keeper) {
    m_keeper = keeper;
    m_keptVidPid.reset();
    if (m_keeper != nullptr) {
        // Only a set the kernel reports has limits that udev can set at its plug.
        const PedalSetDetails details = GatherPedalSetDetails(*m_thread, m_deviceId);
        if (!details.node.empty())
            m_keptVidPid = details.vidPid;
    }
    if (m_keptStatusText != nullptr)
        m_keptStatusText->Show(CanKeepCalibration());
    UpdateKeptStatus();
}

bool PedalSetTemplatePanel::IsCalibrationKept() const {
    if (!CanKeepCalibration())
        return false;
    const auto kept =
        m_keeper->Kept(pedal_set::VendorOf(*m_keptVidPid), pedal_set::ProductOf(*m_keptVidPid));
    if (!kept)
        return false;
    for (const Pedal* pedal : Pedal::DeviceOrder()) {
        const auto written = WrittenCalibration(*pedal);
        if (!written || *written != (*kept)[static_cast<std::size_t>(pedal->axis)])
            return false;
    }
    return true;
}

// A page not built yet says nothing: it has not read its set.
void PedalSetTemplatePanel::UpdateKeptStatus() {
    if (!m_built)
        return;
    m_gamesTab->HeldChanged();
    if (!CanKeepCalibration())
        return;
    m_keptStatusText->SetLabel(
        IsCalibrationKept() ? wxString("Kept on this computer")
                            : wxString::FromUTF8("Not kept on this computer \u2013 File > Save"));
    m_headerPanel->Layout();
}

void PedalSetTemplatePanel::UpdateKeptStatusOfModel() {
    // Sets of one product share the kept calibration: every page may have become kept, or
    // stopped being so.
    for (wxWindow* sibling : GetParent()->GetChildren())
        if (auto* other = dynamic_cast<PedalSetTemplatePanel*>(sibling))
            other->UpdateKeptStatus();
}

void PedalSetTemplatePanel::KeepCalibration() {
    if (!CanKeepCalibration() || m_keeping || IsCalibrationKept())
        return;
    pedal_set::SetCalibration axes{};
    for (const Pedal* pedal : Pedal::DeviceOrder()) {
        const auto written = WrittenCalibration(*pedal);
        if (!written)
            return; // an axis the device could not be told: nothing consistent to keep
        axes[static_cast<std::size_t>(pedal->axis)] = *written;
    }
    m_keeping = true;
    const unsigned run = ++m_keepingRun;
    wxWeakRef<PedalSetTemplatePanel> page(this);
    // The keeping program has limits of its own, but pkexec and its password prompt do not: the
    // page never waits longer than this.
    m_keepingWait = std::make_unique<Deadline>([page] {
        if (page)
            page->EndKeepingWait();
    });
    m_keepingWait->StartOnce(static_cast<int>(KeepingWaitLimit().count()));
    m_keeper->Keep(
        pedal_set::VendorOf(*m_keptVidPid), pedal_set::ProductOf(*m_keptVidPid), axes,
        [page, run](CalibrationKeeper::Outcome outcome, int status, const std::string& said) {
            if (outcome != CalibrationKeeper::Outcome::Kept && !said.empty())
                wxLogInfo("The keeping program said: %s", wxString::FromUTF8(said));
            if (!page)
                return;
            // The other sets of the product take the kept calibration as theirs, so that none
            // of them gives an older one back after a replug.
            if (outcome == CalibrationKeeper::Outcome::Kept ||
                outcome == CalibrationKeeper::Outcome::KeptNotApplied)
                page->ShareKeptCalibration();
            page->UpdateKeptStatusOfModel();
            // Ended after the page stopped waiting: the header says how it went.
            if (!page->m_keeping || run != page->m_keepingRun)
                return;
            page->m_keeping = false;
            page->m_keepingWait.reset();
            question::TellAfter(*page, [page, outcome, status, said] {
                if (page)
                    page->TellKeepingOutcome(outcome, status, said);
            });
        });
}

void PedalSetTemplatePanel::EndKeepingWait() {
    if (!m_keeping)
        return;
    m_keeping = false;
    UpdateKeptStatusOfModel();
    wxWeakRef<PedalSetTemplatePanel> page(this);
    question::TellAfter(*this, [page] {
        if (!page)
            return;
        wxMessageDialog dialog(
            wxGetTopLevelParent(page),
            wxString::Format("The keeping did not finish in time: the program no longer waits "
                             "for it. The calibration holds until %s is unplugged; File > Save "
                             "tries to keep it again.",
                             page->m_deviceName),
            kCaption, wxOK | wxICON_WARNING);
        question::Show(dialog);
    });
}

void PedalSetTemplatePanel::TellKeepingOutcome(CalibrationKeeper::Outcome outcome, int status,
                                               const std::string& said) {
    wxString message;
    long icon = wxICON_INFORMATION;
    switch (outcome) {
    case CalibrationKeeper::Outcome::Kept: {
        message = wxString::Format("The calibration of %s is kept on this computer. Games started "
                                   "from now on use it; a running game must reopen its "
                                   "controllers.",
                                   m_deviceName);
        int sameModel = 0;
        // A set that is out takes it once it is back.
        for (const auto& record : m_thread->GetDevices())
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
                                   m_deviceName);
        break;
    case CalibrationKeeper::Outcome::Dismissed:
        message = wxString::Format(
            "The calibration was not kept on this computer: it holds until %s is unplugged.",
            m_deviceName);
        icon = wxICON_WARNING;
        break;
    case CalibrationKeeper::Outcome::NoPermission:
        message = wxString::Format("The calibration could not be kept on this computer (no "
                                   "permission). It holds until %s is unplugged.",
                                   m_deviceName);
        icon = wxICON_WARNING;
        break;
    case CalibrationKeeper::Outcome::Failed:
        message = wxString::Format("The calibration could not be kept on this computer: the "
                                   "keeping program ended with status %d. It holds until %s is "
                                   "unplugged.",
                                   status, m_deviceName);
        // What failed and how, in the keeping program's words.
        if (!said.empty())
            message += "\n\n" + wxString::FromUTF8(said);
        icon = wxICON_ERROR;
        break;
    }
    wxMessageDialog dialog(wxGetTopLevelParent(this), message, kCaption, wxOK | icon);
    question::Show(dialog);
}

void PedalSetTemplatePanel::OfferToKeep() {
    if (!CanKeepCalibration() || IsCalibrationKept())
        return;
    question::AskAfter(*this, [this] {
        wxMessageDialog dialog(wxGetTopLevelParent(this), "Keep this calibration on this computer?",
                               kCaption, wxYES_NO | wxICON_QUESTION);
        if (question::Show(dialog) == wxID_YES)
            KeepCalibration();
    });
}

// Sets of one product share the calibration kept on this computer: the system applies it to
// each of them at its next plug. After a keep, the other sets of the product attached now are
// given it at once, each through its own page, so that every page shows what its set holds and
// no set's device object later restores an older calibration over the kept one after a replug.
void PedalSetTemplatePanel::ShareKeptCalibration() {
    if (!CanKeepCalibration() || GetParent() == nullptr)
        return;
    const auto kept =
        m_keeper->Kept(pedal_set::VendorOf(*m_keptVidPid), pedal_set::ProductOf(*m_keptVidPid));
    if (!kept)
        return;
    for (wxWindow* sibling : GetParent()->GetChildren()) {
        auto* other = dynamic_cast<PedalSetTemplatePanel*>(sibling);
        if (other != nullptr && other != this && other->m_keptVidPid == m_keptVidPid)
            other->TakeKeptCalibration(*kept);
    }
}

// An axis the set refuses keeps what it had, and the log says why; the page then shows what the
// set holds, and its header tells whether that is what is kept. A pedal with typed values keeps
// them, still to be written. A set that is out is given the kept calibration once it is back:
// until then its page stays as it is. A page not built yet reads what its set took once it is.
void PedalSetTemplatePanel::TakeKeptCalibration(const pedal_set::SetCalibration& axes) {
    if (m_unplugged) {
        m_keptWhileOut = axes;
        return;
    }
    for (const Pedal* pedal : Pedal::DeviceOrder()) {
        const pedal_set::AxisCalibration& axis = axes[static_cast<std::size_t>(pedal->axis)];
        static_cast<void>(
            m_thread->SetCalibrationData(m_deviceId, pedal->axis, axis.min, axis.center, axis.max));
    }
    if (m_built)
        LoadCalibrationKeepingTyped();
}

void PedalSetTemplatePanel::TakeKeptCalibrationHeldBack() {
    if (!m_keptWhileOut || m_unplugged)
        return;
    const pedal_set::SetCalibration axes = *m_keptWhileOut;
    m_keptWhileOut.reset();
    TakeKeptCalibration(axes);
}
