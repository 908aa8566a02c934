// The main frame and its menu bar with a running device thread over a scripted DirectInput.
#include "ui/MainFrame.h"
#include "device/DIHandlerThread.h"
#include "device/DeviceSeams.h"
#include "support/AnswerQuestion.h"
#include "support/FrameActions.h"
#include "support/FrameDependencies.h"
#include "support/GuiTest.h"
#include "support/PageControls.h"
#include "support/PageFonts.h"
#include "ui/MainMenuBar.h"
#include "ui/NoDeviceTemplatePanel.h"
#include "ui/PedalSetTemplatePanel.h"
#include "ui/Version.h"

#include <gmock/gmock.h>

#include <wx/arrstr.h>
#include <wx/display.h>
#include <wx/eventfilter.h>
#include <wx/notebook.h>
#include <wx/simplebook.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include <clocale>
#include <memory>
#include <string>
#include <vector>

namespace {

class FrameTest : public ScriptedDirectInputTest {
public:
    // Runs after a failed ASSERT too, so a frame does not outlive its test. Tests in which the
    // window closes by itself set `frame` to null, since the pointer is then dangling.
    ~FrameTest() override { CloseFrame(); }

protected:
    // Opens the frame and waits until the device list has been turned into pages, and those
    // built.
    void OpenFrame() {
        frame = new MainFrame(TestFrameDependencies({}, browser));
        frame->Show();
        ASSERT_TRUE(PumpUntil(
            [this] { return !frame->GetDevicePages().empty() && frame->AllPagesBuilt(); }));
        PumpFor(20);
    }

    void CloseFrame() { DestroyFrame(frame); }

    MainMenuBar* MenuBar() const { return static_cast<MainMenuBar*>(frame->GetMenuBar()); }
    wxWindow* ShownPage() const { return frame->GetBook()->GetCurrentPage(); }
    // Position 0 is the no-device page that belongs to "None"; pedal sets follow from 1. A
    // position past the end throws from at() instead of reading beyond the list.
    wxWindow* PageOf(std::size_t position) const {
        return frame->GetDevicePages().at(position).second;
    }
    int IdOf(std::size_t position) const { return frame->GetDevicePages().at(position).first; }

    std::vector<std::string> DeviceLabels() const {
        std::vector<std::string> labels;
        // GetItemLabelText gives the text as the user sees it, with mnemonic marks removed, so
        // these labels compare directly with product names.
        for (wxMenuItem* item : MenuBar()->GetDevicesMenu()->GetMenuItems())
            labels.push_back(item->GetItemLabelText().utf8_string());
        return labels;
    }

    // Chooses an item of the Devices menu as a click does: the radio item is checked, then its
    // command event is sent.
    void ChooseDevice(int id) {
        ChooseDeviceItem(*frame, id);
        PumpFor(50);
    }

    // The Axis slider of the pedal on device axis `axis` (0 clutch, 1 brake, 2 throttle).
    static int SliderValue(wxWindow* page, int axis) {
        auto* pedals = static_cast<PedalSetTemplatePanel*>(page);
        return pedals->Tab(*Pedal::OfAxis(axis)).AxisSlider()->GetValue();
    }

    MainFrame* frame = nullptr;
    BrowserLauncher browser; // Help > Support's browser in the frames OpenFrame opens
};

TEST_F(FrameTest, WindowIsFixedSizeCentredAndTitled) {
    OpenFrame();

    EXPECT_EQ(frame->GetTitle(), std::string("Brenvik Control Panel v") + brenvik::kVersion);
    EXPECT_EQ(frame->GetName(), "frame");
    // One size, the layout's: at least the design's area below the menu bar.
    const wxSize client = frame->GetClientSize();
    EXPECT_GE(client.x, MainFrame::kDesignClientSize.x);
    EXPECT_GE(client.y, MainFrame::kDesignClientSize.y);
    EXPECT_TRUE(frame->GetIcons().GetIcon(32).IsOk());
    const long style = frame->GetWindowStyleFlag();
    EXPECT_EQ(style & (wxRESIZE_BORDER | wxMAXIMIZE_BOX), 0);
    EXPECT_NE(style & wxCAPTION, 0);
    EXPECT_NE(style & wxCLOSE_BOX, 0);
    EXPECT_NE(style & wxMINIMIZE_BOX, 0);
    EXPECT_EQ(frame->GetStatusBar(), nullptr);
    const wxRect screen = wxDisplay(0u).GetGeometry();
    const wxRect window = frame->GetRect();
    EXPECT_NEAR(window.x + window.width / 2.0, screen.x + screen.width / 2.0, 2);
    EXPECT_NEAR(window.y + window.height / 2.0, screen.y + screen.height / 2.0, 2);
}

// The client size for a layout in the room a screen leaves: the layout where it fits; else as
// much as the room holds, with a scroll bar's room across a direction that scrolls.
TEST(FrameFit, ClientSizeWithinTheRoom) {
    struct Case {
        const char* what = "";
        wxSize layout;
        wxSize room;
        wxSize client;
    };
    const Case cases[] = {
        {"room to spare", {700, 536}, {1280, 990}, {700, 536}},
        {"room just enough", {700, 536}, {700, 536}, {700, 536}},
        {"too low: scrolls up and down", {700, 536}, {959, 504}, {715, 504}},
        {"too low and no room for the scroll bar", {700, 536}, {705, 504}, {705, 504}},
        {"too narrow: scrolls sideways", {700, 536}, {640, 990}, {640, 551}},
        {"too small both ways", {700, 536}, {600, 400}, {600, 400}},
        {"no room reported", {700, 536}, {0, 0}, {40, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MainFrame::ClientSizeWithin(c.layout, c.room, 15), c.client);
    }
}

TEST_F(FrameTest, WithoutPedalSetsShowsTheNoDevicePageAndSelectsNothing) {
    script->AddController(L"Some wheel", 0x12345678);
    OpenFrame();

    ASSERT_EQ(frame->GetDevicePages().size(), 1u);
    EXPECT_NE(dynamic_cast<NoDeviceTemplatePanel*>(PageOf(0)), nullptr);
    EXPECT_EQ(ShownPage(), PageOf(0));
    EXPECT_EQ(DeviceLabels(), std::vector<std::string>{"None"});
    EXPECT_EQ(script->Count(DiCall::SetDataFormat), 0) << "no device is selected";
    EXPECT_EQ(script->Count(DiCall::Poll), 0);

    // Its lines, in the system's face and larger: what is wrong and what to do (no set that
    // cannot be read is attached here).
    std::vector<std::string> texts;
    for (wxWindow* child : PageOf(0)->GetChildren()) {
        auto* text = dynamic_cast<wxStaticText*>(child);
        ASSERT_NE(text, nullptr);
        SCOPED_TRACE(text->GetLabel().utf8_string());
        EXPECT_TRUE(IsSystemFontScaled(text->GetFont(), kProminentText) ||
                    IsSystemFontScaled(text->GetFont(), kTitleText));
        if (text->IsShown())
            texts.push_back(text->GetLabel().utf8_string());
    }
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "Pedals not connected",
                         "We couldn't detect any device, please check device connection",
                         "Plug the pedal set in. It appears here by itself."}));
}

TEST_F(FrameTest, OnePedalSetIsSelectedShownAndPolled) {
    const int controller = script->AddController(L"PX7 Pedals", kVidPid22D2);
    script->SetState(controller, 1000, 2000, 3000);
    OpenFrame();

    ASSERT_EQ(frame->GetDevicePages().size(), 2u);
    EXPECT_NE(dynamic_cast<PedalSetTemplatePanel*>(PageOf(1)), nullptr);
    EXPECT_EQ(DeviceLabels(), (std::vector<std::string>{"None", "PX7 Pedals"}));
    EXPECT_TRUE(MenuBar()->IsChecked(IdOf(1)));
    // The device thread does the selecting and polling, and the results reach the window later as
    // events. Hence the waits here instead of plain checks.
    ASSERT_TRUE(PumpUntil([this] { return ShownPage() == PageOf(1); }));
    // Only the brake is waited for. The clutch and throttle are checked at once, since one state
    // of the set carries all three axes.
    ASSERT_TRUE(PumpUntil([this] { return SliderValue(PageOf(1), 1) == 2000; }));
    EXPECT_EQ(SliderValue(PageOf(1), 0), 1000);
    EXPECT_EQ(SliderValue(PageOf(1), 2), 3000);

    // "None" closes the set and brings the no-device page back.
    ChooseDevice(IdOf(0));
    ASSERT_TRUE(PumpUntil([this] { return ShownPage() == PageOf(0); }));
    EXPECT_GE(script->Count(DiCall::Unacquire, controller), 1);
}

// Notes, at every paint of a pedal set page that shows its set or of a window on it, how many
// pedal tabs the page has.
class PedalTabsAtPaint : public wxEventFilter {
public:
    PedalTabsAtPaint() { wxEvtHandler::AddFilter(this); }
    ~PedalTabsAtPaint() override { wxEvtHandler::RemoveFilter(this); }
    PedalTabsAtPaint(const PedalTabsAtPaint&) = delete;
    PedalTabsAtPaint& operator=(const PedalTabsAtPaint&) = delete;

    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() != wxEVT_PAINT)
            return Event_Skip;
        for (auto* window = dynamic_cast<wxWindow*>(event.GetEventObject()); window != nullptr;
             window = window->GetParent())
            if (const auto* page = dynamic_cast<PedalSetTemplatePanel*>(window)) {
                if (page->IsShowingSet())
                    counts.push_back(page->SettingsPages()->GetPageCount());
                break;
            }
        return Event_Skip;
    }

    std::vector<std::size_t> counts;
};

// The page on show is painted as soon as it shows its set, with the tab it opens on, before the
// pages' builder goes on with the pedal tabs it does not open on; those follow by themselves.
TEST_F(FrameTest, ShownPageIsPaintedBeforeItsOtherPedalTabsAreBuilt) {
    script->AddController(L"PX7 Pedals", kVidPid22D2);
    const PedalTabsAtPaint paints;

    OpenFrame();

    ASSERT_FALSE(paints.counts.empty());
    EXPECT_EQ(paints.counts.front(), 1u);
    EXPECT_EQ(static_cast<PedalSetTemplatePanel*>(PageOf(1))->SettingsPages()->GetPageCount(), 3u);
}

TEST_F(FrameTest, TwoPedalSetsEachFeedTheirOwnPage) {
    const int first = script->AddController(L"PX7 Pedals", kVidPid22D2);
    const int second = script->AddController(L"PX7 Pedals", kVidPid22D0);
    // No two axes share a value across the sets, so a reading sent to the wrong page or the wrong
    // slider shows up as a wrong number.
    script->SetState(first, 100, 200, 300);
    script->SetState(second, 400, 500, 600);
    OpenFrame();

    ASSERT_EQ(frame->GetDevicePages().size(), 3u);
    // Same product name: two items with one label, each with its own id.
    EXPECT_EQ(DeviceLabels(), (std::vector<std::string>{"None", "PX7 Pedals", "PX7 Pedals"}));
    EXPECT_NE(IdOf(1), IdOf(2));
    ASSERT_TRUE(PumpUntil([this] { return ShownPage() == PageOf(1); }));
    ASSERT_TRUE(PumpUntil([this] { return SliderValue(PageOf(1), 1) == 200; }));
    EXPECT_EQ(SliderValue(PageOf(2), 1), 25957) << "the second page has not been polled";

    ChooseDevice(IdOf(2));
    ASSERT_TRUE(PumpUntil([this] { return ShownPage() == PageOf(2); }));
    EXPECT_TRUE(MenuBar()->IsChecked(IdOf(2)));
    ASSERT_TRUE(PumpUntil([this] { return SliderValue(PageOf(2), 1) == 500; }));
    // A second change after the switch shows that the newly chosen set goes on being polled, not
    // just read once. The first page must still hold 200, its last value before the switch.
    script->SetState(second, 401, 501, 601);
    ASSERT_TRUE(PumpUntil([this] { return SliderValue(PageOf(2), 2) == 601; }));
    EXPECT_EQ(SliderValue(PageOf(1), 1), 200) << "the first page keeps its own set's values";
}

TEST_F(FrameTest, ChoosingTheCheckedItemSelectsItAgain) {
    const int controller = script->AddController(L"PX7 Pedals", kVidPid22D2);
    OpenFrame();
    // Waits for the automatic selection to finish. If the item were chosen earlier, the two
    // selections could not be told apart by their counts.
    ASSERT_TRUE(PumpUntil([&] { return script->Count(DiCall::SetDataFormat, controller) == 1; }));

    ChooseDevice(IdOf(1));

    // The format is set once per selection, so the count goes from 1 to 2. The single Unacquire
    // shows that the set was let go before it was opened again.
    EXPECT_TRUE(PumpUntil([&] { return script->Count(DiCall::SetDataFormat, controller) == 2; }));
    EXPECT_EQ(script->Count(DiCall::Unacquire, controller), 1);
}

TEST_F(FrameTest, SelectionOfAnIdWithoutPageKeepsTheShownPage) {
    script->AddController(L"PX7 Pedals", kVidPid22D2);
    OpenFrame();
    ASSERT_TRUE(PumpUntil([this] { return ShownPage() == PageOf(1); }));

    // The id lies 1000 above the only set's, so no page has it. Nothing should change and there is
    // no condition to wait for, so the test gives the event a fixed time to arrive.
    frame->GetThread()->SelectDevice(IdOf(1) + 1000);
    PumpFor(50);

    EXPECT_EQ(ShownPage(), PageOf(1));
}

TEST_F(FrameTest, ProductNamesRoundTripThroughTheLocale) {
    script->AddController(L"Pedals \u00FC\u00DF", kVidPid22D2);
    // Under a UTF-8 locale (Debian's), which takes no replacement character, so the name is
    // converted a second time without one; on Windows both letters are in the ANSI code page.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
#ifndef _WIN32
    std::setlocale(LC_ALL, "C.UTF-8");
#endif
    OpenFrame();
    const auto labels = DeviceLabels();
    // The labels are already copied, and the locale goes back before the checks: a failing
    // ASSERT_EQ returns from the test and would leave the changed locale to the tests after it.
    std::setlocale(LC_ALL, previous.c_str());

    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[1], "Pedals \u00FC\u00DF");
}

TEST_F(FrameTest, ThreadThatCannotStartLeavesAUsableWindow) {
    // The start function has to be in place before the frame is built. OpenFrame is not used,
    // because it waits for device pages and without a thread none come.
    SetThreadStartFunction([](wxThread&) { return wxTHREAD_NO_RESOURCE; });
    frame = new MainFrame(TestFrameDependencies());
    frame->Show();
    PumpFor(100);

    EXPECT_TRUE(TestLog().Contains("Can't create the thread!"));
    EXPECT_EQ(frame->GetThread(), nullptr);
    EXPECT_EQ(frame->GetBook()->GetPageCount(), 0u);
    EXPECT_EQ(MenuBar()->GetDevicesMenu()->GetMenuItemCount(), 0u);
    EXPECT_EQ(script->Count(DiCall::Create), 0);

    // File > Quit still closes it.
    MenuBar()->GetMenu(0)->SendEvent(wxID_EXIT);
    // A closed top-level window is destroyed later, from the event loop, so the test pumps events
    // until the list of windows is empty.
    EXPECT_TRUE(PumpUntil([] { return wxTopLevelWindows.empty(); }));
    frame = nullptr;
}

TEST_F(FrameTest, QuitClosesPromptlyWhilePolling) {
    script->AddController(L"PX7 Pedals", kVidPid22D2);
    OpenFrame();
    ASSERT_TRUE(PumpUntil([&] { return script->Count(DiCall::GetDeviceState) >= 3; }));

    QuitAndCheckPollingStops(frame, *script);
    EXPECT_EQ(script->LiveDevices(), 0) << "the device objects were released";
}

TEST_F(FrameTest, MenusHoldTheirItems) {
    OpenFrame();
    MainMenuBar* bar = MenuBar();

    // Each menu and item opens with Alt and its underlined letter; File > Save also with Ctrl+S.
    ASSERT_EQ(bar->GetMenuCount(), 4u);
    EXPECT_EQ(bar->GetMenuLabel(0), "&File");
    EXPECT_EQ(bar->GetMenuLabel(1), "&Edit");
    EXPECT_EQ(bar->GetMenuLabel(2), "&Devices");
    EXPECT_EQ(bar->GetMenuLabel(3), "&Help");
    const auto& file = bar->GetMenu(0)->GetMenuItems();
    ASSERT_EQ(file.size(), 3u);
    EXPECT_EQ(file[0]->GetItemLabel(), "&Save\tCtrl+S");
    EXPECT_EQ(file[1]->GetItemLabel(), wxString::FromUTF8("&Export trace\u2026"));
    EXPECT_EQ(file[2]->GetItemLabel(), "&Quit");
    EXPECT_EQ(file[2]->GetId(), wxID_EXIT);
    const std::unique_ptr<wxAcceleratorEntry> save(file[0]->GetAccel());
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->GetFlags(), wxACCEL_CTRL);
    EXPECT_EQ(save->GetKeyCode(), 'S');
    const auto& edit = bar->GetMenu(1)->GetMenuItems();
    ASSERT_EQ(edit.size(), 2u);
    EXPECT_EQ(edit[0], bar->GetUndoItem());
    EXPECT_EQ(edit[1], bar->GetRedoItem());
    const auto& help = bar->GetMenu(3)->GetMenuItems();
    ASSERT_EQ(help.size(), 2u);
    EXPECT_EQ(help[0]->GetItemLabel(), "&About");
    EXPECT_EQ(help[1]->GetItemLabel(), "S&upport");

    // File > Save and Export trace act on a pedal set's page only: off while "None" shows.
    EXPECT_FALSE(file[0]->IsEnabled());
    EXPECT_FALSE(file[1]->IsEnabled());
    bar->GetMenu(0)->SendEvent(file[0]->GetId());
    PumpFor(20);
    EXPECT_FALSE(wxTopLevelWindows.empty());
}

// File > Save writes the page on show to its own set, typed values included.
TEST_F(FrameTest, SaveWritesTheShownPage) {
    const int first = script->AddController(L"PX7 A", kVidPid22D2);
    const int second = script->AddController(L"PX7 B", kVidPid22D0);
    OpenFrame();
    ASSERT_TRUE(PumpUntil([this] { return ShownPage() == PageOf(1); }));
    wxMenuItem* save = MenuBar()->GetSaveItem();
    EXPECT_TRUE(save->IsEnabled());
    auto* page = static_cast<PedalSetTemplatePanel*>(PageOf(1));
    page->Tab(Throttle()).Min().text->SetValue("1234");
    EXPECT_TRUE(page->HasUnwrittenValues());

    MenuBar()->GetMenu(0)->SendEvent(save->GetId());

    EXPECT_FALSE(page->HasUnwrittenValues());
    const auto writes = script->Calls(DiCall::SetCalibration);
    ASSERT_EQ(writes.size(), 3u);
    for (const DiCallRecord& write : writes)
        EXPECT_EQ(write.controller, first);
    EXPECT_EQ(writes[0].values[0], 1234);
    EXPECT_EQ(script->Count(DiCall::SetCalibration, second), 0);

    ChooseDevice(IdOf(0));
    ASSERT_TRUE(PumpUntil([this] { return ShownPage() == PageOf(0); }));
    EXPECT_FALSE(save->IsEnabled());
}

// Leaving a page whose typed raw values have not reached its set asks first, after the menu's
// handler has returned.
TEST_F(FrameTest, TypedValuesAreAskedAboutBeforeAnotherSetShows) {
    struct Case {
        int answer;
        int writes;        // to the first set
        std::size_t shown; // the page on show afterwards
        std::size_t checked;
    };
    const Case cases[] = {
        {wxID_YES, 3, 2, 2},
        {wxID_NO, 0, 2, 2},
        {wxID_CANCEL, 0, 1, 1},
    };
    const int first = script->AddController(L"PX7 A", kVidPid22D2);
    script->AddController(L"PX7 B", kVidPid22D0);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.answer);
        OpenFrame();
        ASSERT_TRUE(PumpUntil([this] { return ShownPage() == PageOf(1); }));
        // A value the set does not hold yet (an earlier case may have written one).
        const long typed = 60000 + test.answer;
        static_cast<PedalSetTemplatePanel*>(PageOf(1))->Tab(Brake()).Max().text->SetValue(
            wxString::Format("%ld", typed));
        script->ClearCalls();
        Asked asked;

        wxTEST_DIALOG(ChooseDevice(IdOf(2)), AnswerQuestion(asked, test.answer));

        EXPECT_EQ(asked.message, "Write the typed values to PX7 A?");
        EXPECT_EQ(asked.caption, "Brenvik Control Panel");
        EXPECT_EQ(asked.style & (wxOK | wxCANCEL | wxYES_NO), wxYES_NO | wxCANCEL);
        EXPECT_EQ(script->Count(DiCall::SetCalibration, first), test.writes);
        EXPECT_EQ(script->Count(DiCall::SetCalibration), test.writes);
        if (test.writes > 0) {
            EXPECT_EQ(script->Calibration(first, 0x402)[2], typed);
        }
        EXPECT_TRUE(PumpUntil([&] { return ShownPage() == PageOf(test.shown); }));
        EXPECT_TRUE(MenuBar()->IsChecked(IdOf(test.checked)));
        CloseFrame(); // no question: a destroyed frame is not closed
    }
}

TEST_F(FrameTest, QuittingWithTypedValuesAsksFirst) {
    struct Case {
        int answer;
        int writes;
        bool closed;
    };
    const Case cases[] = {{wxID_YES, 3, true}, {wxID_NO, 0, true}, {wxID_CANCEL, 0, false}};
    script->AddController(L"PX7 A", kVidPid22D2);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.answer);
        OpenFrame();
        ASSERT_TRUE(PumpUntil([this] { return ShownPage() == PageOf(1); }));
        static_cast<PedalSetTemplatePanel*>(PageOf(1))->Tab(Clutch()).Center().text->SetValue(
            wxString::Format("%d", 30000 + test.answer));
        script->ClearCalls();
        Asked asked;

        wxTEST_DIALOG(
            {
                MenuBar()->GetMenu(0)->SendEvent(wxID_EXIT);
                PumpFor(50);
            },
            AnswerQuestion(asked, test.answer));

        EXPECT_EQ(asked.message, "Write the typed values to PX7 A?");
        EXPECT_EQ(script->Count(DiCall::SetCalibration), test.writes);
        EXPECT_EQ(PumpUntil([] { return wxTopLevelWindows.empty(); }, test.closed ? 2000 : 100),
                  test.closed);
        if (test.closed)
            frame = nullptr;
        else
            CloseFrame();
    }
}

// A close that cannot be refused (the desktop session ends) asks nothing and writes nothing.
TEST_F(FrameTest, ForcedCloseAsksNothing) {
    script->AddController(L"PX7 A", kVidPid22D2);
    OpenFrame();
    ASSERT_TRUE(PumpUntil([this] { return ShownPage() == PageOf(1); }));
    static_cast<PedalSetTemplatePanel*>(PageOf(1))->Tab(Clutch()).Center().text->SetValue("30000");
    script->ClearCalls();

    frame->Close(true);

    EXPECT_TRUE(PumpUntil([] { return wxTopLevelWindows.empty(); }));
    frame = nullptr;
    EXPECT_EQ(script->Count(DiCall::SetCalibration), 0);
}

TEST_F(FrameTest, SupportOpensTheConfiguredAddress) {
    std::vector<wxString> opened;
    browser = [&](const wxString& url) {
        opened.push_back(url);
        return true;
    };
    OpenFrame();

    wxMenu* helpMenu = MenuBar()->GetMenu(static_cast<std::size_t>(MenuBar()->FindMenu("Help")));
    const auto& help = helpMenu->GetMenuItems();
    helpMenu->SendEvent(help[1]->GetId());

    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], BRENVIK_SUPPORT_URL);
    EXPECT_TRUE(opened[0].StartsWith("https://"));
}

// Without a browser the user learns where the page is, not the system's error number: in the
// program's own message, opened once the menu's handler has returned, with the address on a line
// of its own.
TEST_F(FrameTest, SupportWithoutABrowserNamesTheAddress) {
    browser = [](const wxString&) {
        wxLogSysError(11, "launching the browser");
        return false;
    };
    OpenFrame();

    TestLog().Clear();
    wxMenu* helpMenu = MenuBar()->GetMenu(static_cast<std::size_t>(MenuBar()->FindMenu("Help")));
    const auto& help = helpMenu->GetMenuItems();
    Asked asked;
    bool askedInTheHandler = true;
    const auto choose = [&] {
        helpMenu->SendEvent(help[1]->GetId());
        askedInTheHandler = !asked.message.empty();
        PumpUntil([&] { return !asked.message.empty(); });
    };
    wxTEST_DIALOG(choose(), AnswerQuestion(asked, wxID_OK));

    EXPECT_FALSE(askedInTheHandler);
    EXPECT_EQ(asked.caption, "Brenvik Control Panel");
    EXPECT_EQ(asked.parent, frame);
    EXPECT_EQ(asked.message, MainMenuBar::NoBrowserMessage(BRENVIK_SUPPORT_URL));
    EXPECT_TRUE(asked.message.StartsWith("No web browser could be started."));
    const wxArrayString lines = wxSplit(asked.message, '\n');
    EXPECT_THAT(std::vector<wxString>(lines.begin(), lines.end()),
                ::testing::Contains(wxString(BRENVIK_SUPPORT_URL)));
    EXPECT_THAT(TestLog().Messages(),
                ::testing::Not(::testing::Contains(::testing::HasSubstr("error 11"))));
}

// A product name is shown as it is: an "&" in it is no mnemonic.
TEST_F(FrameTest, DeviceItemsShowAmpersandsInNames) {
    // Put into a menu label unescaped, the "&" would be taken as a mnemonic mark, and the label
    // read back would be "Pedals  Wheels" with two spaces.
    script->AddController(L"Pedals & Wheels", kVidPid22D2);
    OpenFrame();

    EXPECT_EQ(DeviceLabels(), (std::vector<std::string>{"None", "Pedals & Wheels"}));
}

TEST(AboutBox, NamesTheProgramItsVersionAndMaker) {
    const wxAboutDialogInfo info = MainMenuBar::AboutInfo();

    EXPECT_EQ(info.GetName(), "Brenvik Control Panel");
    EXPECT_EQ(info.GetVersion(), brenvik::kVersion);
    EXPECT_EQ(info.GetLongVersion(), std::string("Version ") + brenvik::kVersion);
    EXPECT_EQ(info.GetDescription(), "Configuration software for Brenvik PX7 pedal set.");
    EXPECT_TRUE(info.GetCopyright().Contains("2026"));
    EXPECT_TRUE(info.GetCopyright().Contains("Brenvik"));
    ASSERT_EQ(info.GetDevelopers().size(), 1u);
    EXPECT_EQ(info.GetWebSiteURL(), "https://www.brenvik.com");
    ASSERT_TRUE(info.HasIcon());
    EXPECT_EQ(info.GetIcon().GetWidth(), 64);
    EXPECT_TRUE(info.GetLicence().StartsWith("MIT License"));
}

} // namespace
