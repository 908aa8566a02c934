#include "ui/MainMenuBar.h"

#include "resources/AppIcon.h"
#include "ui/Version.h"

#include <wx/control.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <utility>

#ifndef BRENVIK_SUPPORT_URL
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

MainMenuBar::MainMenuBar(MainMenuChoices choices, BrowserLauncher openBrowser)
    : wxMenuBar(long{0}), m_choices(std::move(choices)), m_openBrowser(std::move(openBrowser)) {
    m_fileMenu = new wxMenu(long{0});
    Append(m_fileMenu, "&File");
    m_saveItem = appendItem(m_fileMenu, wxID_ANY, "&Save\tCtrl+S");
    m_exportTraceItem = appendItem(m_fileMenu, wxID_ANY, wxString::FromUTF8("&Export trace\u2026"));
    m_quitItem = appendItem(m_fileMenu, wxID_EXIT, "&Quit");

    m_devicesMenu = new wxMenu(long{0});
    Append(m_devicesMenu, "&Devices");

    m_helpMenu = new wxMenu(long{0});
    Append(m_helpMenu, "&Help");
    m_aboutItem = appendItem(m_helpMenu, wxID_ANY, "&About");
    m_supportItem = appendItem(m_helpMenu, wxID_ANY, "S&upport");

    Bind(wxEVT_MENU, &MainMenuBar::OnSave, this, m_saveItem->GetId());
    Bind(wxEVT_MENU, &MainMenuBar::OnExportTrace, this, m_exportTraceItem->GetId());
    Bind(wxEVT_MENU, &MainMenuBar::OnQuit, this, m_quitItem->GetId());
    Bind(wxEVT_MENU, &MainMenuBar::OnAbout, this, m_aboutItem->GetId());
    Bind(wxEVT_MENU, &MainMenuBar::OnSupport, this, m_supportItem->GetId());
}

void MainMenuBar::SetDevices(const std::vector<DeviceRecord>& records) {
    for (wxMenuItem* item : m_deviceItems) {
        Unbind(wxEVT_MENU, &MainMenuBar::OnDeviceMenuItem, this, item->GetId());
        m_devicesMenu->Destroy(item->GetId());
    }
    m_deviceItems.clear();

    for (const DeviceRecord& record : records)
        AppendDeviceItem(record);
}

void MainMenuBar::AddDevice(const DeviceRecord& record) {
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
// number; the user needs the address instead.
void MainMenuBar::OnSupport(wxCommandEvent&) {
    const wxString url = SupportUrl();
    bool opened = false;
    {
        wxLogNull quiet;
        opened = m_openBrowser && m_openBrowser(url);
    }
    if (!opened)
        wxLogError("%s", NoBrowserMessage(url));
}

wxString MainMenuBar::NoBrowserMessage(const wxString& url) {
    return "No web browser could be started. The support page is " + url + ".";
}
