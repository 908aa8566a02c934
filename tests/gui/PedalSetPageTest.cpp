// The pedal set page: its tooltips, the fields before and after loading, the tab it opens on, the
// live sliders, the names it gives the accessibility layer, and pages of two pedal sets side by
// side. How its windows are laid out: PedalSetLayoutTest.
#include "support/AccessibleName.h"
#include "support/AnswerQuestion.h"
#include "support/PageFonts.h"
#include "support/PedalPageFixture.h"
#include "ui/GamesTab.h"
#include "ui/ResponseChart.h"

#include <wx/anybutton.h>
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

// Every button and setting on every tab of the page says in a sentence what it does.
TEST_F(PedalPageTest, EverySettingAndButtonHasATooltip) {
    AddPedalSet(L"PX7 Pedals");
    Page* page = OpenPage();
    std::vector<wxWindow*> untold;
    int controls = 0;
    // GetChildren gives direct children only, so the walk calls itself for every child, counted or
    // not: the controls sit deep inside tabs and wizard pages. It is held in a std::function
    // because a lambda needs a name to call itself by.
    std::function<void(wxWindow*)> visit = [&](wxWindow* window) {
        for (wxWindow* child : window->GetChildren()) {
            // wxAnyButton is the common base of text and bitmap buttons, so one cast covers both.
            // Sliders and static texts pass uncounted.
            if (dynamic_cast<wxAnyButton*>(child) != nullptr ||
                dynamic_cast<wxCheckBox*>(child) != nullptr ||
                dynamic_cast<wxChoice*>(child) != nullptr ||
                dynamic_cast<wxTextCtrl*>(child) != nullptr) {
                ++controls;
                if (child->GetToolTipText().empty())
                    untold.push_back(child);
            }
            visit(child);
        }
    };
    visit(page);
    // A walk that met no controls would leave `untold` empty and pass; the lower bound catches a
    // page that was not built or a walk that stopped early.
    EXPECT_GT(controls, 40);
    for (const wxWindow* window : untold)
        ADD_FAILURE() << "no tooltip: " << window->GetClassInfo()->GetClassName() << " \""
                      << window->GetLabel() << "\"";
}

// Records every error logged while it is the log target; the first one also runs `onFirst`.
class LogSpy : public wxLog {
public:
    // SetActiveTarget returns the target it replaces, and that is what m_previous keeps. Members
    // are initialised in declaration order, so m_onFirst is in place before this object can
    // receive a message; swapping the two declarations would break that.
    explicit LogSpy(std::function<void()> onFirst)
        : m_onFirst(std::move(onFirst)), m_previous(wxLog::SetActiveTarget(this)) {}
    ~LogSpy() override { wxLog::SetActiveTarget(m_previous); }
    LogSpy(const LogSpy&) = delete;
    LogSpy& operator=(const LogSpy&) = delete;

protected:
    // Neither stores a message nor hands it on to the former target, so an error provoked under
    // the spy goes no further than here. Levels other than wxLOG_Error have no effect.
    void DoLogRecord(wxLogLevel level, const wxString&, const wxLogRecordInfo&) override {
        if (level == wxLOG_Error && m_onFirst) {
            // The callback is moved out and the member cleared before the call: an error logged
            // while it runs finds m_onFirst empty and cannot start it again. The explicit nullptr
            // is needed because a moved-from std::function is in an unspecified state.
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
// moment to look at them. Only the throttle's tab stands then; the brake's and the clutch's,
// built after the read, show what the set holds.
TEST_F(PedalPageTest, FieldsBeforeLoadingAreZeroAndEmpty) {
    const int controller = AddPedalSet(L"PX7");
    // One failure is queued, and the throttle is read first, so it takes the E_FAIL while the
    // brake and clutch reads succeed.
    script->Script(DiCall::GetCalibration, {E_FAIL}, controller);
    thread.Discover();
    Frame();
    // Filled while the page is still being built. It outlives the spy so that it can be compared
    // afterwards; if no error is logged it stays empty and the comparison at the end fails.
    std::map<std::string, std::string> before;
    {
        LogSpy spy([&] {
            // The constructor has not returned yet, so `page` below has no value; a window joins
            // its parent's children as it is created, and that is how the unfinished page is
            // found.
            Page* building = nullptr;
            for (wxWindow* child : frame->GetChildren())
                if (auto* page = dynamic_cast<Page*>(child))
                    building = page;
            ASSERT_NE(building, nullptr);
            before["pedal tabs"] = std::to_string(building->SettingsPages()->GetPageCount());
            const std::pair<const char*, wxTextCtrl*> fields[] = {
                {"throttle bottom", building->Tab(Throttle()).Bottom().text},
                {"throttle top", building->Tab(Throttle()).Top().text},
                {"throttle min", building->Tab(Throttle()).Min().text},
                {"throttle center", building->Tab(Throttle()).Center().text},
                {"throttle max", building->Tab(Throttle()).Max().text},
            };
            for (const auto& field : fields)
                before[field.first] = Text(field.second);
        });
        Page* page = new Page(frame, &thread, thread.IdAt(1));
        for (const auto& [pedal, object] :
             {std::pair{&Brake(), kBrakeObject}, std::pair{&Clutch(), kClutchObject}}) {
            const PedalTab& tab = page->Tab(*pedal);
            const Calibration held = script->Calibration(controller, object);
            EXPECT_EQ(Text(tab.Min().text), std::to_string(held[0])) << pedal->name;
            EXPECT_EQ(Text(tab.Center().text), std::to_string(held[1])) << pedal->name;
            EXPECT_EQ(Text(tab.Max().text), std::to_string(held[2])) << pedal->name;
        }
    }

    // Comparing whole maps also catches a missing entry. The raw fields start at 0, while the
    // derived ones stay empty until a calibration has been read.
    const std::map<std::string, std::string> expected = {
        {"pedal tabs", "1"},   {"throttle bottom", ""},  {"throttle top", ""},
        {"throttle min", "0"}, {"throttle center", "0"}, {"throttle max", "0"},
    };
    EXPECT_EQ(before, expected);
}

TEST_F(PedalPageTest, LoadedValuesShowRawAndDerivedFields) {
    // Bottom and Top count steps of 257 from the ends of 0 to 65535: min 2570 gives Bottom 10, and
    // max 64764 gives Top (65535 - 64764) / 257 = 3. Force counts Max in steps of 481 under the
    // 200kg cell. Division drops toward zero, so min -300 gives Bottom -1, and max 70000 gives Top
    // -4465 / 257 = -17.
    struct Case {
        const char* what;
        std::vector<AxisCalibration> device;
        // Accessors rather than controls, because the table is built before any page exists; each
        // is called with the page of its case.
        std::vector<std::pair<ControlOf<wxTextCtrl>, const char*>> shows;
    };
    const Case cases[] = {
        {"calibrated set",
         {},
         {{FieldOf(Throttle(), &PedalTab::Min), "2570"},
          {FieldOf(Throttle(), &PedalTab::Bottom), "10"},
          {FieldOf(Throttle(), &PedalTab::Top), "0"},
          {FieldOf(Brake(), &PedalTab::Max), "48100"},
          {FieldOf(Brake(), &PedalTab::Force), "100"},
          {FieldOf(Clutch(), &PedalTab::Max), "64764"},
          {FieldOf(Clutch(), &PedalTab::Top), "3"}}},
        {"force counted in 481s, remainder dropped",
         {{kBrakeObject, {0, 24050, 100 * 481 + 50}}},
         {{FieldOf(Brake(), &PedalTab::Force), "100"}}},
        {"full brake range",
         {{kBrakeObject, {0, 30000, 65535}}},
         {{FieldOf(Brake(), &PedalTab::Force), "136"}}},
        {"negative min, max at zero",
         {{kThrottleObject, {-300, 100, 0}}},
         {{FieldOf(Throttle(), &PedalTab::Min), "-300"},
          {FieldOf(Throttle(), &PedalTab::Bottom), "-1"},
          {FieldOf(Throttle(), &PedalTab::Max), "0"},
          {FieldOf(Throttle(), &PedalTab::Top), "255"}}},
        {"values beyond the field's range are shown as they come",
         {{kClutchObject, {-70000, 100000, 70000}}},
         {{FieldOf(Clutch(), &PedalTab::Min), "-70000"},
          {FieldOf(Clutch(), &PedalTab::Center), "100000"},
          {FieldOf(Clutch(), &PedalTab::Bottom), "-272"},
          {FieldOf(Clutch(), &PedalTab::Top), "-17"}}},
    };
    const int controller = AddPedalSet(L"PX7");
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // Restoring the calibrated set first undoes what the previous case changed, since the
        // second call touches just the axes listed.
        SetCalibration(controller, kCalibratedSet);
        SetCalibration(controller, test.device);
        script->ClearCalls();
        Page* page = OpenPage();

        for (const auto& shown : test.shows)
            EXPECT_EQ(Text(shown.first(page)), shown.second);
        EXPECT_EQ(page->Tab(Brake()).LoadcellChoice()->GetStringSelection(), "200kg");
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
    // An axis looks unset when min is 0 and the centre 32767, or when the centre is 65535. Max
    // plays no part: {0, 32767, 100} opens tab 1, while {100, 30000, 65535} stays on tab 0. One
    // unset pedal is enough, but a near miss such as min 1 or centre 32768 does not count.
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
    // Notebook events are command events and travel up to the parents, so a handler on the frame
    // sees those of each page opened in it. Skip lets them go on to other handlers.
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
        // One E_FAIL for each of the three axes, so none is left over for a later page.
        if (test.failedRead)
            script->Script(DiCall::GetCalibration, {E_FAIL, E_FAIL, E_FAIL}, controller);
        TestLog().Clear();

        Page* page = OpenPage();
        // Runs the event loop briefly, so that a page change queued while opening would be counted
        // before the check.
        PumpFor(10);

        EXPECT_EQ(page->Pages()->GetSelection(), test.tab);
        EXPECT_EQ(page->SettingsPages()->GetSelection(), 0) << "Throttle";
        EXPECT_EQ(changes, 0);
        EXPECT_EQ(TestLog().Messages(),
                  test.failedRead ? kFailedReads : std::vector<std::string>{});
        page->Destroy();
    }
    // A change the user makes is seen: the count above could have caught one.
    OpenPage()->Pages()->SetSelection(1);
    // One SetSelection sends CHANGING and then CHANGED, hence 2. ChangeSelection would send
    // neither.
    EXPECT_EQ(changes, 2);
}

// Each pedal's sliders: its Axis slider on the Settings tab, then its rest and push sliders on the
// calibration wizard's pages.
struct PedalSliders {
    const char* pedal;
    std::vector<wxSlider*> sliders;
};

// The order is clutch, brake, throttle, as in the polled positions lRx, lRy, lRz. The callers
// match the list by index against their expected values, so both tests depend on it.
std::vector<PedalSliders> SlidersOf(const Page* page) {
    return {
        {"clutch",
         {page->Tab(Clutch()).AxisSlider(), page->Wizard().RestStep(Clutch()).slider,
          page->Wizard().PushStep(Clutch()).slider}},
        {"brake",
         {page->Tab(Brake()).AxisSlider(), page->Wizard().RestStep(Brake()).slider,
          page->Wizard().PushStep(Brake()).slider}},
        {"throttle",
         {page->Tab(Throttle()).AxisSlider(), page->Wizard().RestStep(Throttle()).slider,
          page->Wizard().PushStep(Throttle()).slider}},
    };
}

// All nine sliders move on every poll, whichever tab, pedal tab or wizard page shows.
TEST_F(PedalPageTest, SlidersFollowThePedalsWhateverTabShows) {
    // Indices as the books count them: tab 0 is Settings and 1 calibration; pedalTab 0, 1, 2 is
    // throttle, brake, clutch; wizardPage 0 is the start page, 1 the throttle's rest page, 4 the
    // brake's push page.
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
        // ChangeSelection switches without sending page events, so the sliders cannot owe their
        // values to a page-change handler.
        page->Pages()->ChangeSelection(static_cast<std::size_t>(test.tab));
        page->SettingsPages()->ChangeSelection(static_cast<std::size_t>(test.pedalTab));
        page->Wizard().Book()->ChangeSelection(static_cast<std::size_t>(test.wizardPage));
        script->SetState(controller, test.clutch, test.brake, test.throttle);

        ASSERT_TRUE(thread.pollOnce());
        // The positions arrive as a queued event, so the loop must run before they show. Waiting
        // on one slider is enough because one event carries all three axes, and each case has a
        // throttle value unlike the one before it, so a stale value cannot end the wait.
        ASSERT_TRUE(PumpUntil(
            [&] { return page->Tab(Throttle()).AxisSlider()->GetValue() == test.throttle; }));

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
    // All nine start at the same value, so the 7, 8 and 9 expected later can only come from the
    // event.
    for (const PedalSliders& pedal : pedals)
        for (const wxSlider* slider : pedal.sliders)
            EXPECT_EQ(slider->GetValue(), 25957) << pedal.pedal << " before the first poll";

    // The id is moved 1000 away from the page's own, and the sliders must follow all the same: the
    // page acts on an event it is handed, and picking the right receiver is up to the sender.
    DevicePolledEvent polled(PolledPositions{thread.IdAt(1) + 1000, 7, 8, 9});
    // ProcessWindowEvent returns false both when no handler exists and when one skips the event;
    // the slider values checked next tell the two apart.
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
    // A field is named by pedal and row label; its step buttons put Decrease or Increase before
    // the same name, since their own label is a bare sign. Rows such as Min occur under several
    // pedals, so the pedal's name is what tells them apart.
    const std::pair<wxWindow*, const char*> named[] = {
        {page->Tab(Throttle()).Bottom().text, "Throttle Bottom (pt)"},
        {page->Tab(Throttle()).Bottom().minus, "Decrease Throttle Bottom (pt)"},
        {page->Tab(Throttle()).Top().plus, "Increase Throttle Top (pt)"},
        {page->Tab(Throttle()).Min().text, "Throttle Min"},
        {page->Tab(Throttle()).Min().minus, "Decrease Throttle Min"},
        {page->Tab(Throttle()).Min().plus, "Increase Throttle Min"},
        {page->Tab(Throttle()).Center().text, "Throttle Center"},
        {page->Tab(Throttle()).Max().plus, "Increase Throttle Max"},
        {page->Tab(Throttle()).AxisSlider(), "Throttle Axis"},
        {page->Tab(Throttle()).RawCheck(), "Throttle Raw"},
        {page->Tab(Throttle()).ResetButton(), "Throttle Reset calibration"},
        {page->Tab(Brake()).Bottom().text, "Brake Bottom (pt)"},
        {page->Tab(Brake()).LoadcellChoice(), "Brake Loadcell type"},
        {page->Tab(Brake()).Force().text, "Brake Braking force (kg)"},
        {page->Tab(Brake()).Force().minus, "Decrease Brake Braking force (kg)"},
        {page->Tab(Brake()).Force().plus, "Increase Brake Braking force (kg)"},
        {page->Tab(Brake()).Max().text, "Brake Max"},
        {page->Tab(Brake()).AxisSlider(), "Brake Axis"},
        {page->Tab(Brake()).RawCheck(), "Brake Raw"},
        {page->Tab(Brake()).ResetButton(), "Brake Reset calibration"},
        {page->Tab(Clutch()).Top().text, "Clutch Top (pt)"},
        {page->Tab(Clutch()).Min().plus, "Increase Clutch Min"},
        {page->Tab(Clutch()).Center().minus, "Decrease Clutch Center"},
        {page->Tab(Clutch()).AxisSlider(), "Clutch Axis"},
        {page->Tab(Clutch()).RawCheck(), "Clutch Raw"},
        {page->Tab(Clutch()).ResetButton(), "Clutch Reset calibration"},
    };
    for (const auto& [window, name] : named)
        EXPECT_EQ(AccessibleNameOf(window), name);
    // The visible labels stay as they are.
    EXPECT_EQ(page->Tab(Throttle()).Min().minus->GetLabel(), "-");
    EXPECT_EQ(page->Tab(Brake()).RawCheck()->GetLabelText(), "Raw");
#endif
}

// Each page reads its own set; writes go to the selected set.
TEST_F(PedalPageTest, TwoPedalSetsEachShowTheirOwnCalibration) {
    const int first = AddPedalSet(L"PX7 A", {{kThrottleObject, {1000, 30000, 60000}}});
    const int second =
        AddPedalSet(L"PX7 B", {{kThrottleObject, {2000, 31000, 61000}}}, kVidPid22D0);
    Page* firstPage = OpenPage(1);
    Page* secondPage = OpenPage(2);

    EXPECT_EQ(firstPage->DeviceNameText()->GetLabel(), "PX7 A");
    EXPECT_EQ(secondPage->DeviceNameText()->GetLabel(), "PX7 B");
    EXPECT_EQ(Text(firstPage->Tab(Throttle()).Min().text), "1000");
    EXPECT_EQ(Text(secondPage->Tab(Throttle()).Min().text), "2000");
    EXPECT_EQ(Text(secondPage->Tab(Throttle()).Center().text), "31000");
    EXPECT_EQ(script->Count(DiCall::GetCalibration, first), 3);
    EXPECT_EQ(script->Count(DiCall::GetCalibration, second), 3);

    thread.SelectDevice(thread.IdAt(2));
    script->ClearCalls();
    Press(secondPage->Tab(Throttle()).Min().plus);

    // One step writes all three axes. The total over both sets equals the second set's count on
    // the next line, so nothing went to the first set.
    ASSERT_EQ(script->Count(DiCall::SetCalibration), 3);
    EXPECT_EQ(script->Count(DiCall::SetCalibration, second), 3);
    EXPECT_EQ(script->Calibration(second, kThrottleObject), (Calibration{2001, 31000, 61000}));
    EXPECT_EQ(script->Calibration(first, kThrottleObject), (Calibration{1000, 30000, 60000}));
}

// A page that has gone receives no more poll events.
TEST_F(PedalPageTest, DestroyedPageLeavesTheThreadsReceivers) {
    AddPedalSet(L"PX7");
    Page* page = OpenSelectedPage();
    // Shows that the page was a receiver to begin with; otherwise the false after Destroy would
    // prove nothing.
    ASSERT_TRUE(thread.pollOnce());

    page->Destroy();

    EXPECT_FALSE(thread.pollOnce()) << "no receiver for the set";
    // The first poll's event may still be queued when the page goes; running the loop gives it the
    // chance to arrive, which must not touch the destroyed page.
    PumpFor(10);
}

} // namespace
