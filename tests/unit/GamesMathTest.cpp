// What games read: SDL's mapping of a kernel axis, the percent of travel, the raw count behind a
// cooked value, and the checks that decide whether games see the set. Cases worked by hand.
#include "ui/GamesMath.h"
#include "device/dinput/SimulatedPedalSet.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace games {
// A check as a failing expectation shows it.
void PrintTo(const Check& check, std::ostream* out) {
    *out << (check.mark == Mark::Good      ? "good"
             : check.mark == Mark::Warning ? "warning"
                                           : "problem")
         << ": " << check.text;
}
} // namespace games

namespace {

using games::Check;
using games::Kept;
using games::Mark;

// The result is floor((value - min) * 65535 / (max - min) - 32768 + 0.5), held within
// -32768..32767. The scale 65535 / (max - min) is taken first in single precision and then
// multiplied, so changing the order or widening to double can move a half-way value by one, as the
// last row shows.
TEST(SdlAxisValue, MapsLinearlyBetweenTheLimitsRoundingHalfUp) {
    struct Case {
        const char* what;
        std::int64_t value, min, max;
        int expected;
    };
    // At the full range the scale is 1, so the ends come to -32767.5 and 32767.5 before the floor,
    // giving -32768 and 32767. Reversed limits make both the distance from min and the range
    // negative, so their quotient is positive and the same formula serves.
    const Case cases[] = {
        {"full range, bottom", 0, 0, 65535, -32768},
        {"full range, top", 65535, 0, 65535, 32767},
        // 32767 - 32768 + 0.5 = -0.5: floor, not truncation toward zero.
        {"full range, below the middle", 32767, 0, 65535, -1},
        {"full range, above the middle", 32768, 0, 65535, 0},
        // 1000 * 65535 / 2000 = 32767.5; -32768 + 32767.5 + 0.5 = 0.
        {"narrow limits, middle", 2000, 1000, 3000, 0},
        // 65535 / 2000 = 32.7675; -32768 + 32.7675 + 0.5 = -32734.7325.
        {"narrow limits, one count up", 1001, 1000, 3000, -32735},
        // 65535 / 3 = 21845; -32768 + 21845 + 0.5 = -10922.5.
        {"a negative half", 1, 0, 3, -10923},
        {"below the minimum", 999, 1000, 3000, -32768},
        {"far below the minimum", -70000, 1000, 3000, -32768},
        {"above the maximum", 5000, 1000, 3000, 32767},
        // Reversed: the minimum still maps to -32768 and the maximum to 32767.
        {"reversed, at min", 3000, 3000, 1000, -32768},
        {"reversed, at max", 1000, 3000, 1000, 32767},
        {"reversed, middle", 2000, 3000, 1000, 0},
        // (500 * 65535 / -2000) = -16383.75, then -49151.25: held at the end.
        {"reversed, beyond min", 3500, 3000, 1000, -32768},
        {"reversed, beyond max", 500, 3000, 1000, 32767},
        // 37430 * 65535 / 62965 = 38957.75; -32768 + 38957.75 + 0.5 = 6190.25.
        {"limits of a calibrated throttle", 40000, 2570, 65535, 6190},
        // 29500 * 65535 / 59000 = 32767.5 exactly, in single precision as well: 0.
        {"half-way, exact in floats", 30500, 1000, 60000, 0},
        // Half-way in real numbers (24050 * 65535 / 48100 = 32767.5), but 65535 / 48100 as a
        // float is 1.36247396..., a little low: the product is 32767.498 and the value -1.
        // SDL reads -1 here on a real kernel.
        {"half-way, lower in floats", 24050, 0, 48100, -1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // The function returns an optional; comparing it with a plain int fails on an empty result
        // too, so this also proves that a value was given.
        EXPECT_EQ(games::SdlAxisValue(test.value, test.min, test.max), test.expected);
    }
}

// Limits that meet leave a range of zero to divide by. The result is then empty rather than some
// number in the range, even when the value equals both limits.
TEST(SdlAxisValue, RefusesLimitsThatMeet) {
    EXPECT_FALSE(games::SdlAxisValue(5, 5, 5).has_value());
    EXPECT_FALSE(games::SdlAxisValue(0, 100, 100).has_value());
}

// Unlike the SDL mapping, this one has an answer for limits that meet: 0 percent. Values outside
// the limits are held at 0 or 100.
TEST(PercentOfTravel, RoundsToNearestAndStaysWithinTheEnds) {
    struct Case {
        std::int64_t value, low, high;
        int expected;
    };
    // The pair 327 and 328 brackets the first rounding step: 32700 / 65535 = 0.499 gives 0, while
    // 32800 / 65535 = 0.5005 gives 1. With a negative low, the distance counts from low: 0 is
    // 32768 counts above -32768, which is 50 percent.
    const Case cases[] = {
        {0, 0, 65535, 0},       {65535, 0, 65535, 100},     {32767, 0, 65535, 50},
        {327, 0, 65535, 0},     {328, 0, 65535, 1},         {-5, 0, 65535, 0},
        {70000, 0, 65535, 100}, {-32768, -32768, 32767, 0}, {0, -32768, 32767, 50},
        {7, 7, 7, 0},
    };
    for (const Case& test : cases)
        EXPECT_EQ(games::PercentOfTravel(test.value, test.low, test.high), test.expected)
            << test.value << " in " << test.low << ".." << test.high;
}

// The cooked range has two halves, each with its own slope: 0..32767 covers min to center and
// 32767..65535 covers center to max. An off-centre calibration therefore cannot be inverted with a
// single scale.
TEST(RawFromCooked, FindsTheEndsAndTheCentre) {
    struct Case {
        std::int64_t cooked, min, center, max, raw;
    };
    // In the rows around 1000/2000/5000 the lower half spans 1000 counts and the upper half 3000.
    // Cooked values below 0 or above 65535 give the calibration's ends, and a calibration with no
    // travel gives its one count whatever the cooked value.
    const Case cases[] = {
        {0, 1000, 2000, 5000, 1000},
        {65535, 1000, 2000, 5000, 5000},
        {32767, 1000, 2000, 5000, 2000},
        // (16384 * 1000 + 16383) / 32767 = 500.
        {16384, 1000, 2000, 5000, 1500},
        {-3, 1000, 2000, 5000, 1000},
        {70000, 1000, 2000, 5000, 5000},
        {100, 4000, 4000, 4000, 4000},
        // A centre on the minimum: nothing cooks between 0 and 32767.
        {100, 1000, 1000, 5000, 1000},
        // Reversed: cooked 0 is still the calibration's minimum.
        {0, 5000, 3000, 1000, 5000},
        {65535, 5000, 3000, 1000, 1000},
    };
    for (const Case& test : cases)
        EXPECT_EQ(games::RawFromCooked(test.cooked, test.min, test.center, test.max), test.raw)
            << test.cooked << " under " << test.min << "/" << test.center << "/" << test.max;
}

// Whatever the calibration, the count found cooks to the value it was found for.
TEST(RawFromCooked, GivesACountThatCooksToTheSameValue) {
    // The empty braces stand for the property header, which this test does not use. The
    // calibrations cover the full range, a slightly short one, halves of only 200 and 100 counts,
    // a centre close to the maximum, and a reversed one whose lMin is above its lMax.
    const DIPROPCAL calibrations[] = {
        {{}, 0, 32767, 65535},   {{}, 2570, 34052, 65535}, {{}, 1000, 1200, 1300},
        {{}, 100, 60000, 60100}, {{}, 60000, 30000, 500},
    };
    for (const DIPROPCAL& calibration : calibrations) {
        // In a reversed calibration lMin is the larger number, so the ends are sorted first;
        // otherwise the loop below would not run for it.
        const LONG low = std::min(calibration.lMin, calibration.lMax);
        const LONG high = std::max(calibration.lMin, calibration.lMax);
        // The walk starts and ends outside the limits, so the clamped ends are tried as well. The
        // step of 7 keeps the number of rounds down to about 9,400 for the full range.
        for (LONG raw = low - 10; raw <= high + 10; raw += 7) {
            // The cooked value is produced from a raw count rather than chosen freely, because a
            // narrow calibration cannot reach every cooked value: 1000..1300 has only 301 counts
            // to spread over 65536 values.
            const LONG cooked = CookAxisValue(raw, calibration);
            const auto found = games::RawFromCooked(cooked, calibration.lMin, calibration.lCenter,
                                                    calibration.lMax);
            // The cooked values are compared, not the raw counts, since several counts can cook to
            // the same value. Between 100 and 60000, for example, 59900 counts share 32767 steps.
            // The assertion stops at the first mismatch instead of printing thousands of them.
            ASSERT_EQ(CookAxisValue(static_cast<LONG>(found), calibration), cooked)
                << "raw " << raw << " under " << calibration.lMin << "/" << calibration.lCenter
                << "/" << calibration.lMax;
        }
    }
}

// ---- checks ---------------------------------------------------------------------------------

// The kernel's codes of the sets' capabilities.
constexpr unsigned kAbsX = 0x00, kAbsY = 0x01, kAbsZ = 0x02, kAbsRx = 0x03, kAbsRy = 0x04,
                   kAbsRz = 0x05;
constexpr unsigned kBtnTrigger = 0x120, kBtnThumb = 0x121;

// The pedal set's capabilities: Rx, Ry and Rz, no buttons.
games::Capabilities PedalSetBits() {
    // The first list holds buttons and the second axes. Three rotation axes with no button are
    // what the checks below expect SDL's own guess to call an accelerometer.
    return games::CapabilitiesOf({}, {kAbsRx, kAbsRy, kAbsRz});
}
// The shaped set's: X, Y and Z, two joystick buttons.
games::Capabilities ShapedSetBits() {
    // The two buttons matter: X, Y and Z without a button would be guessed to be an accelerometer,
    // as a row of TheShapedSetsOwnFaults shows.
    return games::CapabilitiesOf({kBtnTrigger, kBtnThumb}, {kAbsX, kAbsY, kAbsZ});
}

// This is the baseline of the check tests: each one changes only the facts it is about, so a line
// that turns bad can be traced to that change. Facts not set here keep their defaults, which must
// mean no container, no shaped set and no open programs for the six good marks to hold.
games::SystemFacts AllWell() {
    games::SystemFacts facts;
    facts.udevRunning = true;
    // The record has one entry per line, with the kind of entry before the colon: E for a
    // property, G for a tag.
    facts.udevRecord = "E:ID_INPUT=1\nE:ID_INPUT_JOYSTICK=1\nG:uaccess";
    facts.mayRead = true;
    facts.mayWrite = true;
    // The five numbers are value, minimum, maximum, fuzz and flat. Each axis is an optional, so it
    // must be assigned here; an empty one would count as unread and turn the filtering line into a
    // warning.
    for (auto& axis : facts.axes)
        axis = games::KernelAxis{100, 0, 65535, 0, 0};
    // A set that SDL's own guess takes for a game controller too.
    facts.capabilities = games::CapabilitiesOf({kBtnTrigger}, {kAbsX, kAbsY, kAbsRz});
    return facts;
}

TEST(GameChecks, AllWellIsSixGoodMarks) {
    // The last argument is the time of the latest calibration write; empty means that this program
    // has written none since it started.
    const auto checks = games::EvaluateChecks(AllWell(), Kept::Held, std::nullopt);
    // The order is part of the expectation, because later tests pick lines by index: 0 udev's
    // listing, 1 SDL's own guess, 2 access, 3 kernel filtering, 4 the kept calibration, and from 5
    // on the open programs.
    const std::vector<Check> expected = {
        {Mark::Good, "udev marks the pedal set as a game controller, so SDL lists it."},
        {Mark::Good, "Without udev (in Flatpak, and with SDL 2.28 or older in any container), SDL "
                     "takes the pedal set for a game controller and lists it."},
        {Mark::Good, "You can read and calibrate the pedal set."},
        {Mark::Good, "The kernel does not filter the pedals."},
        {Mark::Good, "The calibration kept on this computer is what the pedal set holds now."},
        {Mark::Good, "No other program has the pedal set open."},
    };
    EXPECT_EQ(checks, expected);
}

// Each row breaks the good baseline in one way and names the single line that must change. Where
// several facts are bad at once, the row settles which of them the line reports.
TEST(GameChecks, TheFirstFaultOfTheSystemDecidesEachLine) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*spoil)(games::SystemFacts&);
        std::size_t line;
        Mark mark;
        const char* text;
    };
    const Case cases[] = {
        {"udev does not run", [](games::SystemFacts& f) { f.udevRunning = false; }, 0,
         Mark::Problem,
         "udev does not run, so SDL does not list the pedal set: games that read it through SDL "
         "do not see it."},
        {"a container outranks udev",
         [](games::SystemFacts& f) {
             // Both facts are bad here. The container is judged first, so the line is a warning
             // about SDL's guess and not the problem that a stopped udev gives on its own.
             f.inContainer = true;
             f.udevRunning = false;
         },
         0, Mark::Warning,
         "This program runs in a container: SDL in it may go by its own guess of what the pedal "
         "set is rather than by udev."},
        {"no record yet", [](games::SystemFacts& f) { f.udevRecord.reset(); }, 0, Mark::Problem,
         "udev has no record of the pedal set yet, so SDL does not list it: games that read it "
         "through SDL do not see it."},
        {"an accelerometer, even marked a joystick",
         [](games::SystemFacts& f) {
             // Both properties are set to 1, and the accelerometer one must win: looking only for
             // the joystick property would wrongly report the set as listed.
             f.udevRecord = "E:ID_INPUT_JOYSTICK=1\nE:ID_INPUT_ACCELEROMETER=1";
         },
         0, Mark::Problem,
         "udev marks the pedal set as an accelerometer, so SDL does not list it as a game "
         "controller."},
        {"not marked a joystick",
         [](games::SystemFacts& f) { f.udevRecord = "E:ID_INPUT=1\nE:ID_INPUT_JOYSTICK=0"; }, 0,
         Mark::Problem,
         "udev does not mark the pedal set as a game controller, so SDL does not list it."},
        {"SDL's guess: an accelerometer",
         [](games::SystemFacts& f) { f.capabilities = PedalSetBits(); }, 1, Mark::Warning,
         "Without udev (in Flatpak, and with SDL 2.28 or older in any container), SDL takes the "
         "pedal set for an accelerometer and does not list it."},
        {"SDL's guess: nothing it lists",
         [](games::SystemFacts& f) {
             // The button rules out the accelerometer guess, and without X and Y the set is not
             // guessed to be a game controller either, which leaves the third outcome.
             f.capabilities = games::CapabilitiesOf({kBtnThumb}, {kAbsRx, kAbsRy, kAbsRz});
         },
         1, Mark::Warning,
         "Without udev (in Flatpak, and with SDL 2.28 or older in any container), SDL does not "
         "take the pedal set for a game controller and does not list it."},
        {"SDL's guess inside a container",
         [](games::SystemFacts& f) {
             f.capabilities = PedalSetBits();
             f.inContainer = true;
         },
         1, Mark::Problem,
         "Without udev (in Flatpak, and with SDL 2.28 or older in any container), SDL takes the "
         "pedal set for an accelerometer and does not list it."},
        {"capabilities unread", [](games::SystemFacts& f) { f.capabilities.reset(); }, 1,
         Mark::Warning, "What SDL makes of the pedal set without udev could not be read."},
        {"read only", [](games::SystemFacts& f) { f.mayWrite = false; }, 2, Mark::Warning,
         "You can read the pedal set but not calibrate it."},
        {"no access",
         [](games::SystemFacts& f) {
             // Both rights are taken away, because losing only the right to write is the milder
             // case of the row above.
             f.mayRead = false;
             f.mayWrite = false;
         },
         2, Mark::Problem,
         "You cannot read the pedal set, so games you run cannot read it either."},
        {"fuzz on the throttle, flat on the clutch",
         [](games::SystemFacts& f) {
             // Index 0 is the clutch and index 2 the throttle, while the text names the pedals
             // from throttle to clutch, the reverse of the index order. Fuzz alone on one axis and
             // flat alone on another show that either is enough to name a pedal.
             f.axes[2]->fuzz = 255;
             f.axes[0]->flat = 4095;
         },
         3, Mark::Warning,
         "The kernel filters the throttle and clutch (fuzz or flat above 0): it holds back small "
         "moves before games see them."},
        {"the kernel's defaults on every axis",
         [](games::SystemFacts& f) {
             // Filtering on all three axes checks how the names are joined: a comma between the
             // first two and "and" before the last.
             for (auto& axis : f.axes)
                 axis = games::KernelAxis{0, 0, 65535, 255, 4095};
         },
         3, Mark::Warning,
         "The kernel filters the throttle, brake and clutch (fuzz or flat above 0): it holds back "
         "small moves before games see them."},
        {"an axis unread", [](games::SystemFacts& f) { f.axes[1].reset(); }, 3, Mark::Warning,
         "The kernel's filtering of the pedals could not be read."},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        games::SystemFacts facts = AllWell();
        // The facts are built afresh for each row, so what one row spoils cannot leak into the
        // next.
        test.spoil(facts);
        const auto checks = games::EvaluateChecks(facts, Kept::Held, std::nullopt);
        // The count is asserted, not merely expected, because the index below would read past the
        // end of a shorter list.
        ASSERT_EQ(checks.size(), 6u);
        // The extra parentheses keep the comma inside the braces from being taken for a separator
        // of macro arguments.
        EXPECT_EQ(checks[test.line], (Check{test.mark, test.text}));
        // The other lines stay good, the container's own line aside.
        for (std::size_t line = 0; line < checks.size(); ++line) {
            if (line != test.line && !(facts.inContainer && line == 0)) {
                EXPECT_EQ(checks[line].mark, Mark::Good) << checks[line].text;
            }
        }
    }
}

TEST(GameChecks, KeepingLine) {
    // Only the second argument varies, and with no shaped set running its result is at index 4.
    // The two warnings differ in what happens at the next plugging in: a differing calibration is
    // replaced by the kept one, and one that is not kept is lost.
    const std::pair<Kept, Check> cases[] = {
        {Kept::Held,
         {Mark::Good, "The calibration kept on this computer is what the pedal set holds now."}},
        {Kept::Differs,
         {Mark::Warning, "The pedal set holds a calibration other than the one kept on this "
                         "computer; it gets the kept one back when it is plugged in again."}},
        {Kept::NotKept,
         {Mark::Warning, "The calibration is not kept on this computer; the pedal set loses it "
                         "when it is plugged in again."}},
    };
    for (const auto& [kept, expected] : cases)
        EXPECT_EQ(games::EvaluateChecks(AllWell(), kept, std::nullopt)[4], expected);
}

// A program that opened the set before the last calibration write still has the old limits.
TEST(GameChecks, ProgramsStartedBeforeTheLastWriteReadTheOldLimits) {
    // A program's start is compared with the time of the write, both in seconds since boot.
    // Starting before the write is what counts as having opened the set with the old limits.
    games::SystemFacts facts = AllWell();
    // Each entry is process number, name and start time, and the start may be empty. Against the
    // write at 200.0 below, the three programs started before it, after it, and at an unknown
    // time.
    facts.programs = {{4242, "supertuxkart", 100.0}, {5151, "evtest", 250.5}, {6000, "jstest", {}}};
    const auto written = games::EvaluateChecks(facts, Kept::Held, 200.0);
    // Five fixed lines and one for each of the three programs make eight; the line saying that no
    // other program has the set open gives way to them.
    ASSERT_EQ(written.size(), 8u);
    EXPECT_EQ(written[5],
              (Check{Mark::Warning, "supertuxkart (process 4242) read the old limits when it "
                                    "opened the pedal set; it uses the new calibration once it "
                                    "opens the set again."}));
    EXPECT_EQ(written[6], (Check{Mark::Good, "evtest (process 5151) has the pedal set open."}));
    // Its start unknown: nothing is claimed about its limits.
    EXPECT_EQ(written[7], (Check{Mark::Good, "jstest (process 6000) has the pedal set open."}));

    // No write since this program started: every program reads the limits the set holds.
    const auto unwritten = games::EvaluateChecks(facts, Kept::Held, std::nullopt);
    // The same program that drew a warning above is good here: its start at 100.0 has no write to
    // be compared with.
    EXPECT_EQ(unwritten[5],
              (Check{Mark::Good, "supertuxkart (process 4242) has the pedal set open."}));
}

// The expectations below append to this with a std::string, since a pointer and a string literal
// cannot be added together.
constexpr const char* kWithoutUdev =
    "Without udev (in Flatpak, and with SDL 2.28 or older in any container), SDL ";

// The pedal set gets its bare axes back here, so SDL's own guess for it is an accelerometer,
// unlike in the baseline. That lets the tests show that this guess does no harm as long as the
// shaped set is there to be listed.
games::SystemFacts WithShapedSet() {
    games::SystemFacts facts = AllWell();
    facts.capabilities = PedalSetBits();
    facts.shaped = games::ShapedFacts{
        "/dev/input/event6", "E:ID_INPUT=1\nE:ID_INPUT_JOYSTICK=1", ShapedSetBits(), {}};
    return facts;
}

// While the shaped set runs, its listing is checked beside the set's, and the set's own listing
// tells that it sends games nothing.
TEST(GameChecks, WhileTheShapedSetRunsBothSetsAreChecked) {
    // The shaped set's two listing lines go in after the pedal set's two, so access, filtering,
    // the kept calibration and the programs move from indexes 2 to 5 up to 4 to 7.
    const auto checks = games::EvaluateChecks(WithShapedSet(), Kept::Held, std::nullopt);
    const std::vector<Check> expected = {
        {Mark::Good, "udev marks the pedal set as a game controller, so SDL lists it, but it "
                     "sends games nothing while the shaped set runs."},
        {Mark::Good, kWithoutUdev + std::string("takes the pedal set for an accelerometer and "
                                                "does not list it.")},
        {Mark::Good, "udev marks the shaped set as a game controller, so SDL lists it."},
        {Mark::Good,
         kWithoutUdev + std::string("takes the shaped set for a game controller and lists it.")},
        {Mark::Good, "You can read and calibrate the pedal set."},
        {Mark::Good, "The kernel does not filter the pedals."},
        {Mark::Good, "The calibration kept on this computer is what the pedal set holds now."},
        {Mark::Good, "No other program has the pedal set or the shaped set open."},
    };
    EXPECT_EQ(checks, expected);

    // Without the shaped set, the set's guess is a warning of its own.
    games::SystemFacts alone = WithShapedSet();
    alone.shaped.reset();
    EXPECT_EQ(games::EvaluateChecks(alone, Kept::Held, std::nullopt)[1].mark, Mark::Warning);
}

// The rows spoil the shaped set's facts only, so the faults must appear on its own lines, 2 and 3,
// in the wording used for the pedal set but with the other name.
TEST(GameChecks, TheShapedSetsOwnFaults) {
    struct Case {
        const char* what = nullptr;
        void (*spoil)(games::ShapedFacts&) = nullptr;
        std::size_t line = 0;
        Check check;
    };
    const Case cases[] = {
        {"no record yet",
         [](games::ShapedFacts& s) { s.udevRecord.reset(); },
         2,
         {Mark::Problem, "udev has no record of the shaped set yet, so SDL does not list it: games "
                         "that read it through SDL do not see it."}},
        {"not marked a joystick",
         [](games::ShapedFacts& s) { s.udevRecord = "E:ID_INPUT=1"; },
         2,
         {Mark::Problem,
          "udev does not mark the shaped set as a game controller, so SDL does not list it."}},
        {"without its buttons",
         [](games::ShapedFacts& s) {
             // The extra Rx shows that the accelerometer guess does not need exactly three axes:
             // X, Y and Z without any button are enough, whatever comes with them.
             s.capabilities = games::CapabilitiesOf({}, {kAbsX, kAbsY, kAbsZ, kAbsRx});
         },
         3,
         {Mark::Warning, kWithoutUdev + std::string("takes the shaped set for an accelerometer "
                                                    "and does not list it.")}},
        {"capabilities unread",
         [](games::ShapedFacts& s) { s.capabilities.reset(); },
         3,
         {Mark::Warning, "What SDL makes of the shaped set without udev could not be read."}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        games::SystemFacts facts = WithShapedSet();
        // The optional is known to be filled, because WithShapedSet has just set it.
        test.spoil(*facts.shaped);
        const auto checks = games::EvaluateChecks(facts, Kept::Held, std::nullopt);
        ASSERT_EQ(checks.size(), 8u);
        EXPECT_EQ(checks[test.line], test.check);
        for (std::size_t line = 0; line < checks.size(); ++line) {
            if (line != test.line) {
                EXPECT_EQ(checks[line].mark, Mark::Good) << checks[line].text;
            }
        }
    }
}

// One line per program with either set open, saying which it has open and what it reads. Wine's
// device host keeps the set it opened for its whole session.
TEST(GameChecks, WhoHasWhichSetOpen) {
    // The two flags real and shaped say which set the program has open, and shapedRuns whether the
    // shaped set exists at all. A row with shaped set to true needs shapedRuns as well, since the
    // program is added to facts that exist only then.
    struct Case {
        const char* what = nullptr;
        games::OpenProgram program;
        bool real = false;
        bool shaped = false;
        bool shapedRuns = false;
        Check check;
    };
    const games::OpenProgram game{4343, "etr", 100.0};            // started before the write
    const games::OpenProgram wine{5151, "winedevice.exe", 100.0}; // so did this Wine session
    // Started at 250, after the write at 200, so it holds the new limits already. Its line is good
    // but still tells that the next calibration will not reach it during the session.
    const games::OpenProgram newWine{5252, "winedevice.exe", 250.0};
    // Three things decide a line: which sets are open, whether the program is Wine's, and its
    // start against the write. The start matters only in the rows without the shaped set; while
    // that runs, having the silent pedal set open is what draws the warning, even for programs
    // started at 100.
    const Case cases[] = {
        {"a game with both sets",
         game,
         true,
         true,
         true,
         {Mark::Warning, "etr (process 4343) has both the pedal set and the shaped set open: it "
                         "may read the pedal set, which sends nothing while the shaped set runs."}},
        {"a game with the shaped set, whose limits never change",
         game,
         false,
         true,
         true,
         {Mark::Good, "etr (process 4343) has the shaped set open."}},
        {"a game with the silent set only",
         game,
         true,
         false,
         true,
         {Mark::Warning, "etr (process 4343) has the pedal set open, not the shaped set: it reads "
                         "nothing while the shaped set runs."}},
        {"Wine with the set since before the write",
         wine,
         true,
         false,
         false,
         {Mark::Warning, "Wine (winedevice.exe, process 5151) read the old limits when it opened "
                         "the pedal set; Wine and Proton games get the new calibration once every "
                         "Wine program has ended (wineserver -k)."}},
        {"Wine with the set since the write",
         newWine,
         true,
         false,
         false,
         {Mark::Good, "Wine (winedevice.exe, process 5252) has the pedal set open for its whole "
                      "session: a new calibration reaches Wine and Proton games only once every "
                      "Wine program has ended (wineserver -k)."}},
        {"Wine with the shaped set",
         wine,
         false,
         true,
         true,
         {Mark::Good, "Wine (winedevice.exe, process 5151) has the shaped set open: it reads the "
                      "shaped values live, so nothing needs restarting after a calibration."}},
        {"Wine with both sets",
         wine,
         true,
         true,
         true,
         {Mark::Warning, "Wine (winedevice.exe, process 5151) has both the pedal set and the "
                         "shaped set open: it reads the shaped values live, but a Wine or Proton "
                         "game may read the pedal set, which sends nothing while the shaped set "
                         "runs."}},
        {"Wine with the silent set only",
         wine,
         true,
         false,
         true,
         {Mark::Warning, "Wine (winedevice.exe, process 5151) has the pedal set open, not the "
                         "shaped set: Wine and Proton games read nothing while the shaped set "
                         "runs, until every Wine program has ended (wineserver -k) and Wine opens "
                         "the shaped set."}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        games::SystemFacts facts = test.shapedRuns ? WithShapedSet() : AllWell();
        // A program with both sets open is put in both lists, as two entries with the same process
        // number that must come out as one line.
        if (test.real)
            facts.programs.push_back(test.program);
        if (test.shaped)
            facts.shaped->programs.push_back(test.program);
        // The page wrote a calibration 200 s after boot.
        const auto checks = games::EvaluateChecks(facts, Kept::Held, 200.0);
        // Five fixed lines, or seven with the shaped set, plus exactly one for the program. A
        // program in both lists that was not merged would make nine.
        ASSERT_EQ(checks.size(), test.shapedRuns ? 8u : 6u);
        // Program lines come last, so the final one is this program's whichever number of fixed
        // lines precedes it.
        EXPECT_EQ(checks.back(), test.check);
    }
}

TEST(GameChecks, ProgramsOfBothSetsAreListedOnceEachLowestProcessFirst) {
    // Four entries in two lists describe three programs, since process 5000 is in both. Simply
    // joining the lists would give 5000, 6000, 4000, 5000, so the data tells merging and sorting
    // apart from that.
    games::SystemFacts facts = WithShapedSet();
    facts.programs = {{5000, "etr", {}}, {6000, "evtest", {}}};
    facts.shaped->programs = {{4000, "supertuxkart", {}}, {5000, "etr", {}}};
    const auto checks = games::EvaluateChecks(facts, Kept::Held, std::nullopt);
    // Seven fixed lines come before the three programs, which is also where the 7 in the loop
    // below comes from.
    ASSERT_EQ(checks.size(), 10u);
    const std::vector<std::string> starts = {"supertuxkart (process 4000) has the shaped set",
                                             "etr (process 5000) has both",
                                             "evtest (process 6000) "
                                             "has the pedal set"};
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix. The rest of each sentence is left to the tests that check it in full.
    for (std::size_t line = 0; line < starts.size(); ++line)
        EXPECT_EQ(checks[7 + line].text.rfind(starts[line], 0), 0u) << checks[7 + line].text;
}

TEST(UdevProperty, ReadsWholeKeysOnly) {
    // The longer key stands before the one asked for, so a search that accepts a partial key would
    // stop there and return 0 instead of 1.
    const std::string record =
        "S:input/by-id/x\nE:ID_INPUT_JOYSTICK_EXTRA=0\nE:ID_INPUT_JOYSTICK=1\n";
    // The value ends before the line break: a result of "1" followed by the newline would not be
    // equal.
    EXPECT_EQ(games::UdevProperty(record, "ID_INPUT_JOYSTICK"), std::optional<std::string>("1"));
    EXPECT_EQ(games::UdevProperty(record, "ID_INPUT_JOYSTICK_EXTRA"),
              std::optional<std::string>("0"));
    // ID_INPUT begins both keys in the record but is not itself a key there, so the result must be
    // empty rather than the rest of a longer line.
    EXPECT_FALSE(games::UdevProperty(record, "ID_INPUT").has_value());
}

} // namespace
