#include "ui/PedalSetTemplatePanel.h"

#include "device/DIHandlerThread.h"
#include "device/dinput/AxisRange.h"
#include "ui/PageHeader.h"
#include "ui/PageStyle.h"
#include "ui/PedalSetDetails.h"
#include "ui/ResponseMath.h"
#include "ui/ShapedSetControls.h"
#include "ui/StartupTimes.h"
#include "ui/TraceTab.h"
#include "ui/platform/EventNodes.h"

#include <wx/checkbox.h>
#include <wx/log.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <utility>

namespace {

// The parts of a page built in parts, in their order: the header and the notebook, the pedal tab
// the Settings tab opens on, the Trace tab, the loading of the set's calibration (after which the
// page shows), then the other pedal tabs, the Calibration tab and the Games tab. What the page
// opens on is there before it shows; the tabs it does not open on come after its first paint.
// The Trace tab comes before the loading: from then on it holds every poll the page handles.
enum class Part { Header, ThrottleTab, TraceTab, Loading, BrakeTab, ClutchTab, Wizard, Games };
struct PartStep {
    Part part;
    const char* stage; // as start-up's times name it
};
constexpr PartStep kParts[] = {
    {Part::Header, "header-built"},      {Part::ThrottleTab, "throttle-tab-built"},
    {Part::TraceTab, "trace-tab-built"}, {Part::Loading, "page-loaded"},
    {Part::BrakeTab, "brake-tab-built"}, {Part::ClutchTab, "clutch-tab-built"},
    {Part::Wizard, "wizard-built"},      {Part::Games, "games-tab-built"},
};
constexpr std::size_t kPartCount = sizeof(kParts) / sizeof(kParts[0]);
// The notebook's tabs, in their order.
constexpr std::size_t kCalibrationTab = 1;
constexpr std::size_t kGamesTab = 2;

// Where an axis stands with no calibration read: its whole range.
constexpr pedal_set::AxisCalibration kWholeRange{axis_range::kMin, axis_range::kCenter,
                                                 axis_range::kMax};

} // namespace

PedalSetTemplatePanel::PedalSetTemplatePanel(wxWindow* parent, DIHandlerThread* thread,
                                             int deviceId, Building building)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel"),
      m_thread(thread), m_deviceId(deviceId), m_setKeeping(*this, *thread, deviceId),
      m_calibration(m_tabs, *thread, deviceId, m_deviceName,
                    [this] { m_setKeeping.UpdateKeptStatusOfModel(); }),
      m_writes(m_tabs, m_calibration, *thread, deviceId) {
    m_thread->AddEventHandler(this, m_deviceId);
    SetBackgroundColour(kWhitePageBackground);

    SetSizer(new wxBoxSizer(wxVERTICAL));
    Bind(EVT_DI_DEVICE_POLLED, &PedalSetTemplatePanel::OnDevicePolled, this);
    // The pedal tabs' fields' edits come up to the page.
    Bind(wxEVT_TEXT, &PedalSetTemplatePanel::OnTextEdited, this);
    Bind(EVT_CURVE_CHANGED, [this](wxCommandEvent&) {
        if (m_shapedSet != nullptr)
            m_shapedSet->ShapeAgain();
    });
    m_deviceName = wxString(m_thread->GetDeviceName(m_deviceId).c_str(), *wxConvCurrent);

    if (building == Building::Whole)
        while (BuildNextPart()) {
        }
}

PedalSetTemplatePanel::~PedalSetTemplatePanel() {
    // The thread goes on polling after a page is gone (the frame rebuilds its pages): leave its
    // receivers so that nothing is queued to a destroyed window.
    m_thread->RemoveEventHandler(this);
}

bool PedalSetTemplatePanel::BuildNextPart() {
    if (m_built)
        return false;
    const PartStep& step = kParts[m_partsBuilt++];
    switch (step.part) {
    case Part::Header:
        BuildHeader();
        break;
    case Part::ThrottleTab:
        BuildPedalTab(Pedal::All().at(0));
        break;
    case Part::TraceTab:
        BuildTraceTab();
        break;
    case Part::Loading:
        LoadAndShow();
        break;
    case Part::BrakeTab:
        BuildPedalTab(Pedal::All().at(1));
        break;
    case Part::ClutchTab:
        BuildPedalTab(Pedal::All().at(2));
        break;
    case Part::Wizard:
        if (m_wizard == nullptr)
            BuildCalibrationTab();
        break;
    case Part::Games:
        BuildGamesTab();
        break;
    }
    m_built = m_partsBuilt == kPartCount;
    startup_times::Reached(step.stage);
    return !m_built;
}

void PedalSetTemplatePanel::BuildHeader() {
    wxSizer* pageSizer = GetSizer();
    const int border = PageBorder();
    auto* header = new PageHeader(this, *m_thread, m_deviceId, m_deviceName);
    pageSizer->Add(header, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, border);
    PointAtHeader(*header);
    m_writes.ShowStatusOn(header->WriteStatusText());
    m_keptStatusText->Show(CanKeepCalibration());
    m_unpluggedText->Show(m_unplugged);

    m_pages = new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0);
    m_pages->SetName("pages");
    pageSizer->Add(m_pages, 1, wxEXPAND | wxALL, border);
    // Hidden until the page is whole: a page still missing parts would be laid out in a window
    // sized before it knew what the page needs (a larger font, a scaled screen), squeezing its
    // controls for a moment.
    m_headerPanel->Hide();
    m_pages->Hide();
}

// The Settings tab is added to the page's notebook with its first pedal tab. A pedal tab built
// after the loading shows what the page holds of its pedal, and its controls are locked as the
// others are.
void PedalSetTemplatePanel::BuildPedalTab(const Pedal& pedal) {
    const bool first = m_settingsPage == nullptr;
    if (first) {
        // What the set's load-cell type, curves and shaping are remembered by.
        m_setKey = LoadcellMemory::KeyOf(*m_thread, m_deviceId);
        m_settingsPage = new SettingsTab(m_pages);
        m_settingsPages = m_settingsPage->PedalPages();
    }
    PedalTab& tab = m_settingsPage->AddPedalTab(pedal, *this, m_setKey);
    m_tabs.at(pedal.Index()) = &tab;
    PointAtPedalTab(tab);
    if (first)
        m_pages->AddPage(m_settingsPage, "Settings", false);
    if (!m_loaded)
        return;
    m_calibration.ShowOnNewTab(pedal);
    m_writes.UpdateMarks();
    LockAgain();
    m_pages->InvalidateBestSize();
}

// The locks that hold take in the controls built since they began.
void PedalSetTemplatePanel::LockAgain() {
    if (m_locks.Holds(ControlLocks::Reason::Wizard)) {
        m_locks.Unlock(ControlLocks::Reason::Wizard);
        m_locks.Lock(ControlLocks::Reason::Wizard, m_settingsPage->Writers());
    }
    if (m_loaded && m_unplugged) {
        m_locks.Unlock(ControlLocks::Reason::Unplugged);
        m_locks.Lock(ControlLocks::Reason::Unplugged, UnpluggedControls());
    }
}

// The wizard may come after the page shows: a set out by then leaves its buttons disabled too.
void PedalSetTemplatePanel::BuildCalibrationTab() {
    m_wizard = new CalibrationWizard(m_pages, *this);
    PointAtWizard(*m_wizard);
    m_pages->InsertPage(kCalibrationTab, m_wizard, "Calibration", false);
    // The page may need more room now: measured again, with everything around it.
    m_pages->InvalidateBestSize();
    LockAgain();
}

void PedalSetTemplatePanel::BuildGamesTab() {
    // Only a set the kernel reports is read by games through SDL.
    const std::string node = GatherPedalSetDetails(*m_thread, m_deviceId).node;
    std::unique_ptr<GamesSystem> system = node.empty() ? nullptr : CreateGamesSystem();
    m_gamesTab = new GamesTab(m_pages, std::move(system), *this);
    if (!node.empty())
        BuildShapedSet();
    m_pages->InsertPage(kGamesTab, m_gamesTab, "Games", false);
    m_pages->InvalidateBestSize();
    // Built after the loading: what the set holds now is what the tab compares later writes
    // with, as it would have been told at the loading.
    if (m_loaded)
        m_gamesTab->HeldChanged();
    // The tab reads the system only while it shows.
    Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& event) {
        event.Skip();
        if (event.GetEventObject() == m_pages)
            m_gamesTab->UpdateShowing();
    });
}

// Under the Games tab's pedals: what a shaped set is made of, asked for each time it is shaped.
void PedalSetTemplatePanel::BuildShapedSet() {
    ShapedSetControls::Source source;
    source.target = [this] {
        return ShapedSetControls::TargetOf(*m_thread, m_deviceId, m_unplugged);
    };
    source.calibration = [this]() -> std::optional<pedal_set::SetCalibration> {
        pedal_set::SetCalibration held{};
        for (std::size_t axis = 0; axis < held.size(); ++axis) {
            const auto written = Held(static_cast<int>(axis));
            if (!written)
                return std::nullopt;
            held[axis] = *written;
        }
        return held;
    };
    source.settings = [this] {
        pedal_shaping::Settings settings;
        for (const Pedal& pedal : Pedal::All())
            settings.curves.at(static_cast<std::size_t>(pedal.axis)) = Tab(pedal).Curves().Curve();
        settings.combined = m_settingsPage->CombinedCheck()->GetValue();
        return settings;
    };
    source.shown = [this](const std::optional<pedal_shaping::Settings>& settings) {
        for (int axis = 0; axis < pedal_set::kAxisCount; ++axis)
            m_gamesTab->ShowShapedCurve(
                axis, settings ? ShapedSetControls::CurveName(
                                     settings->curves.at(static_cast<std::size_t>(axis)))
                               : wxString());
    };
    m_shapedSet = new ShapedSetControls(m_gamesTab, m_setKey, std::move(source));
    m_gamesTab->GetSizer()->Add(m_shapedSet, 0, wxEXPAND | wxALL, PageBorder());
    m_shapedSet->UseShaper(m_shaper);
}

void PedalSetTemplatePanel::UseShaper(PedalShaper* shaper) {
    m_shaper = shaper;
    if (m_shapedSet != nullptr)
        m_shapedSet->UseShaper(shaper);
}

void PedalSetTemplatePanel::BuildTraceTab() {
    m_traceTab = new TraceTab(m_pages);
    m_pages->AddPage(m_traceTab, "Trace", false);
}

// The set's calibration is read, and what the page was told while it was being built applies.
// From here on the page shows its set and acts on it.
void PedalSetTemplatePanel::LoadAndShow() {
    m_loaded = true;
    m_writes.Load();
    ChooseInitialTab();
    if (m_unplugged)
        m_locks.Lock(ControlLocks::Reason::Unplugged, UnpluggedControls());
    m_headerPanel->Show();
    m_pages->Show();
    Layout();
}

PedalTab& PedalSetTemplatePanel::Tab(const Pedal& pedal) const {
    PedalTab* tab = m_tabs.at(pedal.Index());
    wxASSERT(tab != nullptr);
    return *tab;
}

CalibrationWizard& PedalSetTemplatePanel::Wizard() const {
    wxASSERT(m_wizard != nullptr);
    return *m_wizard;
}

wxPanel* PedalSetTemplatePanel::HeaderPanel() const {
    return m_headerPanel;
}

GamesTab& PedalSetTemplatePanel::Games() const {
    wxASSERT(m_gamesTab != nullptr);
    return *m_gamesTab;
}

TraceTab& PedalSetTemplatePanel::Trace() const {
    wxASSERT(m_traceTab != nullptr);
    return *m_traceTab;
}

bool PedalSetTemplatePanel::ExportTrace(const wxString& path, wxString& error) const {
    if (m_traceTab == nullptr) {
        error = "the page has no trace yet";
        return false;
    }
    return m_traceTab->ExportCsv(path, error);
}

void PedalSetTemplatePanel::OnDevicePolled(DevicePolledEvent& event) {
    // Others further along may want the positions as well.
    event.Skip();
    if (!m_loaded)
        return;
    const PolledPositions& payload = event.Positions();
    ++m_pollsHandled;
    // By device axis: Rx, Ry, Rz.
    const std::int32_t positions[] = {payload.lRx, payload.lRy, payload.lRz};
    const std::array<response::Reading, 3> readings = ReadingsOf(positions);
    for (const Pedal& pedal : Pedal::All()) {
        PedalTab* tab = m_tabs.at(pedal.Index());
        if (tab == nullptr)
            continue;
        tab->ShowPosition(positions[pedal.axis]);
        tab->Response().ShowRaw(readings.at(pedal.Index()).raw);
    }
    // The wizard's sliders follow as well, whichever page shows: they are the positions its
    // steps take.
    if (m_wizard != nullptr)
        m_wizard->ShowPositions(positions, payload.timeMs);
    if (m_gamesTab != nullptr)
        m_gamesTab->ShowPositions(positions);
    TraceReadings(payload.timeMs, readings);
}

// An axis in raw mode (its "Raw" box, or the wizard running) reports the sensor's count, any
// other its output under the calibration the set holds.
std::array<response::Reading, 3>
PedalSetTemplatePanel::ReadingsOf(const std::int32_t (&positions)[3]) const {
    std::array<response::Reading, 3> readings{};
    for (const Pedal& pedal : Pedal::All()) {
        const PedalTab* tab = m_tabs.at(pedal.Index());
        const bool rawMode = (tab != nullptr && tab->RawCheck()->GetValue()) || IsCalibrating();
        readings.at(pedal.Index()) = response::ReadingOf(
            positions[pedal.axis], rawMode, WrittenCalibration(pedal).value_or(kWholeRange));
    }
    return readings;
}

void PedalSetTemplatePanel::TraceReadings(std::int64_t timeMs,
                                          const std::array<response::Reading, 3>& readings) {
    std::array<int, 3> raw{};
    std::array<double, 3> output{};
    for (std::size_t i = 0; i < readings.size(); ++i) {
        raw.at(i) = static_cast<int>(readings.at(i).raw);
        output.at(i) = readings.at(i).output;
    }
    m_traceTab->AddPoll(timeMs, raw, output);
}

// A pedal whose calibration looks unset opens the page on the guided calibration, which is then
// built before the page shows.
void PedalSetTemplatePanel::ChooseInitialTab() {
    for (const Pedal& pedal : Pedal::All()) {
        if (m_calibration.LooksUncalibrated(pedal)) {
            if (m_wizard == nullptr)
                BuildCalibrationTab();
            // ChangeSelection: opening on a tab is no change the user made, so no event.
            m_pages->ChangeSelection(kCalibrationTab);
            return;
        }
    }
}

bool PedalSetTemplatePanel::HasUnwrittenValues() const {
    for (const Pedal& pedal : Pedal::All())
        if (HasUnwrittenValues(pedal))
            return true;
    return false;
}

// Typed values, or values the set refused.
bool PedalSetTemplatePanel::HasUnwrittenValues(const Pedal& pedal) const {
    const PedalTab* tab = m_tabs.at(pedal.Index());
    return m_loaded && tab != nullptr && tab->HasUnwrittenValues();
}

std::optional<pedal_set::AxisCalibration>
PedalSetTemplatePanel::WrittenCalibration(const Pedal& pedal) const {
    if (!m_loaded)
        return std::nullopt;
    return m_calibration.Held(pedal);
}

// A page not built yet holds nothing to write.
PedalSetTemplatePanel::WriteOutcome PedalSetTemplatePanel::WriteCalibration() {
    if (!m_loaded)
        return WriteOutcome::Taken;
    const WriteOutcome outcome = m_writes.Write("Save", false);
    HistoryChanged();
    return outcome;
}

void PedalSetTemplatePanel::WriteAllAxes(const wxString& change, Write write) {
    if (!m_loaded)
        return;
    m_writes.Write(change, write == Write::Continues);
    HistoryChanged();
}

// Only a raw field's edit can make what the page would write differ from what the set holds.
void PedalSetTemplatePanel::OnTextEdited(wxCommandEvent& event) {
    event.Skip();
    if (!m_loaded)
        return;
    for (const PedalTab* tab : m_tabs) {
        if (tab == nullptr)
            continue;
        for (const PedalTab::Row* row : {&tab->Min(), &tab->Center(), &tab->Max()})
            if (event.GetEventObject() == row->text) {
                m_writes.FieldEdited();
                return;
            }
    }
}

// History.

bool PedalSetTemplatePanel::CanUndo() const {
    return m_loaded && !m_unplugged && !IsCalibrating() && m_writes.History().NextUndo() != nullptr;
}

bool PedalSetTemplatePanel::CanRedo() const {
    return m_loaded && !m_unplugged && !IsCalibrating() && m_writes.History().NextRedo() != nullptr;
}

wxString PedalSetTemplatePanel::UndoChange() const {
    const CalibrationHistory::Step* step = m_writes.History().NextUndo();
    return step != nullptr ? wxString::FromUTF8(step->change) : wxString();
}

wxString PedalSetTemplatePanel::RedoChange() const {
    const CalibrationHistory::Step* step = m_writes.History().NextRedo();
    return step != nullptr ? wxString::FromUTF8(step->change) : wxString();
}

bool PedalSetTemplatePanel::Undo() {
    const bool done = CanUndo() && m_writes.Undo();
    HistoryChanged();
    return done;
}

bool PedalSetTemplatePanel::Redo() {
    const bool done = CanRedo() && m_writes.Redo();
    HistoryChanged();
    return done;
}

void PedalSetTemplatePanel::HistoryChanged() const {
    if (m_historyChanged)
        m_historyChanged();
}

void PedalSetTemplatePanel::ShowSetValues() {
    if (m_loaded && !m_unplugged)
        m_writes.Load();
}

wxStaticText* PedalSetTemplatePanel::WriteStatusText() const {
    return m_headerPanel != nullptr ? m_headerPanel->WriteStatusText() : nullptr;
}

std::vector<wxWindow*> PedalSetTemplatePanel::UnpluggedControls() const {
    std::vector<wxWindow*> controls = m_settingsPage->SetControls();
    if (m_wizard == nullptr)
        return controls;
    const std::vector<wxWindow*> ofWizard = m_wizard->SetControls();
    controls.insert(controls.end(), ofWizard.begin(), ofWizard.end());
    return controls;
}

// The wizard's side of the page.

bool PedalSetTemplatePanel::IsCalibrating() const {
    return m_wizard != nullptr && m_wizard->IsCalibrating();
}

void PedalSetTemplatePanel::LockSettings() {
    m_locks.Lock(ControlLocks::Reason::Wizard, m_settingsPage->Writers());
    HistoryChanged();
}

// A set still out keeps them disabled until it is back.
void PedalSetTemplatePanel::UnlockSettings() {
    m_locks.Unlock(ControlLocks::Reason::Wizard);
    HistoryChanged();
}

std::uint64_t PedalSetTemplatePanel::PollsQueued() const {
    return m_thread->PollEventsQueuedTo(this);
}

// The device's axis order: clutch, brake, throttle. An axis the set refused keeps what it had,
// and the log says why.
CalibrationWizard::Host::Written
PedalSetTemplatePanel::WriteCaptures(const pedal_set::SetCalibration& captures) {
    // A set that went while a question was open can take nothing: the page stays as it is.
    if (m_unplugged) {
        wxLogError("The calibration was not written: %s is unplugged", m_deviceName);
        return Written::Not;
    }
    return m_writes.WriteCaptures(captures) ? Written::Taken : Written::Refused;
}

// The Settings tab shows what the device now holds, dead zones and braking force included.
void PedalSetTemplatePanel::ShowWritten(bool taken) {
    m_writes.CapturesShown();
    HistoryChanged();
    if (taken)
        m_setKeeping.OfferToKeep();
}

// The Games tab's side of the page.

std::optional<pedal_set::AxisCalibration> PedalSetTemplatePanel::Held(int axis) const {
    const Pedal* pedal = Pedal::OfAxis(axis);
    return pedal != nullptr ? WrittenCalibration(*pedal) : std::nullopt;
}

bool PedalSetTemplatePanel::IsRaw(int axis) const {
    const Pedal* pedal = Pedal::OfAxis(axis);
    const PedalTab* tab = pedal != nullptr ? m_tabs.at(pedal->Index()) : nullptr;
    return m_loaded && tab != nullptr && tab->RawCheck()->GetValue();
}

// Nothing while the set is out.
SetNode PedalSetTemplatePanel::WhereIsSet() const {
    return m_unplugged ? SetNode{} : platform::WhereIsSet(*m_thread, m_deviceId);
}

std::string PedalSetTemplatePanel::ShapedNode() const {
    return m_shapedSet != nullptr ? m_shapedSet->ShapedNode() : std::string();
}

// The keeping's side of the page.

void PedalSetTemplatePanel::WriteAxesAndLoad(const pedal_set::SetCalibration& axes) {
    static_cast<void>(m_writes.WriteKept(axes, m_loaded));
}

void PedalSetTemplatePanel::KeptChanged() {
    if (m_gamesTab != nullptr)
        m_gamesTab->HeldChanged();
    if (m_shapedSet != nullptr)
        m_shapedSet->ShapeAgain();
}

// Every page of a set beside this one, this one's included: a frame's pages are siblings.
std::vector<SetKeeping*> PedalSetTemplatePanel::KeepingsOfPages() const {
    std::vector<SetKeeping*> keepings;
    if (GetParent() == nullptr)
        return keepings;
    for (wxWindow* sibling : GetParent()->GetChildren())
        if (auto* other = dynamic_cast<PedalSetTemplatePanel*>(sibling))
            keepings.push_back(&other->m_setKeeping);
    return keepings;
}

// Plugging.

wxString PedalSetTemplatePanel::UnpluggedText() {
    return PageHeader::UnpluggedText();
}

// The fields keep what they hold: a typed value is still there, unwritten, when the set is back.
// Nothing is loaded again then: the set comes back holding what the page last loaded or wrote
// (the system gives it back its calibration).
void PedalSetTemplatePanel::SetUnplugged(bool unplugged) {
    if (unplugged == m_unplugged)
        return;
    m_unplugged = unplugged;
    if (m_loaded) {
        if (unplugged)
            m_locks.Lock(ControlLocks::Reason::Unplugged, UnpluggedControls());
        else
            m_locks.Unlock(ControlLocks::Reason::Unplugged);
    }
    if (m_headerPanel != nullptr)
        m_headerPanel->ShowUnplugged(unplugged);
    if (m_gamesTab != nullptr)
        m_gamesTab->FollowSet();
    if (m_built && m_shapedSet != nullptr)
        m_shapedSet->ShapeAgain();
    m_setKeeping.TakeKeptCalibrationHeldBack();
}

// The system may have set the set's calibration over what the page shows (udev's rules ran again
// and set a kept one). Where the program had written to the set, the device layer has already
// given it those values back, so reading it shows them again. A page not built yet reads its set
// once it is.
void PedalSetTemplatePanel::ReadSetAgain() {
    if (!m_loaded || m_unplugged || IsCalibrating())
        return;
    m_writes.LoadKeepingTyped();
}
