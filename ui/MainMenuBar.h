// The main frame's menu bar: File, the Devices menu with one radio item per device record,
// and Help with the About box and the support page.
#pragma once

#include "device/DIHandlerThread.h"

#include <wx/aboutdlg.h>
#include <wx/menu.h>

#include <functional>
#include <vector>

class MainFrame;

// Opens an address in the user's browser; false when none could be started.
using BrowserLauncher = std::function<bool(const wxString& url)>;

class MainMenuBar : public wxMenuBar {
public:
    MainMenuBar(MainFrame* frame, DIHandlerThread* thread, BrowserLauncher openBrowser);
    ~MainMenuBar() override = default;

    MainMenuBar(const MainMenuBar&) = delete;
    MainMenuBar& operator=(const MainMenuBar&) = delete;

    // Rebuilds the Devices menu from the thread's device list and selects the first pedal set.
    void RefreshDevices();
    // A radio item for a set that came while the program runs, after the others.
    void AddDevice(const DIHandlerThread::device& record);
    // Checks the record's item and selects it, as a choice in the menu does.
    void ShowDevice(int id);

    static wxAboutDialogInfo AboutInfo();
    // The address Help > Support opens (a build setting).
    static wxString SupportUrl();
    // What the user is told when no browser could be started for `url`.
    static wxString NoBrowserMessage(const wxString& url);

    // File > Save acts on a pedal set page only.
    void EnableSave(bool enable);

    wxMenu* GetDevicesMenu() const { return m_devicesMenu; }
    wxMenuItem* GetSaveItem() const { return m_saveItem; }
    const std::vector<wxMenuItem*>& GetDeviceItems() const { return m_deviceItems; }

private:
    void AppendDeviceItem(const DIHandlerThread::device& record);
    void OnDeviceMenuItem(wxCommandEvent& event);
    void ChooseDevice(int id);
    void OnSave(wxCommandEvent& event);
    void OnQuit(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnSupport(wxCommandEvent& event);

    wxMenu* m_fileMenu = nullptr;
    wxMenuItem* m_saveItem = nullptr;
    wxMenuItem* m_quitItem = nullptr;
    wxMenu* m_devicesMenu = nullptr;
    std::vector<wxMenuItem*> m_deviceItems; // owned by the Devices menu
    wxMenu* m_helpMenu = nullptr;
    wxMenuItem* m_aboutItem = nullptr;
    wxMenuItem* m_supportItem = nullptr;
    int m_chosenId = wxID_NONE; // the Devices item checked last
    MainFrame* m_frame;
    DIHandlerThread* m_thread;     // null when the thread could not be started
    BrowserLauncher m_openBrowser; // empty: no browser
};
