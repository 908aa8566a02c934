// The pedal set page: its windows, the tab it opens on, the live sliders, the names it gives the
// accessibility layer, and pages of two pedal sets side by side.
#include "support/AccessibleName.h"
#include "support/AnswerQuestion.h"
#include "support/PedalPageFixture.h"
#include "ui/GamesTab.h"

#include <wx/bmpbuttn.h>
#include <wx/notebook.h>
#include <wx/simplebook.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/valnum.h>

#include <functional>
#include <map>

namespace {

using Page = PedalSetTemplatePanel;

std::vector<std::string> PageTexts(wxBookCtrlBase* book) {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < book->GetPageCount(); ++i)
        texts.push_back(book->GetPageText(i).utf8_string());
    return texts;
}

// The windows of a sizer's items (nullptr for a spacer or a sizer), and their sizers.
wxWindow* WindowAt(wxSizer* sizer, std::size_t index) {
    return sizer->GetItem(index)->GetWindow();
}
wxSizer* SizerAt(wxSizer* sizer, std::size_t index) {
    return sizer->GetItem(index)->GetSizer();
}

// A value row starts with its label.
wxWindow* RowLabel(wxSizer* row) {
    return WindowAt(row, 0);
}

TEST_F(PedalPageTest, HeaderAndBooks) {
    AddPedalSet(L"PX7 Pedals");
    Page* page = OpenPage();

    EXPECT_EQ(page->GetName(), "panel");
    EXPECT_EQ(page->GetBackgroundColour(), wxColour(255, 255, 255, 255));
    EXPECT_EQ(page->m_deviceNameText->GetLabel(), "PX7 Pedals");
    EXPECT_EQ(page->m_deviceNameText->GetFont().GetFaceName(), "Segoe UI");
    EXPECT_EQ(page->m_deviceNameText->GetFont().GetPointSize(), 12);
    EXPECT_EQ(page->m_infoButton->GetBitmapLabel().GetSize(), wxSize(16, 16));

    EXPECT_EQ(page->m_pages->GetName(), "pages");
    EXPECT_EQ(PageTexts(page->m_pages),
              (std::vector<std::string>{"Settings", "Calibration", "Games"}));
    EXPECT_EQ(page->m_pages->GetPage(0), page->m_settingsPage);
    EXPECT_EQ(page->m_pages->GetPage(1), page->m_calibrationPage);
    EXPECT_EQ(page->m_pages->GetPage(2), page->m_gamesTab);
    EXPECT_EQ(page->m_settingsPages->GetName(), "settings_pages");
    EXPECT_EQ(PageTexts(page->m_settingsPages),
              (std::vector<std::string>{"Throttle", "Brake", "Clutch"}));
    EXPECT_EQ(page->m_settingsPages->GetPage(1), page->m_brakePage);
    EXPECT_EQ(page->m_calibrationPages->GetName(), "calibration_pages");
    EXPECT_EQ(page->m_calibrationPages->GetParent(), page->m_calibrationPage);
}

// The info button shows the set's details, once its handler has returned; it changes nothing.
TEST_F(PedalPageTest, InfoButtonShowsTheSetsDetails) {
    AddPedalSet(L"PX7 A", {}, kVidPid22D0);
    Page* page = OpenSelectedPage();
    const std::string min = Text(page->m_throttleMinText);
#ifdef __WXGTK__
    EXPECT_EQ(AccessibleNameOf(page->m_infoButton), "Pedal set details");
#endif

    Press(page->m_infoButton);
    Asked asked;
    wxTEST_DIALOG(wxTheApp->ProcessPendingEvents(), AnswerDetails(asked, wxID_OK));

    EXPECT_EQ(asked.caption, "Brenvik Control Panel");
    EXPECT_TRUE(asked.message.StartsWith("Name: PX7 A\nVendor ID: 0x1DD2\nProduct ID: 0x22D0"))
        << asked.message;
    EXPECT_TRUE(script->Calls(DiCall::SetCalibration).empty());
    EXPECT_TRUE(script->Calls(DiCall::SetCalibrationMode).empty());
    EXPECT_EQ(Text(page->m_throttleMinText), min);
    EXPECT_EQ(page->m_pages->GetSelection(), 0);
}

// Each pedal tab: Deadzones and Raw settings on the left, a third of the width; Axis on the right.
TEST_F(PedalPageTest, PedalTabsShareOneFrameAndTheBrakeHasItsLoadcell) {
    AddPedalSet(L"PX7");
    Page* page = OpenPage();
    struct Tab {
        wxPanel* panel;
        std::vector<wxWindow*> deadzones; // the row labels and other windows, in order
        std::vector<wxWindow*> raw;
        wxSlider* slider;
        wxCheckBox* rawCheck;
        wxButton* reset;
    };
    const Tab tabs[] = {
        {page->m_throttlePage,
         {page->m_throttleBottomLabel, page->m_throttleTopLabel},
         {page->m_throttleMinLabel, page->m_throttleCenterLabel, page->m_throttleMaxLabel},
         page->m_throttleAxisSlider,
         page->m_throttleRawCheck,
         page->m_throttleResetButton},
        {page->m_brakePage,
         {page->m_brakeBottomLabel, page->m_brakeSeparator, page->m_loadcellLabel,
          page->m_brakeForceLabel},
         {page->m_brakeMinLabel, page->m_brakeCenterLabel, page->m_brakeMaxLabel},
         page->m_brakeAxisSlider,
         page->m_brakeRawCheck,
         page->m_brakeResetButton},
        {page->m_clutchPage,
         {page->m_clutchBottomLabel, page->m_clutchTopLabel},
         {page->m_clutchMinLabel, page->m_clutchCenterLabel, page->m_clutchMaxLabel},
         page->m_clutchAxisSlider,
         page->m_clutchRawCheck,
         page->m_clutchResetButton},
    };
    for (const Tab& tab : tabs) {
        SCOPED_TRACE(page->m_settingsPages->GetPageText(
            static_cast<std::size_t>(page->m_settingsPages->FindPage(tab.panel))));
        wxSizer* columns = tab.panel->GetSizer();
        ASSERT_EQ(columns->GetItemCount(), 2u);
        // The left column as wide as on the widest tab, the Axis group taking the rest.
        EXPECT_EQ(columns->GetItem(std::size_t{0})->GetProportion(), 0);
        EXPECT_EQ(columns->GetItem(std::size_t{1})->GetProportion(), 1);
        EXPECT_EQ(SizerAt(columns, 0)->GetMinSize().x,
                  SizerAt(page->m_brakePage->GetSizer(), 0)->GetMinSize().x);

        wxSizer* left = SizerAt(columns, 0);
        ASSERT_EQ(left->GetItemCount(), 2u);
        std::vector<std::string> groups;
        std::vector<std::vector<wxWindow*>> rows;
        for (wxSizer* group : {SizerAt(left, 0), SizerAt(left, 1), SizerAt(columns, 1)}) {
            auto* box = dynamic_cast<wxStaticBoxSizer*>(group);
            ASSERT_NE(box, nullptr);
            groups.push_back(box->GetStaticBox()->GetLabel().utf8_string());
            std::vector<wxWindow*> items;
            for (std::size_t i = 0; i < group->GetItemCount(); ++i)
                items.push_back(group->GetItem(i)->IsWindow() ? WindowAt(group, i)
                                                              : RowLabel(SizerAt(group, i)));
            rows.push_back(items);
        }
        EXPECT_EQ(groups, (std::vector<std::string>{"Deadzones", "Raw settings", "Axis"}));
        EXPECT_EQ(rows[0], tab.deadzones);
        EXPECT_EQ(rows[1], tab.raw);
        ASSERT_EQ(rows[2].size(), 2u);
        EXPECT_EQ(rows[2][0], tab.slider);
        wxSizer* actions = SizerAt(SizerAt(columns, 1), 1);
        EXPECT_EQ(WindowAt(actions, 0), tab.rawCheck);
        EXPECT_EQ(WindowAt(actions, 2), tab.reset);

        // Live position before the first poll, the whole range of counts.
        EXPECT_EQ(tab.slider->GetValue(), 25957);
        EXPECT_EQ(tab.slider->GetMin(), 0);
        EXPECT_EQ(tab.slider->GetMax(), 65535);
        EXPECT_EQ(tab.slider->GetWindowStyleFlag() & 0x6284, 0x6284);
        EXPECT_EQ(tab.rawCheck->GetLabel(), "Raw");
        EXPECT_FALSE(tab.rawCheck->GetValue());
        EXPECT_EQ(tab.reset->GetLabel(), "Reset calibration");
    }
    EXPECT_EQ(page->m_loadcellChoice->GetCount(), 3u);
    EXPECT_EQ(page->m_loadcellChoice->GetString(0), "100kg");
    EXPECT_EQ(page->m_loadcellChoice->GetString(1), "150kg");
    EXPECT_EQ(page->m_loadcellChoice->GetStringSelection(), "200kg");
}

TEST_F(PedalPageTest, ValueRowsHaveTheirLabelsFieldsAndValidators) {
    AddPedalSet(L"PX7");
    Page* page = OpenPage();
    struct Row {
        wxStaticText* label;
        wxButton* minus;
        wxTextCtrl* field;
        wxButton* plus;
        const char* caption;
        const char* tooltip; // "" for none
        int maximum;         // of the validator's range, from 0
    };
    const Row rows[] = {
        {page->m_throttleBottomLabel, page->m_throttleBottomMinus, page->m_throttleBottomText,
         page->m_throttleBottomPlus, "Bottom (pt)", "points from bottom", 255},
        {page->m_throttleTopLabel, page->m_throttleTopMinus, page->m_throttleTopText,
         page->m_throttleTopPlus, "Top (pt)", "points from top", 255},
        {page->m_throttleMinLabel, page->m_throttleMinMinus, page->m_throttleMinText,
         page->m_throttleMinPlus, "Min", "", 65535},
        {page->m_throttleCenterLabel, page->m_throttleCenterMinus, page->m_throttleCenterText,
         page->m_throttleCenterPlus, "Center", "", 65535},
        {page->m_throttleMaxLabel, page->m_throttleMaxMinus, page->m_throttleMaxText,
         page->m_throttleMaxPlus, "Max", "", 65535},
        {page->m_brakeBottomLabel, page->m_brakeBottomMinus, page->m_brakeBottomText,
         page->m_brakeBottomPlus, "Bottom (pt)", "points from bottom", 255},
        {page->m_brakeForceLabel, page->m_brakeForceMinus, page->m_brakeForceText,
         page->m_brakeForcePlus, "Braking force (kg)", "", 136},
        {page->m_brakeMaxLabel, page->m_brakeMaxMinus, page->m_brakeMaxText, page->m_brakeMaxPlus,
         "Max", "", 65535},
        {page->m_clutchTopLabel, page->m_clutchTopMinus, page->m_clutchTopText,
         page->m_clutchTopPlus, "Top (pt)", "points from top", 255},
        {page->m_clutchCenterLabel, page->m_clutchCenterMinus, page->m_clutchCenterText,
         page->m_clutchCenterPlus, "Center", "", 65535},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.field->GetName() + " " + row.caption);
        EXPECT_EQ(row.label->GetLabel(), row.caption);
        EXPECT_EQ(row.minus->GetLabel(), "-");
        EXPECT_EQ(row.plus->GetLabel(), "+");
        EXPECT_EQ(row.minus->GetMinSize(), wxSize(25, 25));
        EXPECT_EQ(row.plus->GetMinSize(), wxSize(25, 25));
        EXPECT_EQ(row.field->GetMinSize(), wxSize(55, 23));
        EXPECT_NE(row.field->GetWindowStyleFlag() & wxTE_CENTRE, 0);
        EXPECT_EQ(row.field->GetToolTipText(), row.tooltip);
        EXPECT_EQ(row.field->GetParent(), row.label->GetParent());

        long minimum = -1, maximum = -1;
        if (row.maximum == 65535) {
            auto* validator =
                dynamic_cast<wxIntegerValidator<unsigned short>*>(row.field->GetValidator());
            ASSERT_NE(validator, nullptr);
            unsigned short low = 1, high = 0;
            validator->GetRange(low, high);
            minimum = low;
            maximum = high;
        } else {
            auto* validator =
                dynamic_cast<wxIntegerValidator<unsigned char>*>(row.field->GetValidator());
            ASSERT_NE(validator, nullptr);
            unsigned char low = 1, high = 0;
            validator->GetRange(low, high);
            minimum = low;
            maximum = high;
        }
        EXPECT_EQ(minimum, 0);
        EXPECT_EQ(maximum, row.maximum);
    }
}

// Records every error logged while it is the log target; the first one also runs `onFirst`.
class LogSpy : public wxLog {
public:
    explicit LogSpy(std::function<void()> onFirst)
        : m_onFirst(std::move(onFirst)), m_previous(wxLog::SetActiveTarget(this)) {}
    ~LogSpy() override { wxLog::SetActiveTarget(m_previous); }
    LogSpy(const LogSpy&) = delete;
    LogSpy& operator=(const LogSpy&) = delete;

protected:
    void DoLogRecord(wxLogLevel level, const wxString&, const wxLogRecordInfo&) override {
        if (level == wxLOG_Error && m_onFirst) {
            auto onFirst = std::move(m_onFirst);
            m_onFirst = nullptr;
            onFirst();
        }
    }

private:
    std::function<void()> m_onFirst;
    wxLog* m_previous;
};

// The fields before the device is read: the first read fails, and its error message is the
// moment to look at them.
TEST_F(PedalPageTest, FieldsBeforeLoadingAreZeroAndEmpty) {
    const int controller = AddPedalSet(L"PX7");
    script->Script(DiCall::GetCalibration, {E_FAIL}, controller);
    thread.Discover();
    Frame();
    std::map<std::string, std::string> before;
    {
        LogSpy spy([&] {
            Page* building = nullptr;
            for (wxWindow* child : frame->GetChildren())
                if (auto* page = dynamic_cast<Page*>(child))
                    building = page;
            ASSERT_NE(building, nullptr);
            const std::pair<const char*, wxTextCtrl*> fields[] = {
                {"throttle bottom", building->m_throttleBottomText},
                {"throttle top", building->m_throttleTopText},
                {"throttle min", building->m_throttleMinText},
                {"throttle center", building->m_throttleCenterText},
                {"throttle max", building->m_throttleMaxText},
                {"brake bottom", building->m_brakeBottomText},
                {"brake force", building->m_brakeForceText},
                {"brake min", building->m_brakeMinText},
                {"brake center", building->m_brakeCenterText},
                {"brake max", building->m_brakeMaxText},
                {"clutch bottom", building->m_clutchBottomText},
                {"clutch top", building->m_clutchTopText},
                {"clutch min", building->m_clutchMinText},
                {"clutch center", building->m_clutchCenterText},
                {"clutch max", building->m_clutchMaxText},
            };
            for (const auto& field : fields)
                before[field.first] = Text(field.second);
        });
        new Page(frame, &thread, thread.IdAt(1));
    }

    const std::map<std::string, std::string> expected = {
        {"throttle bottom", ""},  {"throttle top", ""},   {"throttle min", "0"},
        {"throttle center", "0"}, {"throttle max", "0"},  {"brake bottom", ""},
        {"brake force", ""},      {"brake min", "0"},     {"brake center", "0"},
        {"brake max", "0"},       {"clutch bottom", ""},  {"clutch top", ""},
        {"clutch min", "0"},      {"clutch center", "0"}, {"clutch max", "0"},
    };
    EXPECT_EQ(before, expected);
}

TEST_F(PedalPageTest, LoadedValuesShowRawAndDerivedFields) {
    struct Case {
        const char* what;
        std::vector<AxisCalibration> device;
        std::vector<std::pair<wxTextCtrl * Page::*, const char*>> shows;
    };
    const Case cases[] = {
        {"calibrated set",
         {},
         {{&Page::m_throttleMinText, "2570"},
          {&Page::m_throttleBottomText, "10"},
          {&Page::m_throttleTopText, "0"},
          {&Page::m_brakeMaxText, "48100"},
          {&Page::m_brakeForceText, "100"},
          {&Page::m_clutchMaxText, "64764"},
          {&Page::m_clutchTopText, "3"}}},
        {"force counted in 481s, remainder dropped",
         {{kBrakeObject, {0, 24050, 100 * 481 + 50}}},
         {{&Page::m_brakeForceText, "100"}}},
        {"full brake range",
         {{kBrakeObject, {0, 30000, 65535}}},
         {{&Page::m_brakeForceText, "136"}}},
        {"negative min, max at zero",
         {{kThrottleObject, {-300, 100, 0}}},
         {{&Page::m_throttleMinText, "-300"},
          {&Page::m_throttleBottomText, "-1"},
          {&Page::m_throttleMaxText, "0"},
          {&Page::m_throttleTopText, "255"}}},
        {"values beyond the field's range are shown as they come",
         {{kClutchObject, {-70000, 100000, 70000}}},
         {{&Page::m_clutchMinText, "-70000"},
          {&Page::m_clutchCenterText, "100000"},
          {&Page::m_clutchBottomText, "-272"},
          {&Page::m_clutchTopText, "-17"}}},
    };
    const int controller = AddPedalSet(L"PX7");
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        SetCalibration(controller, kCalibratedSet);
        SetCalibration(controller, test.device);
        script->ClearCalls();
        Page* page = OpenPage();

        for (const auto& shown : test.shows)
            EXPECT_EQ(Text(page->*shown.first), shown.second);
        EXPECT_EQ(page->m_loadcellChoice->GetStringSelection(), "200kg");
        // Reading writes nothing and reads each axis once, throttle first.
        EXPECT_EQ(script->Count(DiCall::SetCalibration), 0);
        EXPECT_EQ(script->Count(DiCall::SetCalibrationMode), 0);
        std::vector<DWORD> reads;
        for (const DiCallRecord& read : script->Calls(DiCall::GetCalibration, controller))
            reads.push_back(read.object);
        EXPECT_EQ(reads, (std::vector<DWORD>{kThrottleObject, kBrakeObject, kClutchObject}));
        page->Destroy();
    }
}

// A pedal whose calibration looks unset opens the page on the guided calibration, quietly.
TEST_F(PedalPageTest, OpensOnCalibrationWhenAPedalLooksUnset) {
    struct Case {
        const char* what;
        std::vector<AxisCalibration> device;
        bool failedRead;
        int tab;
    };
    const Case cases[] = {
        {"calibrated", {}, false, 0},
        {"throttle at 0 and 32767", {{kThrottleObject, {0, 32767, 65535}}}, false, 1},
        {"brake at 0 and 32767, any max", {{kBrakeObject, {0, 32767, 100}}}, false, 1},
        {"clutch centre at 65535", {{kClutchObject, {500, 65535, 600}}}, false, 1},
        {"centre one past 32767", {{kBrakeObject, {0, 32768, 65535}}}, false, 0},
        {"min one past 0", {{kThrottleObject, {1, 32767, 65535}}}, false, 0},
        {"max at 65535 is no sign", {{kClutchObject, {100, 30000, 65535}}}, false, 0},
        {"calibration that cannot be read: nothing shown to look unset", {}, true, 0},
    };
    int changes = 0;
    for (const auto type : {wxEVT_NOTEBOOK_PAGE_CHANGING, wxEVT_NOTEBOOK_PAGE_CHANGED})
        Frame()->Bind(type, [&changes](wxBookCtrlEvent& event) {
            ++changes;
            event.Skip();
        });
    // Each pedal's read says which axis failed and why, in the page's order.
    const std::vector<std::string> kFailedReads = {
        "Failed getting calibration data for the throttle axis: E_FAIL",
        "Failed getting calibration data for the brake axis: E_FAIL",
        "Failed getting calibration data for the clutch axis: E_FAIL"};
    const int controller = AddPedalSet(L"PX7");
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        SetCalibration(controller, kCalibratedSet);
        SetCalibration(controller, test.device);
        if (test.failedRead)
            script->Script(DiCall::GetCalibration, {E_FAIL, E_FAIL, E_FAIL}, controller);
        TestLog().Clear();

        Page* page = OpenPage();
        PumpFor(10);

        EXPECT_EQ(page->m_pages->GetSelection(), test.tab);
        EXPECT_EQ(page->m_settingsPages->GetSelection(), 0) << "Throttle";
        EXPECT_EQ(changes, 0);
        EXPECT_EQ(TestLog().Messages(),
                  test.failedRead ? kFailedReads : std::vector<std::string>{});
        page->Destroy();
    }
    // A change the user makes is seen: the count above could have caught one.
    OpenPage()->m_pages->SetSelection(1);
    EXPECT_EQ(changes, 2);
}

// Each pedal's sliders: its Axis slider on the Settings tab, then its rest and push sliders on the
// calibration wizard's pages.
struct PedalSliders {
    const char* pedal;
    std::vector<wxSlider*> sliders;
};

std::vector<PedalSliders> SlidersOf(const Page* page) {
    return {
        {"clutch", {page->m_clutchAxisSlider, page->m_clutchRestSlider, page->m_clutchPushSlider}},
        {"brake", {page->m_brakeAxisSlider, page->m_brakeRestSlider, page->m_brakePushSlider}},
        {"throttle",
         {page->m_throttleAxisSlider, page->m_throttleRestSlider, page->m_throttlePushSlider}},
    };
}

// All nine sliders move on every poll, whichever tab, pedal tab or wizard page shows.
TEST_F(PedalPageTest, SlidersFollowThePedalsWhateverTabShows) {
    struct Case {
        const char* what;
        int tab;
        int pedalTab;
        int wizardPage;
        LONG clutch, brake, throttle;
    };
    const Case cases[] = {
        {"throttle tab", 0, 0, 0, 100, 200, 300},
        {"clutch tab, wizard on the brake's push page", 0, 2, 4, 0, 65535, 1},
        {"calibration tab, start page", 1, 1, 0, 40000, 30000, 20000},
        {"calibration tab, throttle rest page", 1, 0, 1, 12345, 23456, 34567},
    };
    const int controller = AddPedalSet(L"PX7");
    Page* page = OpenSelectedPage();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        page->m_pages->ChangeSelection(static_cast<std::size_t>(test.tab));
        page->m_settingsPages->ChangeSelection(static_cast<std::size_t>(test.pedalTab));
        page->m_calibrationPages->ChangeSelection(static_cast<std::size_t>(test.wizardPage));
        script->SetState(controller, test.clutch, test.brake, test.throttle);

        ASSERT_TRUE(thread.pollOnce());
        ASSERT_TRUE(
            PumpUntil([&] { return page->m_throttleAxisSlider->GetValue() == test.throttle; }));

        const LONG expected[] = {test.clutch, test.brake, test.throttle};
        const std::vector<PedalSliders> pedals = SlidersOf(page);
        for (std::size_t i = 0; i < pedals.size(); ++i)
            for (const wxSlider* slider : pedals[i].sliders)
                EXPECT_EQ(slider->GetValue(), expected[i]) << pedals[i].pedal;
    }
}

// The event goes on to whoever handles it next; its device id is not looked at, and an event
// without the poll payload changes nothing.
TEST_F(PedalPageTest, PollHandlerPassesTheEventOn) {
    AddPedalSet(L"PX7");
    Page* page = OpenPage();
    const std::vector<PedalSliders> pedals = SlidersOf(page);
    for (const PedalSliders& pedal : pedals)
        for (const wxSlider* slider : pedal.sliders)
            EXPECT_EQ(slider->GetValue(), 25957) << pedal.pedal << " before the first poll";

    DevicePolledEvent polled(PolledPositions{thread.IdAt(1) + 1000, 7, 8, 9});
    EXPECT_FALSE(page->ProcessWindowEvent(polled)) << "skipped";
    const int expected[] = {7, 8, 9}; // lRx clutch, lRy brake, lRz throttle
    for (std::size_t i = 0; i < pedals.size(); ++i)
        for (const wxSlider* slider : pedals[i].sliders)
            EXPECT_EQ(slider->GetValue(), expected[i]) << pedals[i].pedal;
}

// Each control is named after its pedal and row, or says what it does.
TEST_F(PedalPageTest, ControlsCarryAccessibleNames) {
#ifndef __WXGTK__
    GTEST_SKIP() << "the label before a control names it";
#else
    AddPedalSet(L"PX7");
    Page* page = OpenPage();
    const std::pair<wxWindow*, const char*> named[] = {
        {page->m_throttleBottomText, "Throttle Bottom (pt)"},
        {page->m_throttleBottomMinus, "Decrease Throttle Bottom (pt)"},
        {page->m_throttleTopPlus, "Increase Throttle Top (pt)"},
        {page->m_throttleMinText, "Throttle Min"},
        {page->m_throttleMinMinus, "Decrease Throttle Min"},
        {page->m_throttleMinPlus, "Increase Throttle Min"},
        {page->m_throttleCenterText, "Throttle Center"},
        {page->m_throttleMaxPlus, "Increase Throttle Max"},
        {page->m_throttleAxisSlider, "Throttle Axis"},
        {page->m_throttleRawCheck, "Throttle Raw"},
        {page->m_throttleResetButton, "Throttle Reset calibration"},
        {page->m_brakeBottomText, "Brake Bottom (pt)"},
        {page->m_loadcellChoice, "Brake Loadcell type"},
        {page->m_brakeForceText, "Brake Braking force (kg)"},
        {page->m_brakeForceMinus, "Decrease Brake Braking force (kg)"},
        {page->m_brakeForcePlus, "Increase Brake Braking force (kg)"},
        {page->m_brakeMaxText, "Brake Max"},
        {page->m_brakeAxisSlider, "Brake Axis"},
        {page->m_brakeRawCheck, "Brake Raw"},
        {page->m_brakeResetButton, "Brake Reset calibration"},
        {page->m_clutchTopText, "Clutch Top (pt)"},
        {page->m_clutchMinPlus, "Increase Clutch Min"},
        {page->m_clutchCenterMinus, "Decrease Clutch Center"},
        {page->m_clutchAxisSlider, "Clutch Axis"},
        {page->m_clutchRawCheck, "Clutch Raw"},
        {page->m_clutchResetButton, "Clutch Reset calibration"},
    };
    for (const auto& [window, name] : named)
        EXPECT_EQ(AccessibleNameOf(window), name);
    // The visible labels stay as they are.
    EXPECT_EQ(page->m_throttleMinMinus->GetLabel(), "-");
    EXPECT_EQ(page->m_brakeRawCheck->GetLabel(), "Raw");
#endif
}

// Each page reads its own set; writes go to the selected set.
TEST_F(PedalPageTest, TwoPedalSetsEachShowTheirOwnCalibration) {
    const int first = AddPedalSet(L"PX7 A", {{kThrottleObject, {1000, 30000, 60000}}});
    const int second =
        AddPedalSet(L"PX7 B", {{kThrottleObject, {2000, 31000, 61000}}}, kVidPid22D0);
    Page* firstPage = OpenPage(1);
    Page* secondPage = OpenPage(2);

    EXPECT_EQ(firstPage->m_deviceNameText->GetLabel(), "PX7 A");
    EXPECT_EQ(secondPage->m_deviceNameText->GetLabel(), "PX7 B");
    EXPECT_EQ(Text(firstPage->m_throttleMinText), "1000");
    EXPECT_EQ(Text(secondPage->m_throttleMinText), "2000");
    EXPECT_EQ(Text(secondPage->m_throttleCenterText), "31000");
    EXPECT_EQ(script->Count(DiCall::GetCalibration, first), 3);
    EXPECT_EQ(script->Count(DiCall::GetCalibration, second), 3);

    thread.SelectDevice(thread.IdAt(2));
    script->ClearCalls();
    Press(secondPage->m_throttleMinPlus);

    ASSERT_EQ(script->Count(DiCall::SetCalibration), 3);
    EXPECT_EQ(script->Count(DiCall::SetCalibration, second), 3);
    EXPECT_EQ(script->Calibration(second, kThrottleObject), (Calibration{2001, 31000, 61000}));
    EXPECT_EQ(script->Calibration(first, kThrottleObject), (Calibration{1000, 30000, 60000}));
}

// A page that has gone receives no more poll events.
TEST_F(PedalPageTest, DestroyedPageLeavesTheThreadsReceivers) {
    AddPedalSet(L"PX7");
    Page* page = OpenSelectedPage();
    ASSERT_TRUE(thread.pollOnce());

    page->Destroy();

    EXPECT_FALSE(thread.pollOnce()) << "no receiver for the set";
    PumpFor(10);
}

} // namespace
