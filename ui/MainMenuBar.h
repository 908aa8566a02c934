// The main frame's menu bar: File, Edit with Undo and Redo, the Devices menu with one radio item
// per device record, and Help with the About box and the support page. It builds the menus and
// reports the user's choices of File, Edit and Devices to whoever owns it (the frame), which
// decides what they do.
#pragma once

#include "device/DeviceRecord.h"

#include <wx/aboutdlg.h>
#include <wx/menu.h>

#include <functional>
#include <vector>

// Opens an address in the user's browser; false when none could be started.
using BrowserLauncher = std::function<bool(const wxString& url)>;

// What the menu bar reports. Each runs in the menu's handler.
struct MainMenuChoices {
    std::function<void()> save;         // File > Save
    std::function<void()> exportTrace;  // File > Export trace…
    std::function<void()> quit;         // File > Quit
    std::function<void()> undo;         // Edit > Undo
    std::function<void()> redo;         // Edit > Redo
    std::function<void(int id)> device; // a Devices item, checked already, by its record's id
    // File > "Keep shaping while the window is closed", ticked or not; without it the item is not
    // there (where the program cannot run on with its window closed).
    std::function<void(bool on)> keepShaping;
};

class MainMenuBar : public wxMenuBar {
public:
    MainMenuBar(MainMenuChoices choices, BrowserLauncher openBrowser);
    ~MainMenuBar() override = default;

    MainMenuBar(const MainMenuBar&) = delete;
    MainMenuBar& operator=(const MainMenuBar&) = delete;

    // Rebuilds the Devices menu from the device list, one radio item per record in its order.
    void SetDevices(const std::vector<DeviceRecord>& records);
    // A radio item for a set that came while the program runs, after the others; none for a
    // record that has one.
    void AddDevice(const DeviceRecord& record);

    static wxAboutDialogInfo AboutInfo();
    // The address Help > Support opens (a build setting).
    static wxString SupportUrl();
    // What the user is told when no browser could be started for `url`.
    static wxString NoBrowserMessage(const wxString& url);

    // File > Save acts on a pedal set page only.
    void EnableSave(bool enable);
    // File > Export trace… too, but the trace is there while the set is out as well.
    void EnableExportTrace(bool enable);
    // Edit > Undo and Redo name the change they take back or write again ("Undo Throttle Max");
    // an empty name: plain "Undo" or "Redo", disabled.
    void ShowUndo(const wxString& change);
    void ShowRedo(const wxString& change);
    // The items' labels, with their accelerators, for a change ("" for none).
    static wxString UndoLabel(const wxString& change);
    static wxString RedoLabel(const wxString& change);

    wxMenu* GetDevicesMenu() const { return m_devicesMenu; }
    wxMenuItem* GetSaveItem() const { return m_saveItem; }
    // Null where the program cannot run on with its window closed.
    wxMenuItem* GetKeepShapingItem() const { return m_keepShapingItem; }
    wxMenuItem* GetExportTraceItem() const { return m_exportTraceItem; }
    wxMenu* GetEditMenu() const { return m_editMenu; }
    wxMenuItem* GetUndoItem() const { return m_undoItem; }
    wxMenuItem* GetRedoItem() const { return m_redoItem; }
    const std::vector<wxMenuItem*>& GetDeviceItems() const { return m_deviceItems; }

private:
    void AppendDeviceItem(const DeviceRecord& record);
    void OnDeviceMenuItem(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnExportTrace(wxCommandEvent& event);
    void OnQuit(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnSupport(wxCommandEvent& event);

    wxMenu* m_fileMenu = nullptr;
    wxMenuItem* m_saveItem = nullptr;
    wxMenuItem* m_exportTraceItem = nullptr;
    wxMenuItem* m_keepShapingItem = nullptr;
    wxMenuItem* m_quitItem = nullptr;
    wxMenu* m_editMenu = nullptr;
    wxMenuItem* m_undoItem = nullptr;
    wxMenuItem* m_redoItem = nullptr;
    wxMenu* m_devicesMenu = nullptr;
    std::vector<wxMenuItem*> m_deviceItems; // owned by the Devices menu
    wxMenu* m_helpMenu = nullptr;
    wxMenuItem* m_aboutItem = nullptr;
    wxMenuItem* m_supportItem = nullptr;
    MainMenuChoices m_choices;
    BrowserLauncher m_openBrowser; // empty: no browser
};
