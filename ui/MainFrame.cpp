#include "ui/MainFrame.h"

#include "device/DIHandlerThread.h"
#include "device/DeviceSeams.h"
#include "resources/AppIcon.h"
#include "ui/CalibrationKeeper.h"
#include "ui/MainMenuBar.h"
#include "ui/NoDeviceTemplatePanel.h"
#include "ui/OneQuestion.h"
#include "ui/PedalSetTemplatePanel.h"
#include "ui/StartupTimes.h"
#include "ui/Version.h"
#include "ui/platform/WindowPlatform.h"

#include <wx/accel.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <utility>

namespace {
// DirectInput wants the frame's native window; on GTK that is its widget.
HWND nativeHandle(wxWindow* window) {
    return reinterpret_cast<HWND>(window->GetHandle());
}

// The page of one record in `book`, a pedal set's given to `builder` to be built; null for a kind
// without one. `setAttached` tells the "None" page whether a set it could point to is attached;
// `historyChanged` runs whenever what a pedal set page's Undo and Redo can do may have changed.
wxWindow* newDevicePage(wxWindow* book, DIHandlerThread* thread, CalibrationKeeper* keeper,
                        PedalShaper* shaper, PageBuilder& builder,
                        const DIHandlerThread::device& record,
                        const std::function<bool()>& setAttached,
                        const std::function<void()>& historyChanged) {
    if (record.kind == DEVICE_KIND_NONE)
        return new NoDeviceTemplatePanel(book, thread, {}, setAttached);
    if (record.kind != DEVICE_KIND_PEDAL_SET)
        return nullptr;
    auto* page = new PedalSetTemplatePanel(book, thread, record.id,
                                           PedalSetTemplatePanel::Building::InParts);
    page->UseKeeper(keeper);
    page->UseShaper(shaper);
    page->OnHistoryChanged(historyChanged);
    page->SetUnplugged(!record.attached);
    builder.Add(page);
    return page;
}
} // namespace

MainFrame::MainFrame(MainFrameDependencies dependencies)
    : wxFrame(nullptr, wxID_ANY, brenvik::kWindowTitle, wxDefaultPosition, wxSize(700, 500), kStyle,
              "frame"),
      m_keeper(std::move(dependencies.keeper)), m_shaper(std::move(dependencies.shaper)),
      m_pageBuilder([this] { return ShownPedalPage(); },
                    [this](PedalSetTemplatePanel& page) { OnPageBuilt(page); }) {
    startup_times::Reached("frame-window-made");
    SetIcons(AppIcons());
    startup_times::Reached("icons-set");
    StartDIHandlerThread(dependencies.makeDeviceThread);
    m_background = std::move(dependencies.background);
    // File > Quit quits even where closing the window would only hide it.
    const auto quit = [this] {
        m_quitting = true;
        Close(false);
        m_quitting = false;
    };
    startup_times::Reached("device-thread-started");

    MainMenuChoices choices;
    choices.save = [this] { SaveShownPage(); };
    choices.exportTrace = [this] { ExportShownTrace(); };
    choices.quit = quit;
    if (m_background)
        choices.keepShaping = [this](bool on) { m_background->Choose(on); };
    choices.undo = [this] { UndoOnShownPage(); };
    choices.redo = [this] { RedoOnShownPage(); };
    choices.device = [this](int id) { OnDeviceChosen(id); };
    m_menuBar = new MainMenuBar(std::move(choices), std::move(dependencies.openBrowser));
    SetMenuBar(m_menuBar);
    if (m_background) {
        m_background->Attach(*this, quit);
        m_menuBar->GetKeepShapingItem()->Check(m_background->Chosen());
    }
    startup_times::Reached("menu-bar-made");
    // Redo has a second key, as many programs give it: Ctrl+Y.
    const int redoId = m_menuBar->GetRedoItem()->GetId();
    wxAcceleratorEntry redoKey(wxACCEL_CTRL, 'Y', redoId);
    SetAcceleratorTable(wxAcceleratorTable(1, &redoKey));
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { RedoOnShownPage(); }, redoId);
    // What Undo and Redo can do is shown again as the user opens a menu: a question may have
    // come or gone meanwhile.
    Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& event) {
        event.Skip();
        UpdateEditItems();
    });

    // The pages stand in a scrolled window: where the screen has less room than their layout
    // needs, the window takes what there is and the page scrolls.
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    SetSizer(sizer);
    m_scroller = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                      wxHSCROLL | wxVSCROLL | wxTAB_TRAVERSAL, "pages_scroller");
    sizer->Add(m_scroller, 1, wxEXPAND, 0);
    auto* pagesSizer = new wxBoxSizer(wxHORIZONTAL);
    m_scroller->SetSizer(pagesSizer);
    m_book = new wxSimplebook(m_scroller, wxID_ANY);
    pagesSizer->Add(m_book, 1, wxEXPAND, 0);
    startup_times::Reached("book-made");
    // The client size is held from the start, centred: a window manager's frame, learnt when
    // the window first shows, then goes around it instead of being taken from it, unless the
    // screen has no room for it.
    FitClientToLayout();
    startup_times::Reached("client-fitted");
    // What the window manager's frame and the menu bar take is known once the window shows,
    // and the display it shows on only then: the size is fitted again when either changes.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        if (LearnSurroundings() || RoomOnDisplay() != m_fittedRoom)
            CallAfter([this] { FitClientToLayout(); });
    });
    Bind(wxEVT_MOVE, [this](wxMoveEvent& event) {
        event.Skip();
        if (RoomOnDisplay() != m_fittedRoom)
            CallAfter([this] { FitClientToLayout(); });
    });

    Bind(EVT_DI_INITIALIZED, [](wxThreadEvent&) { startup_times::Reached("directinput-ready"); });
    Bind(EVT_DI_DEVICES_ENUMERATED, &MainFrame::OnDevicesEnumerated, this);
    Bind(EVT_DI_DEVICE_SELECTED, &MainFrame::OnDeviceSelected, this);
    Bind(EVT_DI_DEVICE_SETUP, &MainFrame::OnIgnoredThreadEvent, this);
    Bind(EVT_DI_DEVICE_POLLED, [](DevicePolledEvent&) {});
    Bind(EVT_DI_DEVICE_CLOSED, &MainFrame::OnIgnoredThreadEvent, this);
    Bind(EVT_DI_DEVICE_ADDED, &MainFrame::OnDeviceAdded, this);
    Bind(EVT_DI_DEVICE_UNPLUGGED, &MainFrame::OnDevicePlugChanged, this);
    Bind(EVT_DI_DEVICE_REPLUGGED, &MainFrame::OnDevicePlugChanged, this);
    Bind(EVT_DI_DEVICE_RECONFIGURED, &MainFrame::OnDeviceReconfigured, this);
    Bind(wxEVT_CLOSE_WINDOW, &MainFrame::OnClose, this);
    UpdateSaveItem();
}

MainFrame::~MainFrame() {
    // The thread stops first, so that it queues nothing to a page being destroyed; the pages
    // go next, while the thread object they unregister from still exists.
    if (m_thread)
        m_thread->Stop();
    m_pageBuilder.Clear();
    if (m_book != nullptr)
        m_book->DeleteAllPages();
    m_devicePages.clear();
    m_thread.reset();
}

void MainFrame::StartDIHandlerThread(const DeviceThreadFactory& makeDeviceThread) {
    m_thread = makeDeviceThread(this, nativeHandle(this));
    if (m_thread->Start() != wxTHREAD_NO_ERROR) {
        m_thread.reset();
        wxLogError(_("Can't create the thread!"));
    }
}

void MainFrame::RebuildPages() {
    m_pageBuilder.Clear();
    m_book->DeleteAllPages();
    m_devicePages.clear();
    for (const DIHandlerThread::device& record : m_thread->GetDevices())
        if (wxWindow* page = newDevicePage(
                m_book, m_thread.get(), m_keeper.get(), m_shaper.get(), m_pageBuilder, record,
                [this] { return AnySetAttached(); }, [this] { UpdateEditItems(); }))
            m_devicePages.emplace_back(record.id, page);
    for (const auto& entry : m_devicePages)
        m_book->AddPage(entry.second, "Page", false);
    UpdateNoDeviceAdvice();
    FitClientToLayout();
    UpdateSaveItem();
}

// The window keeps one size, but that size is the layout's: the client area (below the menu bar)
// holds what the pages need, whatever a window manager's frame takes, the screen's scale and the
// system font. The pages were built for at least the design's area. Where the display's work
// area is smaller, the window is as large as the work area lets it be, whole on it, and the
// pages scroll inside it.
void MainFrame::FitClientToLayout() {
    // The book measured itself when it was empty: measured again with the pages it holds now.
    m_book->InvalidateBestSize();
    wxSize layout = m_book->GetBestSize();
    layout.IncTo(kDesignClientSize);
    LearnSurroundings();
    const wxSize room = RoomOnDisplay() - m_surroundings;
    const int scrollbar = std::max(wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this),
                                   wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, this));
    const wxSize size = ClientSizeWithin(layout, room, std::max(scrollbar, 0));
    m_fittedRoom = RoomOnDisplay();
    // Scroll bars only where the page is cut: a page that fits has none.
    m_scroller->SetScrollRate(size.x < layout.x ? kScrollStep : 0,
                              size.y < layout.y ? kScrollStep : 0);
    m_scroller->SetMinSize(size);
    m_scroller->SetVirtualSize(layout);
    platform::HoldClientSize(this, size);
    Layout();
    m_scroller->Layout();
    if (size != m_fittedClientSize || !OnItsDisplay())
        CentreOnScreen(wxBOTH);
    m_fittedClientSize = size;
}

wxSize MainFrame::ClientSizeWithin(const wxSize& layout, const wxSize& room, int scrollbar) {
    wxSize size = layout;
    // A page cut in one direction gets a scroll bar across the other, which takes room there.
    if (size.y > room.y)
        size.x += scrollbar;
    if (size.x > room.x)
        size.y += scrollbar;
    size.DecTo(room);
    // Never nothing: a display reported without room yet still gets a window one can grow.
    size.IncTo(wxSize(kScrollStep, kScrollStep) * 4);
    return size;
}

wxSize MainFrame::Surroundings() const {
    return platform::OuterSize(this) - GetClientSize();
}

// Measured only while the client area has the size it was given (or before any was given): in
// between, the toolkit's sizes are on their way to it. A scaled window system rounds the frame
// around the window a pixel one way or the other from one measure to the next: the largest seen
// holds, so that the window fits with either and its size does not swing between them.
bool MainFrame::LearnSurroundings() {
    if (m_fittedClientSize != wxSize() && GetClientSize() != m_fittedClientSize)
        return false;
    const wxSize before = m_surroundings;
    m_surroundings.IncTo(Surroundings());
    return m_surroundings != before;
}

wxSize MainFrame::RoomOnDisplay() const {
    const int index = wxDisplay::GetFromWindow(this);
    return wxDisplay(index == wxNOT_FOUND ? 0U : static_cast<unsigned>(index))
        .GetClientArea()
        .GetSize();
}

bool MainFrame::OnItsDisplay() const {
    const int index = wxDisplay::GetFromWindow(this);
    return index != wxNOT_FOUND &&
           wxDisplay(static_cast<unsigned>(index)).GetClientArea().Contains(GetRect());
}

// Pages of one kind are alike: the window grows only for one that needs more than it has (a longer
// set name), measured alone rather than the whole book again. A page is measured once it shows
// its set and again once its last tab is built.
void MainFrame::OnPageBuilt(PedalSetTemplatePanel& page) {
    const wxSize needed = page.GetBestSize();
    const wxSize has = m_scroller->GetVirtualSize();
    if (needed.x > has.x || needed.y > has.y)
        FitClientToLayout();
    else
        m_book->Layout();
    if (&page == ShownPedalPage())
        UpdateSaveItem();
}

void MainFrame::OnDevicesEnumerated(wxThreadEvent&) {
    if (IsBeingDeleted() || !m_thread)
        return;
    startup_times::Reached("devices-listed");
    RebuildPages();
    RefreshDevicesMenu();
    startup_times::Reached("pages-made");
}

// The Devices menu from the thread's device list, with the first pedal set selected.
void MainFrame::RefreshDevicesMenu() {
    m_chosenId = wxID_NONE;
    m_menuBar->SetDevices(m_thread->GetDevices());
    // Position 0 is "None"; the first pedal set follows it.
    const std::vector<wxMenuItem*>& items = m_menuBar->GetDeviceItems();
    if (items.size() >= 2)
        ShowDevice(items[1]->GetId());
}

void MainFrame::ShowDevice(int id) {
    m_menuBar->Check(id, true);
    ChooseDevice(id);
}

void MainFrame::ChooseDevice(int id) {
    m_chosenId = id;
    m_thread->SelectDevice(id);
}

// Typed values of the page on show are dealt with before another set's page replaces it; the
// page's own set chosen again replaces nothing. While a question waits or shows, a choice is
// ignored: the answer decides.
void MainFrame::OnDeviceChosen(int id) {
    if (question::Pending()) {
        if (m_chosenId != wxID_NONE)
            m_menuBar->Check(m_chosenId, true);
        return;
    }
    const PedalSetTemplatePanel* shown = GetShownPedalPage();
    if (shown != nullptr && shown->GetDeviceId() == id) {
        ChooseDevice(id);
        return;
    }
    const int previous = m_chosenId;
    SettleTypedValues([this, id] { ChooseDevice(id); },
                      [this, previous] {
                          if (previous != wxID_NONE)
                              m_menuBar->Check(previous, true);
                      });
}

void MainFrame::OnDeviceSelected(wxThreadEvent& event) {
    const int id = event.GetPayload<int>();
    for (std::size_t i = 0; i < m_devicePages.size(); ++i)
        if (m_devicePages[i].first == id)
            m_book->ChangeSelection(i);
    UpdateSaveItem();
}

// A set plugged in while the program runs gets its item and page as at start-up. While "None"
// shows because no set is plugged in, the new one is shown.
void MainFrame::OnDeviceAdded(wxThreadEvent& event) {
    if (IsBeingDeleted() || !m_thread)
        return;
    const auto record = event.GetPayload<DIHandlerThread::device>();
    for (const auto& entry : m_devicePages)
        if (entry.first == record.id)
            return; // the pages were built after it came
    const bool noneForWantOfSets = ShownPedalPage() == nullptr && !AnySetAttached();
    wxWindow* page = newDevicePage(
        m_book, m_thread.get(), m_keeper.get(), m_shaper.get(), m_pageBuilder, record,
        [this] { return AnySetAttached(); }, [this] { UpdateEditItems(); });
    if (page == nullptr)
        return;
    m_devicePages.emplace_back(record.id, page);
    m_book->AddPage(page, "Page", false);
    UpdateNoDeviceAdvice();
    FitClientToLayout();
    m_menuBar->AddDevice(record);
    if (noneForWantOfSets && !question::Pending())
        ShowDevice(record.id);
}

void MainFrame::OnDevicePlugChanged(wxThreadEvent& event) {
    const int id = event.GetPayload<int>();
    const bool unplugged = event.GetEventType() == EVT_DI_DEVICE_UNPLUGGED;
    for (const auto& [pageId, page] : m_devicePages)
        if (auto* pedalPage = dynamic_cast<PedalSetTemplatePanel*>(page);
            pedalPage != nullptr && pageId == id)
            pedalPage->SetUnplugged(unplugged);
    UpdateNoDeviceAdvice();
    UpdateSaveItem();
}

void MainFrame::UpdateNoDeviceAdvice() {
    for (const auto& entry : m_devicePages)
        if (auto* nonePage = dynamic_cast<NoDeviceTemplatePanel*>(entry.second))
            nonePage->UpdateAdvice();
}

void MainFrame::OnDeviceReconfigured(wxThreadEvent&) {
    // Which set it was is not told: every page built so far reads its own set again.
    for (const auto& entry : m_devicePages)
        if (auto* page = dynamic_cast<PedalSetTemplatePanel*>(entry.second))
            page->ReadSetAgain();
}

bool MainFrame::AnySetAttached() const {
    for (const auto& entry : m_devicePages)
        if (auto* page = dynamic_cast<PedalSetTemplatePanel*>(entry.second);
            page != nullptr && !page->IsUnplugged())
            return true;
    return false;
}

void MainFrame::OnIgnoredThreadEvent(wxThreadEvent&) {}

PedalSetTemplatePanel* MainFrame::ShownPedalPage() const {
    return m_book != nullptr ? dynamic_cast<PedalSetTemplatePanel*>(m_book->GetCurrentPage())
                             : nullptr;
}

PedalSetTemplatePanel* MainFrame::GetShownPedalPage() const {
    PedalSetTemplatePanel* page = ShownPedalPage();
    return page != nullptr && page->IsBuilt() ? page : nullptr;
}

// Save writes to the set: there is nothing to write to while it is unplugged. Undo and Redo
// follow the same changes.
void MainFrame::UpdateSaveItem() {
    const PedalSetTemplatePanel* page = GetShownPedalPage();
    m_menuBar->EnableSave(page != nullptr && !page->IsUnplugged());
    m_menuBar->EnableExportTrace(page != nullptr);
    UpdateEditItems();
}

// Nothing is undone while a question waits or shows: its answer decides what the page holds.
void MainFrame::UpdateEditItems() {
    if (m_menuBar == nullptr)
        return;
    const PedalSetTemplatePanel* page = GetShownPedalPage();
    const bool free = page != nullptr && !question::Pending();
    m_menuBar->ShowUndo(free && page->CanUndo() ? page->UndoChange() : wxString());
    m_menuBar->ShowRedo(free && page->CanRedo() ? page->RedoChange() : wxString());
}

// GTK's one-line fields keep no undo of their own, so there Ctrl+Z always undoes the set's last
// change; where a field can undo its typing (Windows' edit controls), that goes first.
void MainFrame::UndoOnShownPage() {
    if (auto* field = dynamic_cast<wxTextCtrl*>(FindFocus());
        field != nullptr && field->CanUndo()) {
        field->Undo();
        return;
    }
    PedalSetTemplatePanel* page = GetShownPedalPage();
    if (page != nullptr && !question::Pending())
        page->Undo();
    UpdateEditItems();
}

void MainFrame::RedoOnShownPage() {
    if (auto* field = dynamic_cast<wxTextCtrl*>(FindFocus());
        field != nullptr && field->CanRedo()) {
        field->Redo();
        return;
    }
    PedalSetTemplatePanel* page = GetShownPedalPage();
    if (page != nullptr && !question::Pending())
        page->Redo();
    UpdateEditItems();
}

void MainFrame::ExportShownTrace() {
    if (GetShownPedalPage() == nullptr)
        return;
    question::AskAfter(*this, [this] {
        wxFileDialog dialog(this, "Export trace", wxEmptyString, "pedal-trace.csv",
                            "CSV files (*.csv)|*.csv|All files|*",
                            wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        if (question::Show(dialog) != wxID_OK)
            return;
        // GTK gives a dialog answered before it showed (by an automation tool) its folder and
        // name but no path.
        wxString path = dialog.GetPath();
        if (path.empty())
            path = wxFileName(dialog.GetDirectory(), dialog.GetFilename()).GetFullPath();
        // The page shown when the dialog closed: another set's page may have come meanwhile.
        const PedalSetTemplatePanel* page = GetShownPedalPage();
        wxString error;
        if (page == nullptr) {
            error = "no pedal set page shows";
        } else if (page->ExportTrace(path, error)) {
            return;
        }
        wxMessageDialog failed(
            this, wxString::Format("The trace could not be written to %s: %s", path, error),
            "Brenvik Control Panel", wxOK | wxICON_ERROR);
        question::Show(failed);
    });
}

// Nothing is kept unless the set took every axis: a kept calibration the set does not hold
// would come back at its next plug in place of what it holds now.
void MainFrame::SaveShownPage() {
    if (PedalSetTemplatePanel* page = GetShownPedalPage()) {
        if (page->WriteCalibration() == PedalSetTemplatePanel::WriteOutcome::Taken)
            page->KeepCalibration();
    }
}

void MainFrame::SettleTypedValues(std::function<void()> proceed, std::function<void()> stay) {
    const PedalSetTemplatePanel* page = GetShownPedalPage();
    if (question::Pending()) {
        // The question already waiting or open decides; this request is ignored.
        stay();
        return;
    }
    if (page == nullptr || !page->HasUnwrittenValues()) {
        proceed();
        return;
    }
    question::AskAfter(*this, [this, proceed = std::move(proceed), stay = std::move(stay)] {
        PedalSetTemplatePanel* shown = GetShownPedalPage();
        if (shown == nullptr || !shown->HasUnwrittenValues()) {
            proceed();
            return;
        }
        wxMessageDialog dialog(
            this, wxString::Format("Write the typed values to %s?", shown->GetDeviceName()),
            "Brenvik Control Panel", wxYES_NO | wxCANCEL);
        switch (question::Show(dialog)) {
        case wxID_YES:
            // A value the set refused is still unwritten: the page stays, so that it is not
            // lost while the log tells why.
            if (shown->WriteCalibration() == PedalSetTemplatePanel::WriteOutcome::Refused)
                stay();
            else
                proceed();
            break;
        case wxID_NO:
            // Coming back, the page shows what its set holds, not the values left unwritten.
            shown->ShowSetValues();
            proceed();
            break;
        default:
            stay();
            break;
        }
    });
}

// Typed values are asked about before the window goes. A close that cannot be refused (the
// session is ending) asks nothing and writes nothing. While a question waits or shows, a close
// is ignored: the answer decides.
void MainFrame::OnClose(wxCloseEvent& event) {
    if (!event.CanVeto() || m_closeSettled) {
        event.Skip();
        return;
    }
    if (!m_quitting && m_background && m_background->HideInsteadOfClosing()) {
        event.Veto();
        return;
    }
    if (question::Pending()) {
        event.Veto();
        return;
    }
    const PedalSetTemplatePanel* page = GetShownPedalPage();
    if (page == nullptr || !page->HasUnwrittenValues()) {
        event.Skip();
        return;
    }
    event.Veto();
    if (m_background && !IsShown())
        m_background->ShowWindow(); // the question needs its window
    SettleTypedValues(
        [this] {
            m_closeSettled = true;
            Close(true);
        },
        [] {});
}
