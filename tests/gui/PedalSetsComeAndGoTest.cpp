// Pedal sets that come and go while the window is open, with the real device thread and the
// simulated sets: a set plugged in after start, and sets pulled out and plugged back while their
// page shows and while another page shows; sets whose calibration the system set again.
#include "device/DIHandlerThread.h"
#include "device/DeviceSeams.h"
#include "device/dinput/DeviceNodeChanges.h"
#include "device/dinput/SimulatedDirectInput.h"
#include "support/FrameActions.h"
#include "support/FrameDependencies.h"
#include "support/GuiTest.h"
#include "support/PageControls.h"
#include "ui/MainFrame.h"
#include "ui/MainMenuBar.h"
#include "ui/NoDeviceTemplatePanel.h"
#include "ui/PedalSetTemplatePanel.h"
#ifndef _WIN32
#include "ui/platform/EventNodesLinux.h"
#include "unit/FakeEvdevSystem.h"
#endif

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/simplebook.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Under Wine a new window's thread takes seconds for its first cycles.
constexpr int kArrivalMs = 15000;

class ComeAndGoTest : public ::testing::Test {
public:
    ~ComeAndGoTest() override {
        DestroyFrame(frame);
        SetDirectInputCreateFunction({});
    }

protected:
    // Opens the window over `sets` simulated sets plugged in at start.
    void OpenFrame(int sets) {
        SetDirectInputCreateFunction(
            [this, sets](HINSTANCE, DWORD, REFIID, LPVOID* out, LPUNKNOWN) {
                auto* created = new SimulatedDirectInput(sets);
                source = created;
                *out = static_cast<IDirectInput8W*>(created);
                return DI_OK;
            });
        TestLog().Clear();
        frame = new MainFrame(TestFrameDependencies());
        frame->Show();
        // Every set's page, built a part per turn.
        ASSERT_TRUE(PumpUntil(
            [&] {
                return frame->GetDevicePages().size() == static_cast<std::size_t>(sets + 1) &&
                       frame->AllPagesBuilt();
            },
            kArrivalMs));
    }

    MainMenuBar* MenuBar() const { return static_cast<MainMenuBar*>(frame->GetMenuBar()); }

    std::vector<std::string> DeviceLabels() const {
        std::vector<std::string> labels;
        for (const wxMenuItem* item : MenuBar()->GetDeviceItems())
            labels.push_back(item->GetItemLabelText().utf8_string());
        return labels;
    }

    PedalSetTemplatePanel* PageAt(std::size_t position) const {
        return dynamic_cast<PedalSetTemplatePanel*>(frame->GetDevicePages().at(position).second);
    }

    bool SliderMoves(PedalSetTemplatePanel* page) {
        wxSlider* slider = page->Tab(Throttle()).AxisSlider();
        const int before = slider->GetValue();
        return PumpUntil([&] { return slider->GetValue() != before; }, kArrivalMs);
    }

    // The controls a set that is out leaves without use, and one that stays usable.
    static std::vector<wxWindow*> WritingControls(PedalSetTemplatePanel* page) {
        return {page->Tab(Throttle()).Min().plus,    page->Tab(Brake()).Force().minus,
                page->Tab(Clutch()).RawCheck(),      page->Tab(Throttle()).ResetButton(),
                page->Tab(Brake()).LoadcellChoice(), page->Wizard().StartButton(),
                page->Tab(Throttle()).AxisSlider(),  page->Wizard().RestStep(Brake()).slider,
                page->Wizard().FinishButton()};
    }

    // A click: the button's command event, as the toolkit sends it.
    static void Press(wxButton* button) {
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
    }

    static void ExpectUnplugged(PedalSetTemplatePanel* page, bool unplugged) {
        EXPECT_EQ(page->IsUnplugged(), unplugged);
        EXPECT_EQ(page->UnpluggedLabel()->IsShown(), unplugged);
        EXPECT_EQ(page->UnpluggedLabel()->GetLabel().utf8_string(),
                  "Unplugged \xE2\x80\x93 plug the pedal set in again");
        if (unplugged) {
            // Whole, beside the name, inside the header.
            const wxRect text = page->UnpluggedLabel()->GetRect();
            EXPECT_GT(text.GetWidth(), 0);
            EXPECT_LE(text.GetRight(), page->HeaderPanel()->GetClientSize().GetWidth());
            EXPECT_GE(text.GetLeft(), page->DeviceNameText()->GetRect().GetRight());
            EXPECT_GE(text.GetWidth(), page->UnpluggedLabel()->GetBestSize().GetWidth());
        }
        for (wxWindow* control : WritingControls(page))
            EXPECT_EQ(control->IsEnabled(), !unplugged) << control->GetName();
        // Typing stays possible: what is typed is written once the set is back.
        EXPECT_TRUE(page->Tab(Throttle()).Min().text->IsEnabled());
    }

    MainFrame* frame = nullptr;
    SimulatedDirectInput* source = nullptr; // owned by the device thread
};

// Started with nothing attached, the window shows "None" and says what to do; the first set
// plugged in gets its item and page, and is shown and polled without a click.
TEST_F(ComeAndGoTest, FirstSetPluggedInAfterStartIsShown) {
    OpenFrame(0);
    ASSERT_EQ(frame->GetShownPedalPage(), nullptr);
    auto* none = dynamic_cast<NoDeviceTemplatePanel*>(frame->GetDevicePages().at(0).second);
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->m_plugInText->IsShown());
    EXPECT_FALSE(MenuBar()->GetSaveItem()->IsEnabled());

    ASSERT_NE(source->PlugInNewSet(), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return frame->GetShownPedalPage() != nullptr; }, kArrivalMs));

    ASSERT_EQ(frame->GetDevicePages().size(), 2u);
    EXPECT_EQ(frame->GetShownPedalPage(), PageAt(1));
    EXPECT_EQ(DeviceLabels(), (std::vector<std::string>{"None", "Brenvik PX7 Pedals"}));
    EXPECT_TRUE(MenuBar()->IsChecked(MenuBar()->GetDeviceItems().at(1)->GetId()));
    EXPECT_TRUE(MenuBar()->GetSaveItem()->IsEnabled());
    ExpectUnplugged(PageAt(1), false);
    EXPECT_TRUE(SliderMoves(PageAt(1))) << "the new set is polled";

    // A second set gets its item and page, but the one on show stays.
    ASSERT_NE(source->PlugInNewSet(), nullptr);
    ASSERT_TRUE(PumpUntil(
        [&] { return frame->GetDevicePages().size() == 3 && frame->AllPagesBuilt(); }, kArrivalMs));
    EXPECT_EQ(DeviceLabels().size(), 3u);
    EXPECT_EQ(frame->GetShownPedalPage(), PageAt(1));
    EXPECT_TRUE(TestLog().Messages().empty());
}

// The shown set pulled out keeps its item and page; the header says so, the sliders and the
// writing controls are disabled and Save with them, and a typed value stays. Plugged back, it
// works again without a click, the typed value still typed.
TEST_F(ComeAndGoTest, ShownSetUnpluggedAndPluggedBack) {
    OpenFrame(1);
    PedalSetTemplatePanel* page = PageAt(1);
    ASSERT_EQ(frame->GetShownPedalPage(), page);
    ASSERT_TRUE(SliderMoves(page));
    page->Tab(Throttle()).Min().text->ChangeValue("1234");
    ASSERT_TRUE(page->HasUnwrittenValues());

    source->Set(0)->SetPluggedIn(false);
    ASSERT_TRUE(PumpUntil([&] { return page->IsUnplugged(); }, kArrivalMs));
    ExpectUnplugged(page, true);
    EXPECT_EQ(frame->GetShownPedalPage(), page);
    EXPECT_EQ(DeviceLabels(), (std::vector<std::string>{"None", "Brenvik PX7 Pedals"}));
    EXPECT_FALSE(MenuBar()->GetSaveItem()->IsEnabled());
    EXPECT_EQ(page->Tab(Throttle()).Min().text->GetValue(), "1234");

    source->Set(0)->SetPluggedIn(true);
    ASSERT_TRUE(PumpUntil([&] { return !page->IsUnplugged(); }, kArrivalMs));
    ExpectUnplugged(page, false);
    EXPECT_TRUE(MenuBar()->GetSaveItem()->IsEnabled());
    EXPECT_EQ(page->Tab(Throttle()).Min().text->GetValue(), "1234");
    EXPECT_TRUE(page->HasUnwrittenValues()) << "the typed value is still to be written";
    EXPECT_TRUE(SliderMoves(page)) << "polled again";
    EXPECT_EQ(frame->GetDevicePages().size(), 2u) << "the same set: no second page";
    EXPECT_TRUE(TestLog().Messages().empty());
}

// A set pulled out while another set's page shows: its own page is marked, the page on show is
// left alone; both work once it is back.
TEST_F(ComeAndGoTest, OtherSetUnpluggedWhileAPageShows) {
    OpenFrame(2);
    PedalSetTemplatePanel* first = PageAt(1);
    PedalSetTemplatePanel* second = PageAt(2);
    ChooseDeviceItem(*frame, frame->GetDevicePages().at(2).first);
    ASSERT_TRUE(PumpUntil([&] { return frame->GetShownPedalPage() == second; }, kArrivalMs));

    source->Set(0)->SetPluggedIn(false);
    ASSERT_TRUE(PumpUntil([&] { return first->IsUnplugged(); }, kArrivalMs));
    ExpectUnplugged(first, true);
    ExpectUnplugged(second, false);
    EXPECT_EQ(frame->GetShownPedalPage(), second);
    EXPECT_TRUE(MenuBar()->GetSaveItem()->IsEnabled());

    source->Set(0)->SetPluggedIn(true);
    ASSERT_TRUE(PumpUntil([&] { return !first->IsUnplugged(); }, kArrivalMs));
    ExpectUnplugged(first, false);

    // Shown again, it is polled.
    ChooseDeviceItem(*frame, frame->GetDevicePages().at(1).first);
    ASSERT_TRUE(PumpUntil([&] { return frame->GetShownPedalPage() == first; }, kArrivalMs));
    EXPECT_TRUE(SliderMoves(first));
    EXPECT_TRUE(TestLog().Messages().empty());
}

// The calibration wizard keeps its lock on the Settings controls across an unplug: when the set
// is back, only what the wizard left usable is usable again.
TEST_F(ComeAndGoTest, WizardLockOutlastsAReplug) {
    OpenFrame(1);
    PedalSetTemplatePanel* page = PageAt(1);
    ASSERT_TRUE(SliderMoves(page));
    Press(page->Wizard().StartButton());
    ASSERT_TRUE(PumpUntil([&] { return page->IsCalibrating(); }));
    ASSERT_FALSE(page->Tab(Throttle()).Min().plus->IsEnabled());

    source->Set(0)->SetPluggedIn(false);
    ASSERT_TRUE(PumpUntil([&] { return page->IsUnplugged(); }, kArrivalMs));
    EXPECT_FALSE(page->Wizard().RestStep(Throttle()).next->IsEnabled());
    EXPECT_FALSE(page->Wizard().RestStep(Throttle()).cancel->IsEnabled());

    source->Set(0)->SetPluggedIn(true);
    ASSERT_TRUE(PumpUntil([&] { return !page->IsUnplugged(); }, kArrivalMs));
    EXPECT_TRUE(page->IsCalibrating());
    EXPECT_TRUE(page->Wizard().RestStep(Throttle()).next->IsEnabled());
    EXPECT_TRUE(page->Wizard().RestStep(Throttle()).cancel->IsEnabled());
    EXPECT_FALSE(page->Tab(Throttle()).Min().plus->IsEnabled()) << "still locked by the wizard";
}

// "None" chosen while a set is attached: the page points to the Devices menu. Once no set is
// attached it says so and what to do, as with none at the start, and the set back points there
// again.
TEST_F(ComeAndGoTest, TheNonePageSaysWhatIsTrueOfTheSets) {
    OpenFrame(1);
    auto* none = dynamic_cast<NoDeviceTemplatePanel*>(frame->GetDevicePages().at(0).second);
    ASSERT_NE(none, nullptr);
    ChooseDeviceItem(*frame, frame->GetDevicePages().at(0).first);
    ASSERT_TRUE(PumpUntil([&] { return frame->GetBook()->GetCurrentPage() == none; }, kArrivalMs));
    const auto shownTexts = [none] {
        std::vector<std::string> texts;
        for (wxWindow* child : none->GetChildren())
            if (auto* text = dynamic_cast<wxStaticText*>(child); text != nullptr && text->IsShown())
                texts.push_back(text->GetLabel().utf8_string());
        return texts;
    };
    const std::vector<std::string> pickOne = {"No pedal set chosen \u2013 pick one in Devices"};
    const std::vector<std::string> plugIn = {
        "Pedals not connected", "We couldn't detect any device, please check device connection",
        "Plug the pedal set in. It appears here by itself."};
    EXPECT_EQ(shownTexts(), pickOne);

    source->Set(0)->SetPluggedIn(false);
    ASSERT_TRUE(PumpUntil([&] { return PageAt(1)->IsUnplugged(); }, kArrivalMs));
    EXPECT_EQ(shownTexts(), plugIn);

    source->Set(0)->SetPluggedIn(true);
    ASSERT_TRUE(PumpUntil([&] { return !PageAt(1)->IsUnplugged(); }, kArrivalMs));
    EXPECT_EQ(shownTexts(), pickOne);
}

} // namespace

// The "None" page says what to do, and, only while an attached set cannot be read, why none
// shows.
TEST(NoDevicePage, AdvisesOnAnUnreadableSetOnlyWhileThereIsOne) {
    bool unreadable = false;
    auto frame = std::make_unique<wxFrame>(nullptr, wxID_ANY, "page");
    auto* page = new NoDeviceTemplatePanel(frame.get(), nullptr, [&] { return unreadable; });
    frame->Show();
    EXPECT_EQ(page->m_plugInText->GetLabel(), "Plug the pedal set in. It appears here by itself.");
    EXPECT_FALSE(page->m_noAccessText->IsShown());

    unreadable = true;
    page->UpdateAdvice();
    EXPECT_TRUE(page->m_noAccessText->IsShown());
    wxString said = page->m_noAccessText->GetLabel();
    said.Replace("\n", " "); // wrapped to the page's width
    EXPECT_EQ(said.utf8_string(),
              "A pedal set is attached but this user cannot read it. Install the package's "
              "device rule or add yourself to the input group.");
    EXPECT_GT(page->m_noAccessText->GetSize().GetWidth(), 0);

    unreadable = false;
    page->UpdateAdvice();
    EXPECT_FALSE(page->m_noAccessText->IsShown());
}

#ifndef _WIN32
// Only a pedal set counts, only when its node cannot be read; another controller that cannot be
// read, or a set that can, is no reason for the advice.
TEST(NoDevicePage, FindsAnUnreadablePedalSetAmongTheControllers) {
    struct Case {
        const char* what;
        std::uint16_t product;
        bool readable;
        bool advised;
    };
    const Case cases[] = {
        {"a pedal set this user may read", 0x22D0, true, false},
        {"a pedal set this user may not read", 0x22D0, false, true},
        {"the other pedal product, unreadable", 0x22D2, false, true},
        {"another controller, unreadable", 0x1234, false, false},
    };
    for (const Case& c : cases) {
        FakeEvdevSystem system;
        FakeController controller;
        controller.product = c.product;
        const std::string event = system.Plug(controller);
        system.NodeOf(event).readable = c.readable;
        EXPECT_EQ(UnreadablePedalSetAttached(system), c.advised) << c.what;
    }
    FakeEvdevSystem empty;
    EXPECT_FALSE(UnreadablePedalSetAttached(empty)) << "nothing attached";
}
#endif

// The system sets a calibration over what the pages show (udev's rules run again over a node):
// every page reads its own set again and shows what it holds, a pedal with typed values keeping
// them.
TEST_F(ComeAndGoTest, PagesReadTheirSetsAgainWhenTheSystemSetThemAgain) {
    OpenFrame(2);
    PedalSetTemplatePanel* first = PageAt(1);
    PedalSetTemplatePanel* second = PageAt(2);
    const int firstId = frame->GetDevicePages().at(1).first;
    const int secondId = frame->GetDevicePages().at(2).first;
    first->Tab(Clutch()).Max().text->ChangeValue("12345");
    const wxString clutchMin = first->Tab(Clutch()).Min().text->GetValue();
    DIHandlerThread* thread = frame->GetThread();
    constexpr int kClutch = 0;
    constexpr int kBrake = 1;
    ASSERT_TRUE(thread->SetCalibrationData(firstId, kClutch, 10, 20000, 50000));
    ASSERT_TRUE(thread->SetCalibrationData(firstId, kBrake, 11, 21000, 51000));
    ASSERT_TRUE(thread->SetCalibrationData(secondId, kBrake, 12, 22000, 52000));
    ASSERT_NE(second->Tab(Brake()).Min().text->GetValue(), "12");

    AnnounceDeviceNodeChanged("/sys/devices/virtual/input/input9/event9");

    ASSERT_TRUE(
        PumpUntil([&] { return second->Tab(Brake()).Min().text->GetValue() == "12"; }, kArrivalMs));
    EXPECT_EQ(second->Tab(Brake()).Center().text->GetValue(), "22000");
    EXPECT_EQ(second->Tab(Brake()).Max().text->GetValue(), "52000");
    ASSERT_TRUE(
        PumpUntil([&] { return first->Tab(Brake()).Min().text->GetValue() == "11"; }, kArrivalMs));
    EXPECT_EQ(first->Tab(Brake()).Max().text->GetValue(), "51000");
    EXPECT_FALSE(second->HasUnwrittenValues());
    // Typed on the first page's clutch: still typed, still to be written.
    EXPECT_EQ(first->Tab(Clutch()).Max().text->GetValue(), "12345");
    EXPECT_EQ(first->Tab(Clutch()).Min().text->GetValue(), clutchMin);
    EXPECT_TRUE(first->HasUnwrittenValues());
    EXPECT_TRUE(TestLog().Messages().empty());
}
