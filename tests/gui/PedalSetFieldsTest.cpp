// The Settings tab's fields and modes: a raw field or a pedal that holds no number keeps its axis
// off the device, the text stays on focus loss, Raw switches its axis at once and Reset keeps
// the mode, and a failed write leaves the fields as they were.
#include "support/PedalPageFixture.h"

#include <string>
#include <vector>

namespace {

using Page = PedalSetTemplatePanel;

struct Shown {
    ControlOf<wxTextCtrl> field;
    const char* text;
};

// A raw field that holds no number keeps its axis off the device; a leading number is enough.
TEST_F(PedalPageTest, RawFieldWithoutANumberKeepsItsAxisOffTheDevice) {
    struct Case {
        const char* what;
        std::vector<Shown> typed;
        std::optional<Calibration> throttleWrite;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"empty Min",
         {{FieldOf(Throttle(), &PedalTab::Min), ""}},
         std::nullopt,
         {"Invalid value in Throttle Min: the axis was not written"}},
        {"letters in Center",
         {{FieldOf(Throttle(), &PedalTab::Center), "abc"}},
         std::nullopt,
         {"Invalid value in Throttle Center: the axis was not written"}},
        {"a sign alone in Max",
         {{FieldOf(Throttle(), &PedalTab::Max), "-"}},
         std::nullopt,
         {"Invalid value in Throttle Max: the axis was not written"}},
        {"two fields",
         {{FieldOf(Throttle(), &PedalTab::Min), " "}, {FieldOf(Throttle(), &PedalTab::Max), "x1"}},
         std::nullopt,
         {"Invalid value in Throttle Min: the axis was not written",
          "Invalid value in Throttle Max: the axis was not written"}},
        {"number with a unit",
         {{FieldOf(Throttle(), &PedalTab::Min), "  42kg"}},
         {{42, 34052, 65535}},
         {}},
        {"the ends of 32 bits",
         {{FieldOf(Throttle(), &PedalTab::Min), "-2147483648"},
          {FieldOf(Throttle(), &PedalTab::Max), "2147483647"}},
         {{-2147483647 - 1, 34052, 2147483647}},
         {}},
        // Pasted, since the keystroke filter would not let it be typed: no saturated value
        // that the field does not show.
        {"beyond 32 bits",
         {{FieldOf(Throttle(), &PedalTab::Min), "-2147483649"},
          {FieldOf(Throttle(), &PedalTab::Max), "99999999999"}},
         std::nullopt,
         {"Invalid value in Throttle Min: the axis was not written",
          "Invalid value in Throttle Max: the axis was not written"}},
    };
    AddPedalSet(L"PX7");
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        Page* page = OpenSelectedPage();
        for (const Shown& typed : test.typed)
            typed.field(page)->ChangeValue(typed.text);

        Press(page->Tab(Brake()).Center().plus);

        std::vector<DWORD> objects;
        for (const DiCallRecord& write : Writes()) {
            objects.push_back(write.object);
            if (write.object == kThrottleObject && test.throttleWrite) {
                EXPECT_EQ(write.values, *test.throttleWrite);
            }
        }
        const std::vector<DWORD> expected =
            test.throttleWrite ? std::vector<DWORD>{kThrottleObject, kBrakeObject, kClutchObject}
                               : std::vector<DWORD>{kBrakeObject, kClutchObject};
        EXPECT_EQ(objects, expected);
        EXPECT_EQ(TestLog().Messages(), test.messages);
        page->Destroy();
    }
}

// A pedal whose calibration cannot be read shows nothing, and nothing of it is written until the
// user enters values: the device keeps what it holds. The reason is an error once per field,
// and again after the field is edited.
TEST_F(PedalPageTest, UnreadablePedalStaysOffTheDevice) {
    const int controller = AddPedalSet(L"PX7");
    script->Script(DiCall::GetCalibration, {E_FAIL}, controller); // the throttle is read first
    Page* page = OpenSelectedPage();
    auto invalid = [](const std::string& field) {
        return "Invalid value in Throttle " + field + ": the axis was not written";
    };

    for (wxTextCtrl* field : {page->Tab(Throttle()).Min().text, page->Tab(Throttle()).Center().text,
                              page->Tab(Throttle()).Max().text, page->Tab(Throttle()).Bottom().text,
                              page->Tab(Throttle()).Top().text})
        EXPECT_EQ(Text(field), "");
    EXPECT_EQ(Text(page->Tab(Brake()).Min().text), "0");
    EXPECT_FALSE(page->HasUnwrittenValues());

    Press(page->Tab(Throttle()).Bottom().plus); // sets Min and Center; Max stays empty
    Press(page->Tab(Brake()).Center().plus);
    EXPECT_EQ(Text(page->Tab(Throttle()).Min().text), "257");
    for (const DiCallRecord& write : Writes())
        EXPECT_NE(write.object, kThrottleObject);
    EXPECT_EQ(script->Count(DiCall::SetCalibration), 6) << "brake and clutch, three times";
    EXPECT_EQ(script->Calibration(controller, kThrottleObject), kCalibratedSet[0].values);
    // The step writes with the old, empty centre first.
    EXPECT_EQ(TestLog().Messages(), (std::vector<std::string>{invalid("Center"), invalid("Max")}))
        << "each empty field is an error once";

    TestLog().Clear();
    page->Tab(Throttle()).Max().text->SetValue("x"); // edited, still no number
    Press(page->Tab(Brake()).Center().plus);
    EXPECT_EQ(TestLog().Messages(), std::vector<std::string>{invalid("Max")});

    TestLog().Clear();
    page->Tab(Throttle()).Max().text->SetValue("60000");
    Press(page->Tab(Brake()).Center().plus);
    EXPECT_TRUE(TestLog().Messages().empty());
    EXPECT_EQ(script->Calibration(controller, kThrottleObject), (Calibration{257, 129, 60000}));
}

// Leaving a field keeps its text: a value loaded from the device, negative or beyond what can be
// typed, is never rewritten or emptied on its way out.
TEST_F(PedalPageTest, FocusLossKeepsTheText) {
    AddPedalSet(L"PX7", {{kBrakeObject, {-300, 24050, 70000}}});
    Page* page = OpenSelectedPage();
    ASSERT_EQ(Text(page->Tab(Brake()).Min().text), "-300");
    ASSERT_EQ(Text(page->Tab(Brake()).Bottom().text), "-1");
    page->Tab(Throttle()).Top().text->ChangeValue("5abc");
    page->Tab(Clutch()).Max().text->ChangeValue(" 12");

    for (wxTextCtrl* field : {page->Tab(Brake()).Min().text, page->Tab(Brake()).Max().text,
                              page->Tab(Brake()).Bottom().text, page->Tab(Throttle()).Top().text,
                              page->Tab(Clutch()).Max().text}) {
        const std::string before = Text(field);
        wxFocusEvent focusLost(wxEVT_KILL_FOCUS, field->GetId());
        focusLost.SetEventObject(field);
        field->ProcessWindowEvent(focusLost);
        EXPECT_EQ(Text(field), before);
    }
    Press(page->Tab(Brake()).Center().plus);
    EXPECT_EQ(script->Calibration(0, kBrakeObject), (Calibration{-300, 24051, 70000}));
}

TEST_F(PedalPageTest, RawBoxSwitchesItsAxisAtOnce) {
    using Box = ControlOf<wxCheckBox>;
    struct Case {
        Box box;
        DWORD object;
    };
    const Case cases[] = {
        {RawBoxOf(Throttle()), kThrottleObject},
        {RawBoxOf(Brake()), kBrakeObject},
        {RawBoxOf(Clutch()), kClutchObject},
    };
    const int controller = AddPedalSet(L"PX7");
    Page* page = OpenPage();
    EXPECT_EQ(script->Count(DiCall::SetCalibrationMode), 0) << "building sets no mode";
    thread.SelectDevice(thread.IdAt(1));

    for (const Case& test : cases) {
        SCOPED_TRACE(test.object);
        EXPECT_FALSE(test.box(page)->GetValue());
        for (const bool ticked : {true, false}) {
            script->ClearCalls();

            Tick(test.box(page), ticked);

            const auto modes = script->Calls(DiCall::SetCalibrationMode);
            ASSERT_EQ(modes.size(), 1u);
            EXPECT_EQ(modes[0].object, test.object);
            EXPECT_EQ(modes[0].data, ticked ? 1u : 0u);
            EXPECT_EQ(script->Mode(controller, test.object), ticked ? 1u : 0u);
            EXPECT_EQ(script->Count(DiCall::SetCalibration), 0);
        }
    }
}

TEST_F(PedalPageTest, ResetKeepsTheRawMode) {
    const int controller = AddPedalSet(L"PX7");
    Page* page = OpenSelectedPage();
    Tick(page->Tab(Brake()).RawCheck(), true);
    script->ClearCalls();

    Press(page->Tab(Brake()).ResetButton());

    EXPECT_EQ(script->Count(DiCall::SetCalibrationMode), 0);
    EXPECT_EQ(script->Mode(controller, kBrakeObject), 1u);
    EXPECT_TRUE(page->Tab(Brake()).RawCheck()->GetValue());
}

// A failed write leaves the fields as the page set them, counted as not written; the next press
// tries again.
TEST_F(PedalPageTest, FailedWriteIsReportedAndTheFieldsKeepTheirValues) {
    AddPedalSet(L"PX7");
    Page* page = OpenSelectedPage();
    script->Script(DiCall::SetCalibration, {E_FAIL, E_FAIL, E_FAIL});

    Press(page->Tab(Throttle()).Min().plus);

    EXPECT_EQ(Text(page->Tab(Throttle()).Min().text), "2571");
    EXPECT_EQ(TestLog().Messages(),
              (std::vector<std::string>{"Failed calibrating the throttle axis: E_FAIL",
                                        "Failed calibrating the brake axis: E_FAIL",
                                        "Failed calibrating the clutch axis: E_FAIL"}));
    EXPECT_TRUE(page->HasUnwrittenValues());
    Press(page->Tab(Throttle()).Min().plus);
    EXPECT_EQ(script->Calibration(0, kThrottleObject), (Calibration{2572, 34052, 65535}));
    EXPECT_FALSE(page->HasUnwrittenValues());
}

} // namespace
