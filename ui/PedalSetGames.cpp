// The pedal set page's Games tab: built after the Calibration tab, fed by the page's polls and
// told when the set's calibration changed.
#include "device/DIHandlerThread.h"
#include "ui/GamesTab.h"
#include "ui/PedalSetDetails.h"
#include "ui/PedalSetTemplatePanel.h"

#include <wx/checkbox.h>
#include <wx/notebook.h>

namespace {

// Where the device layer finds the set now: the node it uses and that node's sysfs directory, so
// that the tab reads what the page's writes reach, whatever name the node has. Nothing while
// the set is out.
SetNode WhereIsSet([[maybe_unused]] DIHandlerThread& thread, [[maybe_unused]] int deviceId) {
#ifdef _WIN32
    return {};
#else
    DIPROPEVDEVWHERE where{};
    where.diph = {sizeof(DIPROPEVDEVWHERE), sizeof(DIPROPHEADER), 0, DIPH_DEVICE};
    if (!thread.ReadDeviceProperty(deviceId, DIPROP_EVDEV_WHERE, where.diph))
        return {};
    where.szNode[sizeof(where.szNode) - 1] = '\0';
    where.szSysPath[sizeof(where.szSysPath) - 1] = '\0';
    return SetNode{where.szNode, where.szSysPath};
#endif
}

} // namespace

void PedalSetTemplatePanel::BuildGamesTab() {
    // Only a set the kernel reports is read by games through SDL.
    const std::string node = GatherPedalSetDetails(*m_thread, m_deviceId).node;
    std::unique_ptr<GamesSystem> system = node.empty() ? nullptr : CreateGamesSystem();
    m_gamesTab = new GamesTab(m_pages, std::move(system), WhereIsSet(*m_thread, m_deviceId));
    m_pages->AddPage(m_gamesTab, "Games", false);
    // The tab reads the system only while it shows.
    Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& event) {
        event.Skip();
        if (event.GetEventObject() == m_pages && m_gamesTab != nullptr)
            m_gamesTab->UpdateShowing();
    });
}

void PedalSetTemplatePanel::ShowPollInGamesTab(const std::int32_t (&positions)[3]) {
    if (m_gamesTab == nullptr)
        return;
    // Gathering the written calibration reads text fields: only for a tab that shows.
    m_gamesTab->UpdateShowing();
    if (!m_gamesTab->IsShownOnScreen())
        return;
    // The set may have been found at another node since (it was replugged): the tab reads there.
    FollowSetInGamesTab();
    GamesTab::Poll poll;
    for (const Pedal& pedal : Pedals()) {
        const auto axis = static_cast<std::size_t>(pedal.axis);
        poll.reported[axis] = positions[pedal.axis];
        // The wizard switches every axis to raw counts while it captures.
        poll.raw[axis] = (this->*pedal.rawCheck)->GetValue() || IsCalibrating();
        poll.calibration[axis] = WrittenCalibration(pedal);
    }
    m_gamesTab->ShowPoll(poll);
}

void PedalSetTemplatePanel::UpdateGamesTabKeeping() {
    if (m_gamesTab == nullptr)
        return;
    // A calibration other than the one last seen was written, by this page or another: the
    // programs that opened the set before read the old limits.
    pedal_set::SetCalibration held{};
    bool complete = true;
    for (const Pedal* pedal : DeviceOrder()) {
        const auto written = WrittenCalibration(*pedal);
        complete = complete && written.has_value();
        if (written)
            held[static_cast<std::size_t>(pedal->axis)] = *written;
    }
    if (complete) {
        if (m_gamesHeld && *m_gamesHeld != held)
            m_gamesTab->CalibrationWritten();
        m_gamesHeld = held;
    }

    games::Kept kept = games::Kept::NotKept;
    if (CanKeepCalibration() &&
        m_keeper->Kept(pedal_set::VendorOf(*m_keptVidPid), pedal_set::ProductOf(*m_keptVidPid)))
        kept = IsCalibrationKept() ? games::Kept::Held : games::Kept::Differs;
    m_gamesTab->SetKept(kept);
}

void PedalSetTemplatePanel::FollowSetInGamesTab() {
    if (m_gamesTab != nullptr && m_gamesTab->HasSdlRow())
        m_gamesTab->Follow(m_unplugged ? SetNode{} : WhereIsSet(*m_thread, m_deviceId));
}
