// What the page fuzz does to the window: the actions a user (and the sets, and the system) can
// take, drawn at random from a seed, and how each is told in a failure report.
#pragma once

#include "device/dinput/DirectInput.h"

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace page_fuzz {

enum class Kind {
    Step,     // a "-" or "+" of the shown page
    Type,     // text typed or pasted into a field
    Blur,     // a field loses the focus
    Loadcell, // another load-cell type
    Raw,      // a "Raw" box toggled
    Reset,    // "Reset calibration"
    Save,     // File > Save
    Undo,     // Edit > Undo, when the Edit menu, opened, offers it
    Redo,     // Edit > Redo, likewise
    Switch,   // a Devices item chosen `repeats` times, the question (if any) answered; when
              // `hurried`, a step button of the page still on show is pressed before the switch
              // is handled
    Poll,     // the device thread polls the selected set
    Wizard,   // a button of the wizard's current page, its question (if any) answered
    Close,    // the window closed `repeats` times, with a Devices item chosen between when
              // `hurried`, before any question opens; its question (if any) answered
    KeepEnds, // the oldest keeping ends: kept, failed or dismissed by `which`
    Unplug,   // set `which` pulled out, and the device thread enumerates
    Replug,   // set `which` plugged back in, and the device thread enumerates
    Swap,     // both sets out, their node names swapped, and both back, set `which` first: the
              // names pass as the kernel hands them out again
};

// What reaches the window while a question of the action is open.
enum class Meanwhile { Nothing, Unplug, Replug, Poll };

struct Action {
    Kind kind = Kind::Step;
    int which = 0;  // button, field, pedal, device position, wizard button or set, by kind
    int answer = 0; // to the question the action may raise
    bool hurried = false;
    int repeats = 1;
    std::string text;
    std::array<LONG, 3> state{}; // polled positions: clutch, brake, throttle
    // What the sets answer to this action's calibration writes and mode changes, in turn; once
    // used up, they take them.
    std::vector<HRESULT> writeResults;
    std::vector<HRESULT> modeResults;
    // Delivered once, as soon as a question of this action opens.
    Meanwhile meanwhile = Meanwhile::Nothing;
    int meanwhileSet = 0;
};

std::string Describe(const Action& action);
Action RandomAction(std::mt19937_64& random);

// The set-up of one run: what the two sets hold, and which axes cannot be read at first.
struct Scenario {
    std::uint64_t seed;
    std::array<std::array<std::array<LONG, 3>, 3>, 2> calibration; // set, axis, min/center/max
    std::array<std::array<bool, 3>, 2> unreadable;                 // set, axis (read order)
    std::vector<Action> actions;
};

Scenario MakeScenario(std::uint64_t seed, long actions);

} // namespace page_fuzz
