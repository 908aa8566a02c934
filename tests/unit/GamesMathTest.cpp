// What games read: SDL's mapping of a kernel axis, the percent of travel, the raw count behind a
// cooked value, and the checks that decide whether games see the set. Cases worked by hand.
#include "ui/GamesMath.h"
#include "device/dinput/SimulatedPedalSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using games::Check;
using games::Kept;
using games::Mark;

// The mapping the cases follow is floor((value - min) * 65535 / (max - min) - 32768 + 0.5), held
// to -32768..32767. At 999 under 1000..3000 it gives -32768 - 32.7675 + 0.5, about -32800.27,
// which is held at -32768.
TEST(SdlAxisValue, MapsLinearlyBetweenTheLimitsRoundingHalfUp) {
    struct Case {
        const char* what;
        std::int64_t value, min, max;
        int expected;
    };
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
    // Each case carries its name into the trace, because a failed comparison prints just two
    // numbers and many cases share an expected value.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // The function answers an optional. An empty one is unequal to every int, so a case that
        // is wrongly refused fails here without a separate has_value check.
        EXPECT_EQ(games::SdlAxisValue(test.value, test.min, test.max), test.expected);
    }
}

// With min equal to max the divisor max - min is zero, so there is no value to give. The second
// case has its value outside the meeting limits: it too is refused and not held at an end.
TEST(SdlAxisValue, RefusesLimitsThatMeet) {
    EXPECT_FALSE(games::SdlAxisValue(5, 5, 5).has_value());
    EXPECT_FALSE(games::SdlAxisValue(0, 100, 100).has_value());
}

TEST(PercentOfTravel, RoundsToNearestAndStaysWithinTheEnds) {
    struct Case {
        std::int64_t value, low, high;
        int expected;
    };
    // The pair 327 and 328 brackets the first rounding step: 32700 / 65535 = 0.49897 gives 0, and
    // 32800 / 65535 = 0.5005 gives 1. The signed range shows that travel counts from low and not
    // from zero: 0 in -32768..32767 is 32768 counts along, 50 percent. Values outside are held at
    // 0 or 100, and ends that meet give 0 here, where SdlAxisValue gives no value.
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

// Cooked values run along two straight pieces that join at the centre: 0..32767 covers min to
// center, 32767..65535 covers center to max. Each piece has its own slope, so an off-centre
// calibration such as 1000/2000/5000 must be undone piece by piece.
TEST(RawFromCooked, FindsTheEndsAndTheCentre) {
    struct Case {
        std::int64_t cooked, min, center, max, raw;
    };
    // Inputs beyond 0..65535 are held at the ends, as -3 and 70000 show. Where all three limits
    // are 4000 both pieces have no width, and the answer is that one count instead of a division
    // by zero.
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
    // The empty braces leave the header at zero; the numbers are lMin, lCenter and lMax. The
    // calibrations differ in slope on purpose. In 1000..1200 one raw count moves the cooked value
    // by about 164, so many cooked values have no count. In 100..60000 nearly two counts share
    // each cooked value. The last one is reversed.
    const DIPROPCAL calibrations[] = {
        {{}, 0, 32767, 65535},   {{}, 2570, 34052, 65535}, {{}, 1000, 1200, 1300},
        {{}, 100, 60000, 60100}, {{}, 60000, 30000, 500},
    };
    for (const DIPROPCAL& calibration : calibrations) {
        // The loop below counts upward, so a reversed calibration such as 60000..500 needs its
        // smaller end first; otherwise it would try nothing.
        const LONG low = std::min(calibration.lMin, calibration.lMax);
        const LONG high = std::max(calibration.lMin, calibration.lMax);
        // Starting ten counts outside each end also covers pedals that travel past their
        // calibration. The step of 7 keeps the run short: the full range takes 9366 tries.
        for (LONG raw = low - 10; raw <= high + 10; raw += 7) {
            const LONG cooked = CookAxisValue(raw, calibration);
            const auto found = games::RawFromCooked(cooked, calibration.lMin, calibration.lCenter,
                                                    calibration.lMax);
            // The comparison is between cooked values, not raw ones: where several counts cook
            // alike, the count found may be a neighbour of the one started from. ASSERT ends the
            // test at the first mismatch, so one wrong slope does not print thousands of failures.
            ASSERT_EQ(CookAxisValue(static_cast<LONG>(found), calibration), cooked)
                << "raw " << raw << " under " << calibration.lMin << "/" << calibration.lCenter
                << "/" << calibration.lMax;
        }
    }
}

// ---- checks ---------------------------------------------------------------------------------

games::SystemFacts AllWell() {
    // The baseline for the check tests: facts under which every line is good, so that a test can
    // change one thing and know what caused the difference. The list of programs stays empty,
    // which yields the single line saying that no other program has the set open.
    games::SystemFacts facts;
    facts.udevRunning = true;
    facts.udevRecord = "E:ID_INPUT=1\nE:ID_INPUT_JOYSTICK=1\nG:uaccess";
    facts.mayRead = true;
    facts.mayWrite = true;
    // Each axis is an optional that starts without a reading; assigning fills it. The last two
    // numbers are fuzz and flat, and both must be 0 for the filter line to be good.
    for (auto& axis : facts.axes)
        axis = games::KernelAxis{100, 0, 65535, 0, 0};
    return facts;
}

TEST(GameChecks, AllWellIsFiveGoodMarks) {
    // The order of the lines is part of what is expected, since the tests below pick them by
    // index: 0 udev, 1 access, 2 kernel filter, 3 keeping, and from 4 on the programs. The empty
    // third argument means no calibration write is known.
    const auto checks = games::EvaluateChecks(AllWell(), Kept::Held, std::nullopt);
    const std::vector<Check> expected = {
        {Mark::Good, "udev marks the pedal set as a game controller, so SDL lists it."},
        {Mark::Good, "You can read and calibrate the pedal set."},
        {Mark::Good, "The kernel does not filter the pedals."},
        {Mark::Good, "The calibration kept on this computer is what the pedal set holds now."},
        {Mark::Good, "No other program has the pedal set open."},
    };
    EXPECT_EQ(checks, expected);
}

TEST(GameChecks, TheFirstFaultOfTheSystemDecidesEachLine) {
    struct Case {
        const char* what;
        // Changes the good facts in place. The lambdas capture nothing, so they convert to this
        // plain function pointer.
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
             f.inContainer = true;
             f.udevRunning = false;
         },
         0, Mark::Warning,
         "This program runs in a container: games in it that use SDL 2.26 or older guess the "
         "device kind themselves and do not list the pedal set."},
        {"no record yet", [](games::SystemFacts& f) { f.udevRecord.reset(); }, 0, Mark::Problem,
         "udev has no record of the pedal set yet, so SDL does not list it: games that read it "
         "through SDL do not see it."},
        {"an accelerometer, even marked a joystick",
         [](games::SystemFacts& f) {
             // The joystick mark stands first in the record and is still overruled, so the result
             // cannot depend on which property is read first.
             f.udevRecord = "E:ID_INPUT_JOYSTICK=1\nE:ID_INPUT_ACCELEROMETER=1";
         },
         0, Mark::Problem,
         "udev marks the pedal set as an accelerometer, so SDL does not list it as a game "
         "controller."},
        {"not marked a joystick",
         [](games::SystemFacts& f) { f.udevRecord = "E:ID_INPUT=1\nE:ID_INPUT_JOYSTICK=0"; }, 0,
         Mark::Problem,
         "udev does not mark the pedal set as a game controller, so SDL does not list it."},
        {"read only", [](games::SystemFacts& f) { f.mayWrite = false; }, 1, Mark::Warning,
         "You can read the pedal set but not calibrate it."},
        {"no access",
         [](games::SystemFacts& f) {
             f.mayRead = false;
             f.mayWrite = false;
         },
         1, Mark::Problem,
         "You cannot read the pedal set, so games you run cannot read it either."},
        {"fuzz on the throttle, flat on the clutch",
         [](games::SystemFacts& f) {
             // Index 0 is the clutch and 2 the throttle, while the message names the throttle
             // first, against the order of the array. Fuzz alone or flat alone is enough to count
             // an axis as filtered.
             f.axes[2]->fuzz = 255;
             f.axes[0]->flat = 4095;
         },
         2, Mark::Warning,
         "The kernel filters the throttle and clutch (fuzz or flat above 0): it holds back small "
         "moves before games see them."},
        {"the kernel's defaults on every axis",
         [](games::SystemFacts& f) {
             for (auto& axis : f.axes)
                 axis = games::KernelAxis{0, 0, 65535, 255, 4095};
         },
         2, Mark::Warning,
         "The kernel filters the throttle, brake and clutch (fuzz or flat above 0): it holds back "
         "small moves before games see them."},
        {"an axis unread", [](games::SystemFacts& f) { f.axes[1].reset(); }, 2, Mark::Warning,
         "The kernel's filtering of the pedals could not be read."},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        games::SystemFacts facts = AllWell();
        test.spoil(facts);
        const auto checks = games::EvaluateChecks(facts, Kept::Held, std::nullopt);
        // Stops before the indexing below if a line is missing. Four lines on the system and one
        // for the empty program list make 5.
        ASSERT_EQ(checks.size(), 5u);
        // The parentheses keep the comma inside the braces from splitting the macro's arguments.
        EXPECT_EQ(checks[test.line], (Check{test.mark, test.text}));
        // The other lines stay good.
        for (std::size_t line = 0; line < checks.size(); ++line) {
            if (line != test.line) {
                EXPECT_EQ(checks[line].mark, Mark::Good) << checks[line].text;
            }
        }
    }
}

TEST(GameChecks, KeepingLine) {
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
        EXPECT_EQ(games::EvaluateChecks(AllWell(), kept, std::nullopt)[3], expected);
}

// A program that opened the set before the last calibration write still has the old limits.
TEST(GameChecks, ProgramsStartedBeforeTheLastWriteReadTheOldLimits) {
    games::SystemFacts facts = AllWell();
    // The third member is the program's start, compared with the write at 200.0: 100.0 lies before
    // it, 250.5 after it, and the last one is unknown. Each program gets a line of its own in
    // place of the single line about no program, so 4 + 3 = 7 lines.
    facts.programs = {{4242, "supertuxkart", 100.0}, {5151, "evtest", 250.5}, {6000, "jstest", {}}};
    const auto written = games::EvaluateChecks(facts, Kept::Held, 200.0);
    ASSERT_EQ(written.size(), 7u);
    EXPECT_EQ(written[4],
              (Check{Mark::Warning, "supertuxkart (process 4242) read the old limits when it "
                                    "opened the pedal set; it uses the new calibration once it "
                                    "opens the set again."}));
    EXPECT_EQ(written[5], (Check{Mark::Good, "evtest (process 5151) has the pedal set open."}));
    // Its start unknown: nothing is claimed about its limits.
    EXPECT_EQ(written[6], (Check{Mark::Good, "jstest (process 6000) has the pedal set open."}));

    // No write since this program started: every program reads the limits the set holds.
    const auto unwritten = games::EvaluateChecks(facts, Kept::Held, std::nullopt);
    // The same start at 100.0 that earned a warning above is good here, because without a write
    // time there is nothing to be older than.
    EXPECT_EQ(unwritten[4],
              (Check{Mark::Good, "supertuxkart (process 4242) has the pedal set open."}));
}

TEST(UdevProperty, ReadsWholeKeysOnly) {
    // The longer key comes first, so a search for the bare text ID_INPUT_JOYSTICK would stop there
    // and answer 0. ID_INPUT begins both keys but is no key itself, so it must give nothing.
    const std::string record =
        "S:input/by-id/x\nE:ID_INPUT_JOYSTICK_EXTRA=0\nE:ID_INPUT_JOYSTICK=1\n";
    EXPECT_EQ(games::UdevProperty(record, "ID_INPUT_JOYSTICK"), std::optional<std::string>("1"));
    EXPECT_EQ(games::UdevProperty(record, "ID_INPUT_JOYSTICK_EXTRA"),
              std::optional<std::string>("0"));
    EXPECT_FALSE(games::UdevProperty(record, "ID_INPUT").has_value());
}

} // namespace
