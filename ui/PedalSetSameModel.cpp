// Sets of one product share the calibration kept on this computer: the system applies it to
// each of them at its next plug. After a keep, the other sets of the product attached now are
// given it at once, each through its own page, so that every page shows what its set holds and
// no set's device object later restores an older calibration over the kept one after a replug.
#include "ui/PedalSetTemplatePanel.h"

#include "device/DIHandlerThread.h"

#include <cstddef>
#include <cstdint>

void PedalSetTemplatePanel::ShareKeptCalibration() {
    if (!CanKeepCalibration() || GetParent() == nullptr)
        return;
    const std::uint32_t vidPid = *m_keptVidPid;
    const auto kept = m_keeper->Kept(static_cast<std::uint16_t>(vidPid & 0xFFFFu),
                                     static_cast<std::uint16_t>(vidPid >> 16));
    if (!kept)
        return;
    for (wxWindow* sibling : GetParent()->GetChildren()) {
        auto* other = dynamic_cast<PedalSetTemplatePanel*>(sibling);
        if (other != nullptr && other != this && other->m_keptVidPid == m_keptVidPid)
            other->TakeKeptCalibration(*kept);
    }
}

// An axis the set refuses keeps what it had, and the log says why; the page then shows what the
// set holds, and its header tells whether that is what is kept.
void PedalSetTemplatePanel::TakeKeptCalibration(const CalibrationKeeper::Axes& axes) {
    for (const Pedal* pedal : DeviceOrder()) {
        const CalibrationKeeper::Axis& axis = axes[static_cast<std::size_t>(pedal->axis)];
        static_cast<void>(
            m_thread->SetCalibrationData(m_deviceId, pedal->axis, axis.min, axis.center, axis.max));
    }
    LoadCalibration();
}
