// The program's only top-level window: a tab-less page book with one page per device record,
// the menu bar, and the device thread that feeds both.
#pragma once

#include "device/DeviceSeams.h"
#include "device/PedalShaper.h"
#include "ui/BackgroundRunning.h"
#include "ui/CalibrationKeeper.h"
#include "ui/MainMenuBar.h"
#include "ui/PageBuilder.h"

#include <wx/frame.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class DIHandlerThread;
class PedalSetTemplatePanel;
class wxCloseEvent;
class wxScrolledWindow;
class wxSimplebook;
class wxThreadEvent;

// What the frame works with, handed in whole: the program (MyApp) gives the real ones, tests
// their fakes. Nothing of it is configured anywhere else.
struct MainFrameDependencies {
    // Makes the device thread that feeds the frame.
    DeviceThreadFactory makeDeviceThread;
    // Keeps calibrations on this computer; null where the system keeps them itself (Windows).
    std::unique_ptr<CalibrationKeeper> keeper;
    // Makes the shaped pedal sets games read; null: none (the Games tab's box is disabled).
    std::unique_ptr<PedalShaper> shaper;
    // Help > Support's browser.
    BrowserLauncher openBrowser;
    // Running on while the window is closed; null where the program cannot (Windows).
    std::unique_ptr<BackgroundRunning> background;
};

class MainFrame : public wxFrame {
public:
    static constexpr long kStyle = wxDEFAULT_FRAME_STYLE & ~(wxRESIZE_BORDER | wxMAXIMIZE_BOX);
    // The area below the menu bar that the pages were designed for: a 700 x 500 window without a
    // window manager's frame. The layout may need more (a larger font, a scaled screen).
    inline static const wxSize kDesignClientSize{700, 475};
    // A scrolling page moves by this many pixels a step.
    static constexpr int kScrollStep = 10;

    // The client size for a layout of `layout` where `room` is free: the layout's, or as much of
    // it as the room holds, with `scrollbar` more across a direction that scrolls.
    static wxSize ClientSizeWithin(const wxSize& layout, const wxSize& room, int scrollbar);

    explicit MainFrame(MainFrameDependencies dependencies);
    ~MainFrame() override;

    MainFrame(const MainFrame&) = delete;
    MainFrame& operator=(const MainFrame&) = delete;

    // For tests: the device thread (null when it could not be started), the book and its pages
    // with the ids of the records they show.
    DIHandlerThread* GetThread() const { return m_thread.get(); }
    wxSimplebook* GetBook() const { return m_book; }
    // The window the book scrolls in where the screen is too small for the layout.
    wxScrolledWindow* GetPagesScroller() const { return m_scroller; }
    const std::vector<std::pair<int, wxWindow*>>& GetDevicePages() const { return m_devicePages; }
    // Null where the program cannot run on with its window closed.
    BackgroundRunning* GetBackground() const { return m_background.get(); }

    // The pedal set page on show, once it is built; null while the "None" page shows.
    PedalSetTemplatePanel* GetShownPedalPage() const;
    // Whether every page has been built. Pages of sets are built a part per turn of the event
    // loop, the one on show first, so that the window answers while many are built.
    bool AllPagesBuilt() const { return m_pageBuilder.Done(); }
    // File > Save: the shown page's raw fields go to its set, and where the system does not keep
    // calibrations itself, what the set holds is kept on this computer, once the set took every
    // axis.
    void SaveShownPage();
    // File > Export trace…: asks where (once the calling handler has returned), then writes the
    // shown page's last minute of polls there, or says why it could not.
    void ExportShownTrace();
    // Before the shown page is left: when it holds typed values that have not reached its set,
    // asks (once the calling handler has returned) whether to write them. Yes writes and runs
    // `proceed` (`stay` when the set refused a value), No puts the page's fields back to what its
    // set holds and runs `proceed`, Cancel runs `stay`.
    // Without typed values `proceed` runs at once; while another question waits or shows, `stay`
    // runs at once.
    void SettleTypedValues(std::function<void()> proceed, std::function<void()> stay);

private:
    void StartDIHandlerThread(const DeviceThreadFactory& makeDeviceThread);
    void RebuildPages();
    void FitClientToLayout();
    // What the window takes around its client area: the window manager's frame, the menu bar.
    wxSize Surroundings() const;
    // Takes in what the window takes around its client area now; true when that is more than
    // was known.
    bool LearnSurroundings();
    // The work area of the display the window is on (the first display before it shows).
    wxSize RoomOnDisplay() const;
    // Whether the whole window lies inside the work area of its display.
    bool OnItsDisplay() const;
    // The page on show, built or not.
    PedalSetTemplatePanel* ShownPedalPage() const;
    // A page shows its set, or has its last part: the window grows for it if need be, and its
    // menu items follow it.
    void OnPageBuilt(PedalSetTemplatePanel& page);

    // The Devices menu: its items, the item shown checked and selected on the thread, and the
    // user's choice of one.
    void RefreshDevicesMenu();
    void ShowDevice(int id);
    void ChooseDevice(int id);
    void OnDeviceChosen(int id);

    void OnDevicesEnumerated(wxThreadEvent& event);
    void OnDeviceSelected(wxThreadEvent& event);
    // A pedal set that came while the program runs, and a known one that went or came back.
    void OnDeviceAdded(wxThreadEvent& event);
    void OnDevicePlugChanged(wxThreadEvent& event);
    // The system set a device's properties again (udev's rules ran over it once more).
    void OnDeviceReconfigured(wxThreadEvent& event);
    // Whether a pedal set page shows a set that is plugged in.
    bool AnySetAttached() const;
    // The "None" page says what is true of the sets now.
    void UpdateNoDeviceAdvice();
    void OnIgnoredThreadEvent(wxThreadEvent& event);
    void OnClose(wxCloseEvent& event);
    void UpdateSaveItem();
    // Edit > Undo and Redo name the shown page's changes, while it can take them.
    void UpdateEditItems();
    void UndoOnShownPage();
    void RedoOnShownPage();

    std::vector<std::pair<int, wxWindow*>> m_devicePages; // pages are owned by the book
    std::unique_ptr<DIHandlerThread> m_thread;
    std::unique_ptr<CalibrationKeeper> m_keeper; // null where the system keeps calibrations
    std::unique_ptr<PedalShaper> m_shaper;       // null: no shaped sets
    MainMenuBar* m_menuBar = nullptr;            // owned by the frame once installed
    int m_chosenId = wxID_NONE;                  // the Devices item checked last
    wxScrolledWindow* m_scroller = nullptr;      // holds the book
    wxSimplebook* m_book = nullptr;
    PageBuilder m_pageBuilder;
    wxSize m_fittedClientSize;   // the size last given to the client area
    wxSize m_surroundings;       // the most the window was seen to take around its client area
    wxSize m_fittedRoom;         // and the work area it was fitted into
    bool m_closeSettled = false; // the typed values were dealt with; the next close goes through
    std::unique_ptr<BackgroundRunning> m_background; // null where the program cannot run on
    bool m_quitting = false; // the close under way is a quit: the window is not hidden instead
};
