// The steps of the evdev device source's fuzz (EvdevFuzzTest.cpp) and the desk each run plays
// on: what can happen to the pedal sets, drawn at random with the weights of a real desk.
#pragma once

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace evdev_fuzz {

enum class Kind {
    Cycle,         // one poll cycle of the chosen set
    Idle,          // a few poll cycles
    Write,         // a calibration from one set's object
    Read,          // a calibration read through one set's object
    Choose,        // the device thread polls another set
    Unplug,        // one set unplugged
    Plug,          // one unplugged set plugged in
    HubPull,       // every set unplugged at once
    HubBack,       // every unplugged set back, in any order
    UdevDone,      // udev finishes with one set's node
    Access,        // one set's write access lost or regained
    Refuse,        // the kernel starts or stops refusing one set's writes
    UnplugMidCall, // the next node opened is unplugged right after the open
    Change,        // udev handles a change of one plugged set
    PadIn,         // a virtual pad plugged in
    PadOut,        // a virtual pad unplugged
    Enumerate,     // the device thread enumerates, as on word of a device coming or going
};

struct Step {
    Kind kind;
    unsigned a, b, c, d; // chosen among what the state offers when the step is taken
};

inline const char* NameOf(Kind kind) {
    switch (kind) {
    case Kind::Cycle:
        return "cycle";
    case Kind::Idle:
        return "idle";
    case Kind::Write:
        return "write";
    case Kind::Read:
        return "read";
    case Kind::Choose:
        return "choose";
    case Kind::Unplug:
        return "unplug";
    case Kind::Plug:
        return "plug";
    case Kind::HubPull:
        return "hub pulled";
    case Kind::HubBack:
        return "hub back";
    case Kind::UdevDone:
        return "udev done";
    case Kind::Access:
        return "access";
    case Kind::Refuse:
        return "refuse";
    case Kind::UnplugMidCall:
        return "unplug mid-call";
    case Kind::Change:
        return "change";
    case Kind::PadIn:
        return "pad in";
    case Kind::PadOut:
        return "pad out";
    case Kind::Enumerate:
        return "enumerate";
    }
    return "?";
}

inline Step RandomStep(std::mt19937_64& random) {
    // Weights: mostly polling and writing; a set stays plugged in for a second or two.
    static const std::vector<std::pair<Kind, int>> weights = {
        {Kind::Cycle, 30},        {Kind::Idle, 10},    {Kind::Write, 22}, {Kind::Read, 4},
        {Kind::Choose, 3},        {Kind::Unplug, 2},   {Kind::Plug, 3},   {Kind::HubPull, 1},
        {Kind::HubBack, 2},       {Kind::UdevDone, 6}, {Kind::Access, 2}, {Kind::Refuse, 2},
        {Kind::UnplugMidCall, 1}, {Kind::Change, 2},   {Kind::PadIn, 2},  {Kind::PadOut, 2},
        {Kind::Enumerate, 3}};
    int total = 0;
    for (const auto& weight : weights)
        total += weight.second;
    int pick = std::uniform_int_distribution<int>(0, total - 1)(random);
    Kind kind = Kind::Cycle;
    for (const auto& weight : weights) {
        if (pick < weight.second) {
            kind = weight.first;
            break;
        }
        pick -= weight.second;
    }
    std::uniform_int_distribution<unsigned> any;
    return {kind, any(random), any(random), any(random), any(random)};
}

// The desk of one run.
struct Scenario {
    std::uint64_t seed = 0;
    int sets = 2;
    enum class Serials { Same, Own, None } serials = Serials::Same;
    bool ports = true; // each set on a port of its own; else no usable path
    bool udev = false;
    bool kept = false; // with udev: a calibration of the model is kept, which udev sets
    std::vector<Step> steps;
};

inline Scenario MakeScenario(std::uint64_t seed, long steps) {
    std::mt19937_64 random(seed);
    Scenario scenario;
    scenario.seed = seed;
    scenario.sets = std::uniform_int_distribution<int>(2, 3)(random);
    scenario.serials =
        static_cast<Scenario::Serials>(std::uniform_int_distribution<int>(0, 2)(random));
    scenario.ports = std::uniform_int_distribution<int>(0, 3)(random) != 0;
    scenario.udev = std::uniform_int_distribution<int>(0, 1)(random) == 1;
    scenario.kept = scenario.udev && std::uniform_int_distribution<int>(0, 1)(random) == 1;
    for (long i = 0; i < steps; ++i)
        scenario.steps.push_back(RandomStep(random));
    return scenario;
}

inline std::string Describe(const Scenario& scenario) {
    static const char* const serials[] = {"one serial number", "serial numbers of their own",
                                          "no serial numbers"};
    std::ostringstream text;
    text << scenario.sets << " sets, " << serials[static_cast<int>(scenario.serials)] << ", "
         << (scenario.ports ? "ports of their own" : "no usable path") << ", "
         << (scenario.udev ? (scenario.kept ? "with udev and a kept calibration" : "with udev")
                           : "without udev");
    return text.str();
}

inline std::string Describe(const Step& step) {
    std::ostringstream text;
    text << NameOf(step.kind) << " " << step.a << " " << step.b << " " << step.c << " " << step.d;
    return text.str();
}

} // namespace evdev_fuzz
