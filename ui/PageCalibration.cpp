#include "ui/PageCalibration.h"

#include "device/DIHandlerThread.h"
#include "ui/CalibrationMath.h"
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

// A pedal without a tab keeps what it held when its axis cannot be read again, as a tab's fields
// do.
void PageCalibration::Load() {
    wxString unread; // pedals shown before whose calibration could not be read again
    for (const Pedal& pedal : Pedal::All()) {
        const std::optional<pedal_set::AxisCalibration> read =
            m_thread.GetCalibrationData(m_deviceId, pedal.axis);
        bool shown = true;
        if (PedalTab* tab = m_tabs.at(pedal.Index())) {
            shown = tab->ShowCalibration(read);
        } else {
            Untabbed& untabbed = m_untabbed.at(pedal.Index());
            shown = read || !untabbed.loaded;
            if (shown)
                untabbed.held = read;
            untabbed.loaded = true;
        }
        if (!shown)
            unread += (unread.empty() ? "" : ", ") + wxString(pedal.lowerName);
    }
    if (!unread.empty())
        wxLogError("The %s calibration of %s could not be read again: the fields keep what they "
                   "showed",
                   unread, m_deviceName);
    m_changed();
}

void PageCalibration::LoadKeepingTyped() {
    std::vector<std::pair<wxTextCtrl*, wxString>> typed;
    for (const PedalTab* tab : m_tabs)
        if (tab != nullptr)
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
// still asks about them and nothing keeps them. A pedal without a tab writes what it holds, as
// its tab would show it; one that holds nothing is left out like an empty field.
PageCalibration::WriteOutcome PageCalibration::Write() {
    WriteOutcome outcome = WriteOutcome::Taken;
    m_axesTakenLast = 0;
    for (const Pedal& pedal : Pedal::All()) {
        PedalTab* tab = m_tabs.at(pedal.Index());
        const std::optional<pedal_set::AxisCalibration> axis =
            tab != nullptr ? tab->ReadFields() : m_untabbed.at(pedal.Index()).held;
        if (!axis) {
            if (outcome == WriteOutcome::Taken)
                outcome = WriteOutcome::Unreadable;
            continue;
        }
        if (m_thread.SetCalibrationData(m_deviceId, pedal.axis, axis->min, axis->center,
                                        axis->max)) {
            if (tab != nullptr)
                tab->RememberWritten();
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

std::optional<pedal_set::AxisCalibration> PageCalibration::Held(const Pedal& pedal) const {
    const PedalTab* tab = m_tabs.at(pedal.Index());
    return tab != nullptr ? tab->WrittenCalibration() : m_untabbed.at(pedal.Index()).held;
}

// As the tab judges its fields: a pedal that holds nothing shows empty fields, which do not.
bool PageCalibration::LooksUncalibrated(const Pedal& pedal) const {
    if (const PedalTab* tab = m_tabs.at(pedal.Index()))
        return tab->LooksUncalibrated();
    const std::optional<pedal_set::AxisCalibration>& held = m_untabbed.at(pedal.Index()).held;
    return held && calibration::LooksUncalibrated(held->min, held->center);
}

void PageCalibration::ShowOnNewTab(const Pedal& pedal) {
    PedalTab* tab = m_tabs.at(pedal.Index());
    Untabbed& untabbed = m_untabbed.at(pedal.Index());
    if (tab == nullptr || !untabbed.loaded)
        return;
    tab->ShowCalibration(untabbed.held);
    untabbed = Untabbed{};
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
                RestoreMode(*back);
            return false;
        }
        switched.push_back(pedal);
    }
    return true;
}

void PageCalibration::RestoreModes() {
    for (const Pedal* pedal : Pedal::DeviceOrder())
        RestoreMode(*pedal);
}

// A pedal's "Raw" box starts clear: without a tab, its axis reports calibrated.
void PageCalibration::RestoreMode(const Pedal& pedal) {
    if (PedalTab* tab = m_tabs.at(pedal.Index()))
        tab->RestoreRawMode();
    else
        static_cast<void>(SetRawMode(pedal, false));
}
