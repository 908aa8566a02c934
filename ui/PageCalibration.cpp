#include "ui/PageCalibration.h"

#include "device/DIHandlerThread.h"
#include "ui/Pedal.h"
#include "ui/PedalTab.h"

#include <wx/log.h>
#include <wx/textctrl.h>

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

PageCalibration::PageCalibration(const std::array<PedalTab*, 3>& tabs, DIHandlerThread& thread,
                                 int deviceId, const wxString& deviceName,
                                 std::function<void()> changed)
    : m_tabs(tabs), m_thread(thread), m_deviceId(deviceId), m_deviceName(deviceName),
      m_changed(std::move(changed)) {}

void PageCalibration::Load() {
    wxString unread; // pedals shown before whose calibration could not be read again
    for (const Pedal& pedal : Pedal::All())
        if (!m_tabs.at(pedal.Index())
                 ->ShowCalibration(m_thread.GetCalibrationData(m_deviceId, pedal.axis)))
            unread += (unread.empty() ? "" : ", ") + wxString(pedal.lowerName);
    if (!unread.empty())
        wxLogError("The %s calibration of %s could not be read again: the fields keep what they "
                   "showed",
                   unread, m_deviceName);
    m_changed();
}

void PageCalibration::LoadKeepingTyped() {
    std::vector<std::pair<wxTextCtrl*, wxString>> typed;
    for (const PedalTab* tab : m_tabs)
        for (auto& field : tab->TypedTexts())
            typed.push_back(std::move(field));
    Load();
    // As typed: what follows the fields (the shares beside them, the marks of what the set does
    // not hold) follows them again.
    for (const auto& [field, text] : typed)
        field->SetValue(text);
}

// All three axes every time, so that a value typed into any raw field reaches the device with
// the next change. An axis with a field that holds no 32-bit number is left as the device has
// it; an axis the set refused keeps its fields counted as unwritten, so that leaving the page
// still asks about them and nothing keeps them.
PageCalibration::WriteOutcome PageCalibration::Write() {
    WriteOutcome outcome = WriteOutcome::Taken;
    m_axesTakenLast = 0;
    for (const Pedal& pedal : Pedal::All()) {
        PedalTab& tab = *m_tabs.at(pedal.Index());
        const std::optional<pedal_set::AxisCalibration> axis = tab.ReadFields();
        if (!axis) {
            if (outcome == WriteOutcome::Taken)
                outcome = WriteOutcome::Unreadable;
            continue;
        }
        if (m_thread.SetCalibrationData(m_deviceId, pedal.axis, axis->min, axis->center,
                                        axis->max)) {
            tab.RememberWritten();
            ++m_axesTakenLast;
        } else {
            outcome = WriteOutcome::Refused;
        }
    }
    m_changed();
    return outcome;
}

// Every axis is written, whichever the set refused.
bool PageCalibration::WriteAxes(const pedal_set::SetCalibration& axes) {
    bool taken = true;
    for (const Pedal* pedal : Pedal::DeviceOrder()) {
        const pedal_set::AxisCalibration& axis = axes.at(static_cast<std::size_t>(pedal->axis));
        taken =
            m_thread.SetCalibrationData(m_deviceId, pedal->axis, axis.min, axis.center, axis.max) &&
            taken;
    }
    return taken;
}

bool PageCalibration::SetRawMode(const Pedal& pedal, bool raw) {
    return m_thread.SetCalibrationMode(m_deviceId, pedal.axis,
                                       raw ? CALIBRATION_MODE_RAW : CALIBRATION_MODE_COOKED);
}

bool PageCalibration::SwitchAxesToRaw() {
    std::vector<const Pedal*> switched;
    for (const Pedal* pedal : Pedal::DeviceOrder()) {
        if (!SetRawMode(*pedal, true)) {
            for (const Pedal* back : switched)
                m_tabs.at(back->Index())->RestoreRawMode();
            return false;
        }
        switched.push_back(pedal);
    }
    return true;
}

void PageCalibration::RestoreModes() {
    for (const Pedal* pedal : Pedal::DeviceOrder())
        m_tabs.at(pedal->Index())->RestoreRawMode();
}
