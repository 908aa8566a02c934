/*
 * Builds the program's menus and hands each command to a callback in m_choices, except About and
 * Support, which are handled here. The constructor creates the fixed items and binds handlers to
 * their ids. The device items come and go through SetDevices and AddDevice, and carry the record's
 * id as their menu id, so a choice needs no lookup. State flows the other way through the Enable
 * and Show methods: the bar never asks for it, so its owner must call them when the shown page
 * changes.
 */
#include "ui/MainMenuBar.h"

#include "resources/AppIcon.h"
#include "ui/BackgroundRunning.h"
#include "ui/OneQuestion.h"
#include "ui/Version.h"

#include <wx/control.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <utility>

#ifndef BRENVIK_SUPPORT_URL
// Stands in only when the build defines no address of its own.
#define BRENVIK_SUPPORT_URL "https://www.brenvik.com/support"
#endif

namespace {
constexpr int kAboutIconSize = 64;

wxMenuItem* appendItem(wxMenu* menu, wxWindowID id, const wxString& label) {
    auto* item = new wxMenuItem(menu, id, label, wxEmptyString, wxITEM_NORMAL);
    menu->Append(item);
    return item;
}
} // namespace

// The save, quit, undo, redo and device callbacks are called without a check, so they must be set.
// The exportTrace, keepShaping and openBrowser ones may be empty.
MainMenuBar::MainMenuBar(MainMenuChoices choices, BrowserLauncher openBrowser)
    : wxMenuBar(long{0}), m_choices(std::move(choices)), m_openBrowser(std::move(openBrowser)) {
    m_fileMenu = new wxMenu(long{0});
    Append(m_fileMenu, "&File");
    m_saveItem = appendItem(m_fileMenu, wxID_ANY, "&Save\tCtrl+S");
    // FromUTF8 decodes the ellipsis the same way in every locale, which a plain narrow string
    // would not.
    m_exportTraceItem = appendItem(m_fileMenu, wxID_ANY, wxString::FromUTF8("&Export trace\u2026"));
    // Without the callback neither the separator nor the item is made, and m_keepShapingItem stays
    // null.
    if (m_choices.keepShaping) {
        m_fileMenu->AppendSeparator();
        m_keepShapingItem = m_fileMenu->AppendCheckItem(wxID_ANY, BackgroundRunning::kItemLabel,
                                                        BackgroundRunning::kItemHelp);
        // The toolkit has flipped the tick before the event arrives, so IsChecked is the state the
        // user just chose.
        Bind(
            wxEVT_MENU, [this](wxCommandEvent& event) { m_choices.keepShaping(event.IsChecked()); },
            m_keepShapingItem->GetId());
    }
    m_quitItem = appendItem(m_fileMenu, wxID_EXIT, "&Quit");

    m_editMenu = new wxMenu(long{0});
    Append(m_editMenu, "&Edit");
    m_undoItem = appendItem(m_editMenu, wxID_ANY, UndoLabel({}));
    m_redoItem = appendItem(m_editMenu, wxID_ANY, RedoLabel({}));
    // Nothing can be taken back until the owner names a change through ShowUndo or ShowRedo.
    m_undoItem->Enable(false);
    m_redoItem->Enable(false);

    m_devicesMenu = new wxMenu(long{0});
    Append(m_devicesMenu, "&Devices");

    m_helpMenu = new wxMenu(long{0});
    Append(m_helpMenu, "&Help");
    m_aboutItem = appendItem(m_helpMenu, wxID_ANY, "&About");
    m_supportItem = appendItem(m_helpMenu, wxID_ANY, "S&upport");

    Bind(wxEVT_MENU, &MainMenuBar::OnSave, this, m_saveItem->GetId());
    Bind(wxEVT_MENU, &MainMenuBar::OnExportTrace, this, m_exportTraceItem->GetId());
    Bind(wxEVT_MENU, &MainMenuBar::OnQuit, this, m_quitItem->GetId());
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { m_choices.undo(); }, m_undoItem->GetId());
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { m_choices.redo(); }, m_redoItem->GetId());
    Bind(wxEVT_MENU, &MainMenuBar::OnAbout, this, m_aboutItem->GetId());
    Bind(wxEVT_MENU, &MainMenuBar::OnSupport, this, m_supportItem->GetId());
}

void MainMenuBar::SetDevices(const std::vector<DeviceRecord>& records) {
    for (wxMenuItem* item : m_deviceItems) {
        // Unbinding comes first because it reads the id from the item, which Destroy deletes. Left
        // bound, a handler would pile up for the same id at every rebuild.
        Unbind(wxEVT_MENU, &MainMenuBar::OnDeviceMenuItem, this, item->GetId());
        m_devicesMenu->Destroy(item->GetId());
    }
    // The pointers dangle by now and must go before new items are added.
    m_deviceItems.clear();

    for (const DeviceRecord& record : records)
        AppendDeviceItem(record);
}

void MainMenuBar::AddDevice(const DeviceRecord& record) {
    // A second item with the same id could not be told apart from the first in the menu event, so
    // a known record is left as it is.
    for (const wxMenuItem* item : m_deviceItems)
        if (item->GetId() == record.id)
            return;
    AppendDeviceItem(record);
}

// A product name is shown as it is: an "&" in it marks no mnemonic.
void MainMenuBar::AppendDeviceItem(const DeviceRecord& record) {
    auto* item =
        new wxMenuItem(m_devicesMenu, record.id,
                       wxControl::EscapeMnemonics(wxString(record.name.c_str(), *wxConvCurrent)),
                       wxEmptyString, wxITEM_RADIO);
    // Radio items that follow each other form one group, so appending at the end keeps a single
    // device checked. A separator between them would split the group.
    m_devicesMenu->Append(item);
    m_deviceItems.push_back(item);
    Bind(wxEVT_MENU, &MainMenuBar::OnDeviceMenuItem, this, item->GetId());
}

wxAboutDialogInfo MainMenuBar::AboutInfo() {
    wxAboutDialogInfo info;
    info.SetName(_(brenvik::kProgramName));
    info.SetVersion(_(brenvik::kVersion), wxEmptyString);
    info.SetCopyright("(C) 2026 Brenvik Racing");
    info.SetDescription(_("Configuration software for Brenvik PX7 pedal set."));
    info.AddDeveloper("Brenvik Racing engineering team");
    info.SetIcon(AppIcon(kAboutIconSize));
    info.SetWebSite(brenvik::kWebSite);
    info.SetLicence(brenvik::kLicence);
    return info;
}

wxString MainMenuBar::SupportUrl() {
    return BRENVIK_SUPPORT_URL;
}

void MainMenuBar::EnableSave(bool enable) {
    m_saveItem->Enable(enable);
}

// A change's name is shown as it is: an "&" in it marks no mnemonic.
wxString MainMenuBar::UndoLabel(const wxString& change) {
    // A change named "A & B" gives "&Undo A && B", a tab and the shortcut: only the U is a
    // mnemonic. The part after the tab is the accelerator, so it must stay last and unescaped.
    return (change.empty() ? wxString("&Undo") : "&Undo " + wxControl::EscapeMnemonics(change)) +
           "\tCtrl+Z";
}

wxString MainMenuBar::RedoLabel(const wxString& change) {
    return (change.empty() ? wxString("&Redo") : "&Redo " + wxControl::EscapeMnemonics(change)) +
           "\tCtrl+Shift+Z";
}

// Set only when they change: GTK rebuilds an item's label at each change.
void MainMenuBar::ShowUndo(const wxString& change) {
    const wxString label = UndoLabel(change);
    if (m_undoItem->GetItemLabel() != label)
        m_undoItem->SetItemLabel(label);
    // The two are equal just when the item is in the wrong state. For "Throttle Max" on a disabled
    // item, IsEnabled and empty are both false, so it gets enabled; on an enabled item they differ
    // and nothing is touched.
    if (m_undoItem->IsEnabled() == change.empty())
        m_undoItem->Enable(!change.empty());
}

void MainMenuBar::ShowRedo(const wxString& change) {
    const wxString label = RedoLabel(change);
    if (m_redoItem->GetItemLabel() != label)
        m_redoItem->SetItemLabel(label);
    // The same test as in ShowUndo: an enabled item with an empty name gives true on both sides
    // and is disabled.
    if (m_redoItem->IsEnabled() == change.empty())
        m_redoItem->Enable(!change.empty());
}

void MainMenuBar::OnDeviceMenuItem(wxCommandEvent& event) {
    m_choices.device(event.GetId());
}

void MainMenuBar::OnSave(wxCommandEvent&) {
    m_choices.save();
}

void MainMenuBar::OnExportTrace(wxCommandEvent&) {
    if (m_choices.exportTrace)
        m_choices.exportTrace();
}

void MainMenuBar::EnableExportTrace(bool enable) {
    m_exportTraceItem->Enable(enable);
}

void MainMenuBar::OnQuit(wxCommandEvent&) {
    m_choices.quit();
}

void MainMenuBar::OnAbout(wxCommandEvent&) {
    wxAboutBox(AboutInfo(), nullptr);
}

// The toolkit's own message for a browser that could not be started is the system's error
// number; the user needs the address instead. It is told in a message of the program's own,
// opened once the handler has returned (so that an assistive tool that chose the item can reach
// it).
void MainMenuBar::OnSupport(wxCommandEvent&) {
    const wxString url = SupportUrl();
    bool opened = false;
    {
        // Silences logging only until the end of this block, so that later messages are logged as
        // usual.
        wxLogNull quiet;
        // An empty launcher counts as a browser that could not be started and leads to the same
        // message.
        opened = m_openBrowser && m_openBrowser(url);
    }
    if (opened)
        return;
    // TellAfter queues the message behind a question that is already open, where AskAfter would
    // refuse it. The address is copied into the lambda because this handler has returned by the
    // time it runs. If the menu bar is destroyed first, the message is dropped.
    question::TellAfter(*this, [this, url] {
        wxMessageDialog dialog(GetFrame(), NoBrowserMessage(url), "Brenvik Control Panel",
                               wxOK | wxICON_INFORMATION);
        // Going through question::Show marks a dialog as open, which holds back other questions
        // until it closes.
        question::Show(dialog);
    });
}

// The address stands on a line of its own, with nothing after it, so that it is never broken
// where a long line would wrap and copies whole.
wxString MainMenuBar::NoBrowserMessage(const wxString& url) {
    return "No web browser could be started. The support page is:\n" + url;
}
