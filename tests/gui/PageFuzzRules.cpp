/*
 * Checks pages against the scripted device after an action, whichever page is on show.
 * CheckEveryPage walks the frame's device pages, skips those that are not pedal set pages, and
 * returns the first broken rule as a sentence, or an empty string. The per-page helpers compare
 * enabled controls with the plugged state, and field numbers with the calibration the script
 * holds. A last check concerns only the shown page, since File > Save belongs to the frame.
 */
#include "gui/PageFuzzRules.h"

#include "device/dinput/PedalAxes.h"
#include "device/dinput/testing/ScriptedDirectInput.h"
#include "support/PageControls.h"
#include "ui/MainFrame.h"
#include "ui/MainMenuBar.h"
#include "ui/PedalSetTemplatePanel.h"

#include <wx/textctrl.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace page_fuzz {

std::optional<std::int32_t> NumberIn(const wxTextCtrl* field) {
    const std::string text = field->GetValue().utf8_string();
    const char* start = text.c_str();
    char* end = nullptr;
    errno = 0;
    // strtoll skips leading blanks and stops at the first character that is no digit, so "12ab"
    // reads as 12. An empty or wordy text leaves end at start and gives nothing, as does
    // 2147483648, one above the 32-bit range.
    const long long value = std::strtoll(start, &end, 10);
    if (end == start || errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

namespace {

using Page = PedalSetTemplatePanel;

std::string UnpluggedControlEnabled(const Page& page) {
    for (const wxWindow* control : SetControlsOf(&page))
        if (control->IsEnabled())
            return "the unplugged page of " + page.GetDeviceName().utf8_string() +
                   " has an enabled control that needs its set (" +
                   control->GetLabel().utf8_string() + ")";
    return {};
}

// A pedal whose raw fields are as last loaded or written shows what the set holds; one with a
// field that holds no number shows nothing the set could be taken to hold (a first read failed).
std::string ShowsAnotherCalibration(const Page& page, const DirectInputScript& script,
                                    int controller) {
    for (const Pedal& pedal : Pedal::All()) {
        if (page.HasUnwrittenValues(pedal))
            continue;
        const PedalTab& tab = page.Tab(pedal);
        const std::optional<LONG> shown[] = {NumberIn(tab.Min().text), NumberIn(tab.Center().text),
                                             NumberIn(tab.Max().text)};
        // One unreadable field excuses the whole pedal, because three numbers are needed to
        // compare with the held Min, Center and Max.
        if (!shown[0] || !shown[1] || !shown[2])
            continue;
        const auto held = script.Calibration(
            controller, kPedalAxisObjects.at(static_cast<std::size_t>(pedal.axis)));
        for (std::size_t i = 0; i < held.size(); ++i)
            if (*shown[i] != held[i])
                return "the page of " + page.GetDeviceName().utf8_string() + " shows a " +
                       pedal.lowerName + " calibration its set does not hold (" +
                       std::to_string(*shown[i]) + " for " + std::to_string(held[i]) +
                       "), and nothing was typed";
    }
    return {};
}

} // namespace

std::string CheckEveryPage(const MainFrame& frame, const DirectInputScript& script,
                           const std::function<int(int deviceId)>& controllerOf) {
    for (const auto& [id, window] : frame.GetDevicePages()) {
        const auto* page = dynamic_cast<const Page*>(window);
        if (page == nullptr)
            continue;
        if (page->IsUnplugged()) {
            if (std::string why = UnpluggedControlEnabled(*page); !why.empty())
                return why;
        }
        // This runs for unplugged pages too: a set that is out must still show what the script
        // holds for it.
        if (std::string why = ShowsAnotherCalibration(*page, script, controllerOf(id));
            !why.empty())
            return why;
    }
    const Page* shown = frame.GetShownPedalPage();
    const auto* bar = static_cast<const MainMenuBar*>(frame.GetMenuBar());
    if (shown != nullptr && shown->IsUnplugged() && bar->GetSaveItem()->IsEnabled())
        return "File > Save is enabled while the shown set is unplugged";
    return {};
}

} // namespace page_fuzz
