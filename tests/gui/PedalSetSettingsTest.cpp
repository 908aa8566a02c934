// The Settings tab driven through its buttons, choice and check boxes: what the fields show and
// what reaches the device, step by step. Fields that hold no number, focus, Raw and Reset:
// PedalSetFieldsTest.
#include "support/PedalPageFixture.h"

#include <optional>
#include <ostream>

namespace {

using Page = PedalSetTemplatePanel;
using Field = ControlOf<wxTextCtrl>;
using Button = ControlOf<wxButton>;

// Serves both ways: as text to type before the press and as text expected after it. The field is
// an accessor called with the page, because the table is built before any page exists.
struct Shown {
    Field field;
    const char* text;
};

// The device is written throttle, brake, clutch, every time.
constexpr DWORD kWriteOrder[] = {kThrottleObject, kBrakeObject, kClutchObject};

// Ties an axis object to the three fields that hold its raw calibration, in the order of a
// Calibration: min, centre, max. Bottom, Top and Force are left out, since they are derived from
// these and not written themselves.
struct RawFields {
    DWORD object;
    Field min;
    Field center;
    Field max;
};
const RawFields kRawFields[] = {
    {kThrottleObject, FieldOf(Throttle(), &PedalTab::Min), FieldOf(Throttle(), &PedalTab::Center),
     FieldOf(Throttle(), &PedalTab::Max)},
    {kBrakeObject, FieldOf(Brake(), &PedalTab::Min), FieldOf(Brake(), &PedalTab::Center),
     FieldOf(Brake(), &PedalTab::Max)},
    {kClutchObject, FieldOf(Clutch(), &PedalTab::Min), FieldOf(Clutch(), &PedalTab::Center),
     FieldOf(Clutch(), &PedalTab::Max)},
};

// Positions of the load-cell choice.
constexpr int k100kg = 0;
// Max counts in steps of 642 here: 48100 stands for 74 and the full 65535 for 102. The 100kg cell
// counts in steps of 963, up to 68.
constexpr int k150kg = 1;
// The page starts on this cell, with steps of 481 and a limit of 136, since 65535 / 481 drops to
// 136.
constexpr int k200kg = 2;

// One row of the table. The test works through it in the order of the members: set up the device,
// choose a cell, type, press, then compare the fields and the writes.
struct StepCase {
    const char* name;
    // An empty list leaves the calibrated set as it is: throttle {2570, 34052, 65535}, brake {0,
    // 24050, 48100}, clutch {0, 33000, 64764}. The numbers expected in such rows start from these.
    std::vector<AxisCalibration> device; // over kCalibratedSet
    int loadcell;                        // chosen before the press unless "200kg", the start
    std::vector<Shown> typed;            // typed before the press
    Button press;                        // nullptr: nothing pressed
    // Fields not listed are not compared by text; the raw fields of the other two axes are still
    // checked through the writes, if there are any.
    std::vector<Shown> shows;
    DWORD pedal;                     // the axis whose writes are listed
    // A dead zone or force step gives two entries: first the moved end with the old centre, then
    // the centre at min + (max - min) / 2. Bottom from 10 to 11 writes {2827, 34052, 65535}, then
    // {2827, 34181, 65535}, as 2827 + 62708 / 2 = 34181. Raw steps and Reset give one entry. Empty
    // means that nothing at all is written, for any axis.
    std::vector<Calibration> writes; // that axis's writes, in order
};

// std::stol throws when the text does not start with a number, so an empty field fails the test
// instead of counting as 0.
LONG Number(const wxTextCtrl* field) {
    return static_cast<LONG>(std::stol(field->GetValue().utf8_string()));
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StepCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const StepCase& test, std::ostream* out) {
    *out << test.name;
}

// Bottom steps halve the centre from Max, top and force steps from Min.
const StepCase kStepCases[] = {
    {"ThrottleBottomUpFromTen",
     {},
     k200kg,
     {},
     PlusOf(Throttle(), &PedalTab::Bottom),
     {{FieldOf(Throttle(), &PedalTab::Bottom), "11"},
      {FieldOf(Throttle(), &PedalTab::Min), "2827"},
      {FieldOf(Throttle(), &PedalTab::Center), "34181"},
      {FieldOf(Throttle(), &PedalTab::Max), "65535"}},
     kThrottleObject,
     {{11 * 257, 34052, 65535}, {11 * 257, 11 * 257 + (65535 - 11 * 257) / 2, 65535}}},
    {"ThrottleTopUpFromFive",
     {{kThrottleObject, {2570, 34052, 65535 - 5 * 257}}},
     k200kg,
     {},
     PlusOf(Throttle(), &PedalTab::Top),
     {{FieldOf(Throttle(), &PedalTab::Top), "6"},
      {FieldOf(Throttle(), &PedalTab::Max), "63993"},
      {FieldOf(Throttle(), &PedalTab::Center), "33281"},
      {FieldOf(Throttle(), &PedalTab::Min), "2570"}},
     kThrottleObject,
     {{2570, 34052, 65535 - 6 * 257}, {2570, 2570 + (65535 - 6 * 257 - 2570) / 2, 63993}}},
    {"TypedBottomIsWhereTheStepStarts",
     {},
     k200kg,
     {{FieldOf(Throttle(), &PedalTab::Bottom), "20"}},
     PlusOf(Throttle(), &PedalTab::Bottom),
     {{FieldOf(Throttle(), &PedalTab::Bottom), "21"},
      {FieldOf(Throttle(), &PedalTab::Min), "5397"}},
     kThrottleObject,
     {{21 * 257, 34052, 65535}, {21 * 257, 35466, 65535}}},
    // A step past an end changes nothing: no field, no write.
    {"ClutchBottomDownAtZeroStays",
     {},
     k200kg,
     {},
     MinusOf(Clutch(), &PedalTab::Bottom),
     {{FieldOf(Clutch(), &PedalTab::Bottom), "0"},
      {FieldOf(Clutch(), &PedalTab::Min), "0"},
      {FieldOf(Clutch(), &PedalTab::Center), "33000"}},
     kClutchObject,
     {}},
    {"ClutchTopUpAt255Stays",
     {{kClutchObject, {771, 20000, 0}}},
     k200kg,
     {},
     PlusOf(Clutch(), &PedalTab::Top),
     {{FieldOf(Clutch(), &PedalTab::Top), "255"},
      {FieldOf(Clutch(), &PedalTab::Max), "0"},
      {FieldOf(Clutch(), &PedalTab::Center), "20000"}},
     kClutchObject,
     {}},
    // The centre lies below Max: the halving of a negative difference drops toward zero.
    {"ClutchTopUpFrom254",
     {{kClutchObject, {65535, 20000, 257}}},
     k200kg,
     {},
     PlusOf(Clutch(), &PedalTab::Top),
     {{FieldOf(Clutch(), &PedalTab::Top), "255"},
      {FieldOf(Clutch(), &PedalTab::Max), "0"},
      {FieldOf(Clutch(), &PedalTab::Center), "32768"}},
     kClutchObject,
     {{65535, 20000, 0}, {65535, 65535 - 65535 / 2, 0}}},
    {"NegativeLoadedBottomStepsUpToZero",
     {{kThrottleObject, {-300, 30000, 65535}}},
     k200kg,
     {},
     PlusOf(Throttle(), &PedalTab::Bottom),
     {{FieldOf(Throttle(), &PedalTab::Bottom), "0"}, {FieldOf(Throttle(), &PedalTab::Min), "0"}},
     kThrottleObject,
     {{0, 30000, 65535}, {0, 32767, 65535}}},
    {"ForceUpWith200kg",
     {},
     k200kg,
     {},
     PlusOf(Brake(), &PedalTab::Force),
     {{FieldOf(Brake(), &PedalTab::Force), "101"},
      {FieldOf(Brake(), &PedalTab::Max), "48581"},
      {FieldOf(Brake(), &PedalTab::Center), "24290"}},
     kBrakeObject,
     {{0, 24050, 101 * 481}, {0, 101 * 481 / 2, 101 * 481}}},
    // The force starts from what Max stands for under the chosen cell.
    {"ForceUpWith150kg",
     {{kBrakeObject, {0, 24050, 100 * 642}}},
     k150kg,
     {},
     PlusOf(Brake(), &PedalTab::Force),
     {{FieldOf(Brake(), &PedalTab::Force), "101"}, {FieldOf(Brake(), &PedalTab::Max), "64842"}},
     kBrakeObject,
     {{0, 24050, 101 * 642}, {0, 101 * 642 / 2, 101 * 642}}},
    {"ForceUpWith100kg",
     {{kBrakeObject, {0, 24075, 50 * 963}}},
     k100kg,
     {},
     PlusOf(Brake(), &PedalTab::Force),
     {{FieldOf(Brake(), &PedalTab::Force), "51"}, {FieldOf(Brake(), &PedalTab::Max), "49113"}},
     kBrakeObject,
     {{0, 24075, 51 * 963}, {0, 51 * 963 / 2, 51 * 963}}},
    {"ForceUpAtTheLimitStays",
     {{kBrakeObject, {514, 33000, 65535}}},
     k200kg,
     {},
     PlusOf(Brake(), &PedalTab::Force),
     {{FieldOf(Brake(), &PedalTab::Force), "136"},
      {FieldOf(Brake(), &PedalTab::Max), "65535"},
      {FieldOf(Brake(), &PedalTab::Center), "33000"}},
     kBrakeObject,
     {}},
    {"ForceDownAtZeroStays",
     {{kBrakeObject, {514, 300, 100}}},
     k200kg,
     {},
     MinusOf(Brake(), &PedalTab::Force),
     {{FieldOf(Brake(), &PedalTab::Force), "0"}, {FieldOf(Brake(), &PedalTab::Max), "100"}},
     kBrakeObject,
     {}},
    {"ForceDownFromOne",
     {{kBrakeObject, {0, 300, 481}}},
     k200kg,
     {},
     MinusOf(Brake(), &PedalTab::Force),
     {{FieldOf(Brake(), &PedalTab::Force), "0"}, {FieldOf(Brake(), &PedalTab::Max), "0"}},
     kBrakeObject,
     {{0, 300, 0}, {0, 0, 0}}},
    // Choosing a cell shows the force Max stands for under it, at most its limit; nothing is
    // written.
    {"LighterLoadcellClampsTheForceWithoutWriting",
     {{kBrakeObject, {0, 24050, 70000}}},
     k100kg,
     {},
     nullptr,
     {{FieldOf(Brake(), &PedalTab::Force), "68"}, {FieldOf(Brake(), &PedalTab::Max), "70000"}},
     kBrakeObject,
     {}},
    {"LoadcellWithinItsLimitCountsMaxInItsSteps",
     {},
     k150kg,
     {},
     nullptr,
     {{FieldOf(Brake(), &PedalTab::Force), "74"}, {FieldOf(Brake(), &PedalTab::Max), "48100"}},
     kBrakeObject,
     {}},
    {"ClampedForceUpStaysAtTheLimit",
     {{kBrakeObject, {514, 33000, 65535}}},
     k100kg,
     {},
     PlusOf(Brake(), &PedalTab::Force),
     {{FieldOf(Brake(), &PedalTab::Force), "68"}, {FieldOf(Brake(), &PedalTab::Max), "65535"}},
     kBrakeObject,
     {}},
    // A force typed above the lighter cell's limit steps down onto the limit.
    {"TypedForceAboveTheLimitStepsDownToIt",
     {},
     k100kg,
     {{FieldOf(Brake(), &PedalTab::Force), "100"}},
     MinusOf(Brake(), &PedalTab::Force),
     {{FieldOf(Brake(), &PedalTab::Force), "68"}, {FieldOf(Brake(), &PedalTab::Max), "65484"}},
     kBrakeObject,
     {{0, 24050, 68 * 963}, {0, 68 * 963 / 2, 68 * 963}}},
    {"TypedForceAboveTheLimitUpStays",
     {},
     k100kg,
     {{FieldOf(Brake(), &PedalTab::Force), "100"}},
     PlusOf(Brake(), &PedalTab::Force),
     {{FieldOf(Brake(), &PedalTab::Force), "100"}, {FieldOf(Brake(), &PedalTab::Max), "48100"}},
     kBrakeObject,
     {}},
    // Raw steps write once; once the set took them, the dead zones and the force show what it
    // holds.
    {"RawMinDownAtZeroStays",
     {{kThrottleObject, {0, 34052, 65535}}},
     k200kg,
     {},
     MinusOf(Throttle(), &PedalTab::Min),
     {{FieldOf(Throttle(), &PedalTab::Min), "0"}, {FieldOf(Throttle(), &PedalTab::Bottom), "0"}},
     kThrottleObject,
     {}},
    {"RawMaxUpAt65535Stays",
     {},
     k200kg,
     {},
     PlusOf(Throttle(), &PedalTab::Max),
     {{FieldOf(Throttle(), &PedalTab::Max), "65535"}, {FieldOf(Throttle(), &PedalTab::Top), "0"}},
     kThrottleObject,
     {}},
    {"RawMaxAboveTheRangeStepsDownToItsTop",
     {{kThrottleObject, {2570, 34052, 70000}}},
     k200kg,
     {},
     MinusOf(Throttle(), &PedalTab::Max),
     {{FieldOf(Throttle(), &PedalTab::Max), "65535"}, {FieldOf(Throttle(), &PedalTab::Top), "0"}},
     kThrottleObject,
     {{2570, 34052, 65535}}},
    {"TypedRawMinStepShowsItsBottom",
     {},
     k200kg,
     {{FieldOf(Throttle(), &PedalTab::Min), "5000"}},
     PlusOf(Throttle(), &PedalTab::Min),
     {{FieldOf(Throttle(), &PedalTab::Min), "5001"},
      {FieldOf(Throttle(), &PedalTab::Bottom), "19"}},
     kThrottleObject,
     {{5001, 34052, 65535}}},
    {"RawBrakeMaxStepShowsItsForce",
     {{kBrakeObject, {0, 24050, 101 * 481 - 1}}},
     k200kg,
     {},
     PlusOf(Brake(), &PedalTab::Max),
     {{FieldOf(Brake(), &PedalTab::Max), "48581"}, {FieldOf(Brake(), &PedalTab::Force), "101"}},
     kBrakeObject,
     {{0, 24050, 101 * 481}}},
    {"RawCenterUp",
     {},
     k200kg,
     {},
     PlusOf(Brake(), &PedalTab::Center),
     {{FieldOf(Brake(), &PedalTab::Center), "24051"}, {FieldOf(Brake(), &PedalTab::Force), "100"}},
     kBrakeObject,
     {{0, 24051, 48100}}},
    {"RawNegativeMinDownStays",
     {{kClutchObject, {-300, 20000, 60000}}},
     k200kg,
     {},
     MinusOf(Clutch(), &PedalTab::Min),
     {{FieldOf(Clutch(), &PedalTab::Min), "-300"}, {FieldOf(Clutch(), &PedalTab::Bottom), "-1"}},
     kClutchObject,
     {}},
    {"RawNegativeMinUpStepsOntoZero",
     {{kClutchObject, {-300, 20000, 60000}}},
     k200kg,
     {},
     PlusOf(Clutch(), &PedalTab::Min),
     {{FieldOf(Clutch(), &PedalTab::Min), "0"}},
     kClutchObject,
     {{0, 20000, 60000}}},
    {"TypedThrottleMinGoesOutWithAClutchStep",
     {},
     k200kg,
     {{FieldOf(Throttle(), &PedalTab::Min), "1234"}},
     PlusOf(Clutch(), &PedalTab::Max),
     {{FieldOf(Clutch(), &PedalTab::Max), "64765"},
      {FieldOf(Throttle(), &PedalTab::Min), "1234"},
      {FieldOf(Throttle(), &PedalTab::Bottom), "4"}},
     kClutchObject,
     {{0, 33000, 64765}}},
    // Reset: the whole range, no dead zone, the chosen cell's full force; one write.
    {"ResetThrottle",
     {{kThrottleObject, {2570, 34052, 65535 - 5 * 257}}},
     k200kg,
     {},
     ResetOf(Throttle()),
     {{FieldOf(Throttle(), &PedalTab::Min), "0"},
      {FieldOf(Throttle(), &PedalTab::Center), "32767"},
      {FieldOf(Throttle(), &PedalTab::Max), "65535"},
      {FieldOf(Throttle(), &PedalTab::Bottom), "0"},
      {FieldOf(Throttle(), &PedalTab::Top), "0"}},
     kThrottleObject,
     {{0, 32767, 65535}}},
    {"ResetBrakeWith150kg",
     {{kBrakeObject, {700, 20000, 30000}}},
     k150kg,
     {},
     ResetOf(Brake()),
     {{FieldOf(Brake(), &PedalTab::Min), "0"},
      {FieldOf(Brake(), &PedalTab::Center), "32767"},
      {FieldOf(Brake(), &PedalTab::Max), "65535"},
      {FieldOf(Brake(), &PedalTab::Bottom), "0"},
      {FieldOf(Brake(), &PedalTab::Force), "102"}},
     kBrakeObject,
     {{0, 32767, 65535}}},
    {"ResetBrakeWith200kg",
     {{kBrakeObject, {700, 20000, 30000}}},
     k200kg,
     {},
     ResetOf(Brake()),
     {{FieldOf(Brake(), &PedalTab::Force), "136"}},
     kBrakeObject,
     {{0, 32767, 65535}}},
    {"ResetClutch",
     {{kClutchObject, {1000, 20000, 60000}}},
     k200kg,
     {},
     ResetOf(Clutch()),
     {{FieldOf(Clutch(), &PedalTab::Min), "0"},
      {FieldOf(Clutch(), &PedalTab::Center), "32767"},
      {FieldOf(Clutch(), &PedalTab::Max), "65535"},
      {FieldOf(Clutch(), &PedalTab::Bottom), "0"},
      {FieldOf(Clutch(), &PedalTab::Top), "0"}},
     kClutchObject,
     {{0, 32767, 65535}}},
};

// PedalPageTest is already a test fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second ::testing::Test base.
class SettingsStep : public PedalPageTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(SettingsStep, ShowsAndWrites) {
    const StepCase& test = GetParam();
    const int controller = AddPedalSet(L"PX7", test.device);
    Page* page = OpenSelectedPage();

    // Choosing a cell shows the force anew from Max, cut to the cell's limit: 70000 / 963 is 72,
    // shown as 68. Rows that stay on the start cell skip the choice, so they test the page as it
    // opens.
    if (test.loadcell != k200kg)
        Choose(page->Tab(Brake()).LoadcellChoice(), test.loadcell);
    // Comes after the choice, which would overwrite a typed force: 48100 under the 100kg cell
    // shows 49, not the 100 that two rows type. ChangeValue sends no text event, so the page
    // learns of the text only when it reads the field for the press.
    for (const Shown& typed : test.typed)
        typed.field(page)->ChangeValue(typed.text);
    // A step from beyond a range lands on the nearest end when it moves inward and does nothing
    // when it moves outward: Min -300 goes up to 0 and Max 70000 down to 65535, but Min -300 does
    // not go down. Likewise a typed force of 100 under a limit of 68 steps down to 68 and not up
    // at all.
    if (test.press != nullptr)
        Press(test.press(page));

    for (const Shown& shown : test.shows)
        EXPECT_EQ(Text(shown.field(page)), shown.text);

    // Every write carries all three axes in the same order; the other two as their fields show.
    const auto writes = Writes();
    // Each expected write is three records, one per axis, so a two-write step needs six and an
    // empty list none. Stopping here on a mismatch keeps the loop from comparing records that are
    // out of step.
    ASSERT_EQ(writes.size(), 3 * test.writes.size());
    std::vector<Calibration> pedalWrites;
    for (std::size_t i = 0; i < writes.size(); ++i) {
        const DiCallRecord& write = writes[i];
        EXPECT_EQ(write.object, kWriteOrder[i % 3]);
        EXPECT_EQ(write.controller, controller);
        EXPECT_EQ(write.how, static_cast<DWORD>(DIPH_BYID));
        // The stepped axis is collected rather than compared with its fields: these show the end
        // state, while the first of two writes still carries the old centre, 34052 when the field
        // already shows 34181.
        if (write.object == test.pedal) {
            pedalWrites.push_back(write.values);
            continue;
        }
        for (const RawFields& fields : kRawFields) {
            if (fields.object != write.object)
                continue;
            // The step leaves the other two axes alone, so each write must carry just what their
            // fields show, typed text included: with 1234 typed as throttle Min, a step of the
            // clutch's Max sends {1234, 34052, 65535} for the throttle.
            const Calibration shown = {Number(fields.min(page)), Number(fields.center(page)),
                                       Number(fields.max(page))};
            EXPECT_EQ(write.values, shown);
        }
    }
    EXPECT_EQ(pedalWrites, test.writes);
    EXPECT_EQ(script->Count(DiCall::SetCalibrationMode), 0) << "no step changes a raw mode";
    // Opening the page reads each axis once, so the count can be 0 only because it starts after
    // that. The fields follow from what was written, not from a fresh read.
    EXPECT_EQ(script->Count(DiCall::GetCalibration), 0) << "the fields are not reloaded";
    // A step past an end is refused quietly as well: no row may log anything.
    EXPECT_TRUE(TestLog().Messages().empty());
}

// Makes one test of each row, listed like PedalSetPage/SettingsStep.ShowsAndWrites/ResetClutch, so
// a single row can be run by filter.
INSTANTIATE_TEST_SUITE_P(PedalSetPage, SettingsStep, ::testing::ValuesIn(kStepCases),
                         [](const ::testing::TestParamInfo<StepCase>& step) {
                             // GoogleTest accepts only letters, digits and underscores in such a
                             // name, and each name only once, so a new row needs a name of its own
                             // in that form.
                             return std::string(step.param.name);
                         });

} // namespace
