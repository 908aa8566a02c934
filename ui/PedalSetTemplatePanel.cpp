#include "ui/PedalSetTemplatePanel.h"

#include "device/DIHandlerThread.h"
#include "ui/PageHeader.h"
#include "ui/PageStyle.h"
#include "ui/PedalSetDetails.h"
#include "ui/platform/EventNodes.h"

#include <wx/checkbox.h>
#include <wx/log.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <utility>

namespace {

// The parts of a page built in parts: the header and the notebook, the three pedal tabs, the
// Calibration tab, the Games tab, then loading the set's calibration.
constexpr std::size_t kHeaderPart = 0;
constexpr std::size_t kPedalTabParts = 3;
constexpr std::size_t kCalibrationPart = kHeaderPart + 1 + kPedalTabParts;
constexpr std::size_t kGamesPart = kCalibrationPart + 1;

} // namespace

PedalSetTemplatePanel::PedalSetTemplatePanel(wxWindow* parent, DIHandlerThread* thread,
                                             int deviceId, Building building)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel"),
      m_thread(thread), m_deviceId(deviceId), m_setKeeping(*this, *thread, deviceId),
      m_calibration(m_tabs, *thread, deviceId, m_deviceName,
                    [this] { m_setKeeping.UpdateKeptStatus(); }) {
    m_thread->AddEventHandler(this, m_deviceId);
    SetBackgroundColour(kWhitePageBackground);

    SetSizer(new wxBoxSizer(wxVERTICAL));
    Bind(EVT_DI_DEVICE_POLLED, &PedalSetTemplatePanel::OnDevicePolled, this);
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
    const std::size_t part = m_partsBuilt++;
    if (part == kHeaderPart)
        BuildHeader();
    else if (part < kCalibrationPart)
        BuildPedalTab(Pedal::All().at(part - kHeaderPart - 1));
    else if (part == kCalibrationPart)
        BuildCalibrationTab();
    else if (part == kGamesPart)
        BuildGamesTab();
    else
        FinishBuilding();
    return !m_built;
}

void PedalSetTemplatePanel::BuildHeader() {
    wxSizer* pageSizer = GetSizer();
    const int border = PageBorder();
    m_headerPanel = new PageHeader(this, *m_thread, m_deviceId, m_deviceName);
    pageSizer->Add(m_headerPanel, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, border);
    m_infoButton = m_headerPanel->InfoButton();
    m_deviceNameText = m_headerPanel->DeviceNameText();
    m_unpluggedText = m_headerPanel->UnpluggedLabel();
    m_keptStatusText = m_headerPanel->KeptStatusText();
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

// The Settings tab is added to the page's notebook with its last pedal tab.
void PedalSetTemplatePanel::BuildPedalTab(const Pedal& pedal) {
    if (m_settingsPage == nullptr) {
        m_settingsPage = new SettingsTab(m_pages);
        m_settingsPages = m_settingsPage->PedalPages();
    }
    PedalTab& tab = m_settingsPage->AddPedalTab(pedal, *this);
    m_tabs.at(pedal.Index()) = &tab;
    PointAtPedalTabControls(tab);
    if (&pedal == &Pedal::All().back())
        m_pages->AddPage(m_settingsPage, "Settings", false);
}

void PedalSetTemplatePanel::BuildCalibrationTab() {
    m_wizard = new CalibrationWizard(m_pages, *this);
    PointAtWizardControls();
    m_pages->AddPage(m_wizard, "Calibration", false);
}

void PedalSetTemplatePanel::BuildGamesTab() {
    // Only a set the kernel reports is read by games through SDL.
    const std::string node = GatherPedalSetDetails(*m_thread, m_deviceId).node;
    std::unique_ptr<GamesSystem> system = node.empty() ? nullptr : CreateGamesSystem();
    m_gamesTab = new GamesTab(m_pages, std::move(system), *this);
    m_pages->AddPage(m_gamesTab, "Games", false);
    // The tab reads the system only while it shows.
    Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& event) {
        event.Skip();
        if (event.GetEventObject() == m_pages)
            m_gamesTab->UpdateShowing();
    });
}

// The set's calibration is read, and what the page was told while it was being built applies.
void PedalSetTemplatePanel::FinishBuilding() {
    m_built = true;
    m_calibration.Load();
    ChooseInitialTab();
    if (m_unplugged)
        m_locks.Lock(ControlLocks::Reason::Unplugged, UnpluggedControls());
    m_headerPanel->Show();
    m_pages->Show();
    Layout();
}

namespace {

void PointAtRow(const PedalTab::Row& row, wxStaticText*& label, wxButton*& minus, wxTextCtrl*& text,
                wxButton*& plus) {
    label = row.label;
    minus = row.minus;
    text = row.text;
    plus = row.plus;
}

void PointAtStep(const CalibrationWizard::Step& step, wxPanel*& page, wxStaticBitmap*& image,
                 wxSlider*& slider, wxStaticText*& text, wxButton*& back, wxButton*& next,
                 wxButton*& cancel) {
    page = step.page;
    image = step.image;
    slider = step.slider;
    text = step.text;
    back = step.back;
    next = step.next;
    cancel = step.cancel;
}

} // namespace

// The page's named members point at what the tabs built.
void PedalSetTemplatePanel::PointAtPedalTabControls(PedalTab& tab) {
    switch (tab.GetPedal().axis) {
    case calibration::kThrottleAxis:
        m_throttlePage = &tab;
        PointAtRow(tab.Bottom(), m_throttleBottomLabel, m_throttleBottomMinus, m_throttleBottomText,
                   m_throttleBottomPlus);
        PointAtRow(tab.Top(), m_throttleTopLabel, m_throttleTopMinus, m_throttleTopText,
                   m_throttleTopPlus);
        PointAtRow(tab.Min(), m_throttleMinLabel, m_throttleMinMinus, m_throttleMinText,
                   m_throttleMinPlus);
        PointAtRow(tab.Center(), m_throttleCenterLabel, m_throttleCenterMinus, m_throttleCenterText,
                   m_throttleCenterPlus);
        PointAtRow(tab.Max(), m_throttleMaxLabel, m_throttleMaxMinus, m_throttleMaxText,
                   m_throttleMaxPlus);
        m_throttleAxisSlider = tab.AxisSlider();
        m_throttleRawCheck = tab.RawCheck();
        m_throttleResetButton = tab.ResetButton();
        break;
    case calibration::kBrakeAxis:
        m_brakePage = &tab;
        PointAtRow(tab.Bottom(), m_brakeBottomLabel, m_brakeBottomMinus, m_brakeBottomText,
                   m_brakeBottomPlus);
        m_brakeSeparator = tab.Separator();
        m_loadcellLabel = tab.LoadcellLabel();
        m_loadcellChoice = tab.LoadcellChoice();
        PointAtRow(tab.Force(), m_brakeForceLabel, m_brakeForceMinus, m_brakeForceText,
                   m_brakeForcePlus);
        PointAtRow(tab.Min(), m_brakeMinLabel, m_brakeMinMinus, m_brakeMinText, m_brakeMinPlus);
        PointAtRow(tab.Center(), m_brakeCenterLabel, m_brakeCenterMinus, m_brakeCenterText,
                   m_brakeCenterPlus);
        PointAtRow(tab.Max(), m_brakeMaxLabel, m_brakeMaxMinus, m_brakeMaxText, m_brakeMaxPlus);
        m_brakeAxisSlider = tab.AxisSlider();
        m_brakeRawCheck = tab.RawCheck();
        m_brakeResetButton = tab.ResetButton();
        break;
    case calibration::kClutchAxis:
        m_clutchPage = &tab;
        PointAtRow(tab.Bottom(), m_clutchBottomLabel, m_clutchBottomMinus, m_clutchBottomText,
                   m_clutchBottomPlus);
        PointAtRow(tab.Top(), m_clutchTopLabel, m_clutchTopMinus, m_clutchTopText, m_clutchTopPlus);
        PointAtRow(tab.Min(), m_clutchMinLabel, m_clutchMinMinus, m_clutchMinText, m_clutchMinPlus);
        PointAtRow(tab.Center(), m_clutchCenterLabel, m_clutchCenterMinus, m_clutchCenterText,
                   m_clutchCenterPlus);
        PointAtRow(tab.Max(), m_clutchMaxLabel, m_clutchMaxMinus, m_clutchMaxText, m_clutchMaxPlus);
        m_clutchAxisSlider = tab.AxisSlider();
        m_clutchRawCheck = tab.RawCheck();
        m_clutchResetButton = tab.ResetButton();
        break;
    default:
        wxFAIL_MSG("a pedal on an axis the set does not have");
    }
}

void PedalSetTemplatePanel::PointAtWizardControls() {
    const CalibrationWizard& wizard = *m_wizard;
    m_calibrationPage = m_wizard;
    m_calibrationPages = wizard.Book();
    m_calibrationStartPage = wizard.StartPage();
    m_calibrationStartText = wizard.StartText();
    m_startCalibrationButton = wizard.StartButton();
    const Pedal& throttle = Pedal::All()[0];
    const Pedal& brake = Pedal::All()[1];
    const Pedal& clutch = Pedal::All()[2];
    wxButton* noBack = nullptr; // the first page has none
    PointAtStep(wizard.RestStep(throttle), m_throttleRestPage, m_throttleRestImage,
                m_throttleRestSlider, m_throttleRestText, noBack, m_throttleRestNext,
                m_throttleRestCancel);
    PointAtStep(wizard.PushStep(throttle), m_throttlePushPage, m_throttlePushImage,
                m_throttlePushSlider, m_throttlePushText, m_throttlePushBack, m_throttlePushNext,
                m_throttlePushCancel);
    PointAtStep(wizard.RestStep(brake), m_brakeRestPage, m_brakeRestImage, m_brakeRestSlider,
                m_brakeRestText, m_brakeRestBack, m_brakeRestNext, m_brakeRestCancel);
    PointAtStep(wizard.PushStep(brake), m_brakePushPage, m_brakePushImage, m_brakePushSlider,
                m_brakePushText, m_brakePushBack, m_brakePushNext, m_brakePushCancel);
    PointAtStep(wizard.RestStep(clutch), m_clutchRestPage, m_clutchRestImage, m_clutchRestSlider,
                m_clutchRestText, m_clutchRestBack, m_clutchRestNext, m_clutchRestCancel);
    PointAtStep(wizard.PushStep(clutch), m_clutchPushPage, m_clutchPushImage, m_clutchPushSlider,
                m_clutchPushText, m_clutchPushBack, m_finishCalibrationButton, m_clutchPushCancel);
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

void PedalSetTemplatePanel::OnDevicePolled(DevicePolledEvent& event) {
    // Others further along may want the positions as well.
    event.Skip();
    if (!m_built)
        return;
    const PolledPositions& payload = event.Positions();
    ++m_pollsHandled;
    // By device axis: Rx, Ry, Rz.
    const std::int32_t positions[] = {payload.lRx, payload.lRy, payload.lRz};
    for (const Pedal& pedal : Pedal::All())
        Tab(pedal).ShowPosition(positions[pedal.axis]);
    // The wizard's sliders follow as well, whichever page shows: they are the positions its
    // steps take.
    m_wizard->ShowPositions(positions);
    m_gamesTab->ShowPositions(positions);
}

// A pedal whose calibration looks unset opens the page on the guided calibration.
void PedalSetTemplatePanel::ChooseInitialTab() {
    for (const Pedal& pedal : Pedal::All()) {
        if (Tab(pedal).LooksUncalibrated()) {
            // ChangeSelection: opening on a tab is no change the user made, so no event.
            m_pages->ChangeSelection(1);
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
    return m_built && Tab(pedal).HasUnwrittenValues();
}

std::optional<pedal_set::AxisCalibration>
PedalSetTemplatePanel::WrittenCalibration(const Pedal& pedal) const {
    if (!m_built)
        return std::nullopt;
    return Tab(pedal).WrittenCalibration();
}

// A page not built yet holds nothing to write.
PedalSetTemplatePanel::WriteOutcome PedalSetTemplatePanel::WriteCalibration() {
    return m_built ? m_calibration.Write() : WriteOutcome::Taken;
}

void PedalSetTemplatePanel::WriteAllAxes() {
    WriteCalibration();
}

std::vector<wxWindow*> PedalSetTemplatePanel::UnpluggedControls() const {
    std::vector<wxWindow*> controls = m_settingsPage->SetControls();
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
}

// A set still out keeps them disabled until it is back.
void PedalSetTemplatePanel::UnlockSettings() {
    m_locks.Unlock(ControlLocks::Reason::Wizard);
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
    return m_calibration.WriteAxes(captures) ? Written::Taken : Written::Refused;
}

// The Settings tab shows what the device now holds, dead zones and braking force included.
void PedalSetTemplatePanel::ShowWritten(bool taken) {
    m_calibration.Load();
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
    return m_built && pedal != nullptr && Tab(*pedal).RawCheck()->GetValue();
}

// Nothing while the set is out.
SetNode PedalSetTemplatePanel::WhereIsSet() const {
    return m_unplugged ? SetNode{} : platform::WhereIsSet(*m_thread, m_deviceId);
}

// The keeping's side of the page.

void PedalSetTemplatePanel::WriteAxesAndLoad(const pedal_set::SetCalibration& axes) {
    static_cast<void>(m_calibration.WriteAxes(axes));
    if (m_built)
        m_calibration.LoadKeepingTyped();
}

void PedalSetTemplatePanel::KeptChanged() {
    m_gamesTab->HeldChanged();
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
    if (m_built) {
        if (unplugged)
            m_locks.Lock(ControlLocks::Reason::Unplugged, UnpluggedControls());
        else
            m_locks.Unlock(ControlLocks::Reason::Unplugged);
    }
    if (m_headerPanel != nullptr)
        m_headerPanel->ShowUnplugged(unplugged);
    if (m_built)
        m_gamesTab->FollowSet();
    m_setKeeping.TakeKeptCalibrationHeldBack();
}

// The system may have set the set's calibration over what the page shows (udev's rules ran again
// and set a kept one). Where the program had written to the set, the device layer has already
// given it those values back, so reading it shows them again. A page not built yet reads its set
// once it is.
void PedalSetTemplatePanel::ReadSetAgain() {
    if (!m_built || m_unplugged || IsCalibrating())
        return;
    m_calibration.LoadKeepingTyped();
}
