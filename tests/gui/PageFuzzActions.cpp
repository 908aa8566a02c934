/*
 * Turns a seed into a repeatable run of window actions, and an action into a line of text.
 * MakeScenario seeds one generator and passes it through the calibrations, the unreadable flags
 * and then one RandomAction call per action, which draws typed text from RandomText. All draws
 * share that generator, so adding, dropping or reordering one changes what every later draw of the
 * same seed gives. The standard leaves the distributions' results to the library, so a seed
 * repeats a run only with the same standard library. Describe draws nothing and only reads the
 * finished action.
 */
#include "gui/PageFuzzActions.h"

#include "device/HResultName.h"

#include <sstream>

namespace page_fuzz {

namespace {

// Texts a person types (digits only get past the keystroke filter) or pastes (anything).
std::string RandomText(std::mt19937_64& random) {
    // Both bounds are included. The type is long long because two of the cases below go past the
    // range of a 32-bit long.
    auto between = [&random](long long low, long long high) {
        return std::uniform_int_distribution<long long>(low, high)(random);
    };
    switch (between(0, 11)) {
    case 0:
        return "";
    case 1:
        return std::string(static_cast<std::size_t>(between(1, 3)), ' ');
    case 2:
        return between(0, 1) != 0 ? "-" : "+";
    case 3:
        return "abc";
    case 4:
        return std::to_string(between(0, 255));
    // Two labels give a number within 0 to 65535 two chances in twelve, twice those of any other
    // kind of text.
    case 5:
    case 6:
        return std::to_string(between(0, 65535));
    case 7:
        return std::to_string(between(65536, 70000));
    case 8:
        // Straddles the largest 32-bit int, 2147483647: eight of the sixteen values fit and eight
        // do not.
        return std::to_string(between(2147483640LL, 2147483655LL));
    case 9:
        return std::to_string(between(-2147483660LL, -1));
    case 10:
        return " " + std::to_string(between(0, 300)) + "kg";
    default:
        // Too large even for an unsigned 64-bit integer.
        return "99999999999999999999";
    }
}

} // namespace

std::string Describe(const Action& action) {
    std::ostringstream out;
    switch (action.kind) {
    case Kind::Step:
        out << "step button " << action.which;
        break;
    case Kind::Type:
        // The quotes keep an empty or all-blank text visible in the report.
        out << "type \"" << action.text << "\" into field " << action.which;
        break;
    case Kind::Blur:
        out << "focus leaves field " << action.which;
        break;
    case Kind::Loadcell:
        out << "load cell " << action.which;
        break;
    case Kind::Raw:
        out << "toggle Raw of pedal " << action.which;
        break;
    case Kind::Reset:
        out << "reset pedal " << action.which;
        break;
    case Kind::Save:
        out << "File > Save";
        break;
    case Kind::Undo:
        out << "Edit > Undo";
        break;
    case Kind::Redo:
        out << "Edit > Redo";
        break;
    case Kind::Switch:
        out << "Devices item " << action.which << " chosen " << action.repeats << " times, answer "
            << action.answer
            << (action.hurried ? ", a step pressed before the switch is handled" : "");
        break;
    case Kind::Close:
        out << "close " << action.repeats << " times"
            << (action.hurried ? " with a Devices item chosen between" : "") << ", answer "
            << action.answer;
        break;
    case Kind::KeepEnds:
        out << "keeping ends, outcome " << action.which;
        break;
    case Kind::Poll:
        out << "poll " << action.state[0] << " " << action.state[1] << " " << action.state[2];
        break;
    case Kind::Wizard:
        out << "wizard button " << action.which << ", answer " << action.answer;
        break;
    case Kind::Unplug:
        out << "set " << action.which << " unplugged";
        break;
    case Kind::Replug:
        out << "set " << action.which << " plugged back in";
        break;
    case Kind::Swap:
        out << "both sets out and back, set " << action.which << " first, node names swapped";
        break;
    }
    // Indexed by the value of Meanwhile, so the order must match the enum's. The null entry stands
    // for Nothing, which the condition below keeps from being printed.
    const char* const meanwhile[] = {nullptr, "unplugged", "plugged back in", "polled"};
    if (action.meanwhile != Meanwhile::Nothing)
        out << "; while its question is open, set " << action.meanwhileSet << " "
            << meanwhile[static_cast<int>(action.meanwhile)];
    for (const auto* results : {&action.writeResults, &action.modeResults}) {
        if (results->empty())
            continue;
        // Which list this is shows in its address, not its contents, so two equal lists are still
        // told apart.
        out << (results == &action.writeResults ? "; writes answer" : "; modes answer");
        for (const HRESULT result : *results)
            out << " " << HResultName(result);
    }
    return out.str();
}

Action RandomAction(std::mt19937_64& random) {
    // Gives 0 to count - 1; count must be at least 1, or the distribution's range is invalid.
    auto below = [&random](int count) {
        return std::uniform_int_distribution<int>(0, count - 1)(random);
    };
    // Weights: mostly the settings, now and then a set switch or the wizard, and a set that
    // comes or goes.
    Action action;
    const int plug = below(100);
    if (plug < 6) {
        // Of 100 draws, 0 to 2 unplug, 3 and 4 replug and 5 swaps. The early return leaves the
        // answer, the meanwhile event and the refusals at their defaults.
        action.kind = plug < 3 ? Kind::Unplug : plug < 5 ? Kind::Replug : Kind::Swap;
        action.which = below(2);
        return action;
    }
    const int roll = below(100);
    // Answers takes this modulo the number of buttons: with two buttons, 2 picks the first again,
    // as 2 % 2 is 0.
    action.answer = below(3);
    // Now and then a set goes, comes back or is polled while a question is open.
    if (below(8) == 0) {
        // The 1 skips Nothing, so the cast gives Unplug, Replug or Poll; it relies on the enum's
        // order.
        action.meanwhile = static_cast<Meanwhile>(1 + below(3));
        action.meanwhileSet = below(2);
    }
    if (roll < 20) {
        action.kind = Kind::Step;
        action.which = below(30);
    } else if (roll < 30) {
        action.kind = roll < 26 ? Kind::Undo : Kind::Redo;
    } else if (roll < 45) {
        action.kind = Kind::Type;
        action.which = below(15);
        action.text = RandomText(random);
    } else if (roll < 52) {
        action.kind = Kind::Blur;
        action.which = below(15);
    } else if (roll < 55) {
        action.kind = Kind::Loadcell;
        action.which = below(3);
    } else if (roll < 58) {
        action.kind = Kind::Raw;
        action.which = below(3);
    } else if (roll < 61) {
        action.kind = Kind::Reset;
        action.which = below(3);
    } else if (roll < 64) {
        action.kind = Kind::Save;
    } else if (roll < 68 || (roll < 70 && below(10) != 0)) {
        // A close that goes through starts the program again, which is slow: they are rare.
        action.kind = Kind::Switch;
        action.which = below(3);
        action.hurried = below(2) == 0;
        action.repeats = 1 + below(3);
    } else if (roll < 70) {
        // Reached only by a roll of 68 or 69 followed by a 0 out of ten, about one in 500 of the
        // actions that get past the plug draw.
        action.kind = Kind::Close;
        action.which = below(3);
        action.hurried = below(2) == 0;
        action.repeats = 1 + below(3);
    } else if (roll < 72) {
        action.kind = Kind::KeepEnds;
        action.which = below(3);
    } else if (roll < 82) {
        action.kind = Kind::Poll;
        for (LONG& value : action.state)
            value = static_cast<LONG>(below(65536));
    } else {
        action.kind = Kind::Wizard;
        action.which = below(3);
    }
    // Now and then the set refuses: no write access, unplugged, a value it does not take.
    const HRESULT refusals[] = {static_cast<HRESULT>(DIERR_UNPLUGGED), E_ACCESSDENIED,
                                DIERR_INVALIDPARAM, E_FAIL};
    // Zero to six answers, each a refusal one time in three, so a list can also be empty or all
    // DI_OK.
    auto someResults = [&]() {
        std::vector<HRESULT> results;
        const int count = below(7);
        results.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            results.push_back(below(3) == 0 ? refusals[below(4)] : DI_OK);
        return results;
    };
    // Drawn whatever the kind, and apart from the mode results, so an action may carry both lists,
    // or answers it never uses.
    if (below(5) == 0)
        action.writeResults = someResults();
    if (below(5) == 0)
        action.modeResults = someResults();
    return action;
}
Scenario MakeScenario(std::uint64_t seed, long actions) {
    std::mt19937_64 random(seed);
    Scenario scenario{seed, {}, {}, {}};
    // Reaches past both ends of 0 to 65535, and the three values of an axis are drawn
    // independently, so a minimum may exceed its maximum.
    std::uniform_int_distribution<LONG> counts(-400, 66000);
    for (auto& set : scenario.calibration)
        for (auto& axis : set)
            axis = {counts(random), counts(random), counts(random)};
    // Each axis has one chance in eight of being unreadable.
    for (auto& set : scenario.unreadable)
        for (bool& axis : set)
            axis = std::uniform_int_distribution<int>(0, 7)(random) == 0;
    // Actions come last and one by one, so a shorter run of a seed is the beginning of a longer
    // one; a count of zero or less gives none.
    for (long i = 0; i < actions; ++i)
        scenario.actions.push_back(RandomAction(random));
    return scenario;
}

} // namespace page_fuzz
