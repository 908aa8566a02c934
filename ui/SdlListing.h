// What SDL makes of an input device where it does not ask udev (inside Flatpak, and with SDL 2.28
// or older in any container): it guesses the device's kind from the event types and codes the
// device reports, and lists it as a game controller only when the guess says joystick. Plain
// functions, no system calls.
#pragma once

#include <cstdint>
#include <vector>

namespace games {

// A device's capability bitmaps as EVIOCGBIT gives them: bit n is bit n % 8 of byte n / 8.
// Bytes past a bitmap's end count as zero.
struct Capabilities {
    std::vector<std::uint8_t> types; // EV_KEY, EV_REL, EV_ABS, ...
    std::vector<std::uint8_t> keys;
    std::vector<std::uint8_t> abs;
    std::vector<std::uint8_t> rel;

    // The same bits set, however long the bitmaps.
    bool operator==(const Capabilities& other) const;
    bool operator!=(const Capabilities& other) const { return !(*this == other); }
};

// A bitmap with the bits `codes` set.
std::vector<std::uint8_t> BitmapOf(const std::vector<unsigned>& codes);
// The capabilities of a device with these codes; it reports a type when it has a code of it.
Capabilities CapabilitiesOf(const std::vector<unsigned>& keys, const std::vector<unsigned>& abs,
                            const std::vector<unsigned>& rel = {});

// The kinds SDL's guess gives a device; a device may be of several kinds, or of none.
struct GuessedKinds {
    bool joystick = false;
    bool accelerometer = false; // excludes every other kind
    bool mouse = false;
    bool keyboard = false;
    bool touchpad = false;
    bool touchscreen = false;

    bool operator==(const GuessedKinds& other) const {
        return joystick == other.joystick && accelerometer == other.accelerometer &&
               mouse == other.mouse && keyboard == other.keyboard && touchpad == other.touchpad &&
               touchscreen == other.touchscreen;
    }
};

// SDL's guess: absolute X, Y and Z, or Rx, Ry and Rz, with no keys at all is an accelerometer;
// absolute X and Y with a joystick button (BTN_TRIGGER, BTN_A, BTN_1) or a joystick axis (Rx,
// Ry, Rz, throttle, rudder, wheel, gas, brake) is a joystick; keys below BTN_MISC, or in the
// higher blocks of keys, make a keyboard.
GuessedKinds GuessKinds(const Capabilities& capabilities);

// Whether SDL without udev lists the device as a game controller.
inline bool GuessListsAsController(const Capabilities& capabilities) {
    return GuessKinds(capabilities).joystick;
}

} // namespace games
