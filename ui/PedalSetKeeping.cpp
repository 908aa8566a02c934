// Keeping the set's calibration on this computer: the header's status, File > Save's keeping
// and the wizard's offer. Every message opens once the handler that led to it has returned.
#include "ui/OneQuestion.h"
#include "ui/PedalSetDetails.h"
#include "ui/PedalSetTemplatePanel.h"

#include "device/DIHandlerThread.h"

#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

namespace {

constexpr const char* kCaption = "Brenvik Control Panel";

std::uint16_t VendorOf(std::uint32_t vidPid) {
    return static_cast<std::uint16_t>(vidPid & 0xFFFFu);
}
std::uint16_t ProductOf(std::uint32_t vidPid) {
    return static_cast<std::uint16_t>(vidPid >> 16);
}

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
    m_keptStatusText->Show(CanKeepCalibration());
    UpdateKeptStatus();
}

std::optional<CalibrationKeeper::Axis>
PedalSetTemplatePanel::WrittenCalibration(const Pedal& pedal) const {
    std::array<std::int32_t, 3> values{};
    const wxTextCtrl* fields[] = {this->*pedal.min.text, this->*pedal.center.text,
                                  this->*pedal.max.text};
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto written = m_writtenText.find(fields[i]);
        if (written == m_writtenText.end())
            return std::nullopt;
        const auto value = calibration::LongRead(written->second.ToStdString());
        if (!value)
            return std::nullopt;
        values[i] = *value;
    }
    return CalibrationKeeper::Axis{values[0], values[1], values[2]};
}

bool PedalSetTemplatePanel::IsCalibrationKept() const {
    if (!CanKeepCalibration())
        return false;
    const auto kept = m_keeper->Kept(VendorOf(*m_keptVidPid), ProductOf(*m_keptVidPid));
    if (!kept)
        return false;
    for (const Pedal* pedal : DeviceOrder()) {
        const auto written = WrittenCalibration(*pedal);
        if (!written || *written != (*kept)[static_cast<std::size_t>(pedal->axis)])
            return false;
    }
    return true;
}

void PedalSetTemplatePanel::UpdateKeptStatus() {
    if (m_keptStatusText == nullptr || !CanKeepCalibration())
        return;
    m_keptStatusText->SetLabel(
        IsCalibrationKept() ? wxString("Kept on this computer")
                            : wxString::FromUTF8("Not kept on this computer \u2013 File > Save"));
    m_headerPanel->Layout();
}

void PedalSetTemplatePanel::KeepCalibration() {
    if (!CanKeepCalibration() || m_keeping || IsCalibrationKept())
        return;
    CalibrationKeeper::Axes axes{};
    for (const Pedal* pedal : DeviceOrder()) {
        const auto written = WrittenCalibration(*pedal);
        if (!written)
            return; // an axis the device could not be told: nothing consistent to keep
        axes[static_cast<std::size_t>(pedal->axis)] = *written;
    }
    m_keeping = true;
    wxWeakRef<PedalSetTemplatePanel> page(this);
    m_keeper->Keep(VendorOf(*m_keptVidPid), ProductOf(*m_keptVidPid), axes,
                   [page](CalibrationKeeper::Outcome outcome, int status) {
                       if (!page)
                           return;
                       page->m_keeping = false;
                       if (outcome == CalibrationKeeper::Outcome::Kept)
                           page->ShareKeptCalibration();
                       // Sets of one product share the kept calibration: every page may have
                       // become kept, or stopped being so.
                       for (wxWindow* sibling : page->GetParent()->GetChildren())
                           if (auto* other = dynamic_cast<PedalSetTemplatePanel*>(sibling))
                               other->UpdateKeptStatus();
                       question::TellAfter(*page, [page, outcome, status] {
                           if (page)
                               page->TellKeepingOutcome(outcome, status);
                       });
                   });
}

void PedalSetTemplatePanel::TellKeepingOutcome(CalibrationKeeper::Outcome outcome, int status) {
    wxString message;
    long icon = wxICON_INFORMATION;
    switch (outcome) {
    case CalibrationKeeper::Outcome::Kept: {
        message = wxString::Format("The calibration of %s is kept on this computer. Games started "
                                   "from now on use it; a running game must reopen its "
                                   "controllers.",
                                   m_deviceName);
        int sameModel = 0;
        for (const auto& record : m_thread->GetDevices())
            if (record.kind == DEVICE_KIND_PEDAL_SET && m_keptVidPid &&
                record.vidPid == *m_keptVidPid)
                ++sameModel;
        if (sameModel > 1)
            message += wxString::Format(" Pedal sets of the same model share one kept "
                                        "calibration: all %d attached now use it.",
                                        sameModel);
        break;
    }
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
