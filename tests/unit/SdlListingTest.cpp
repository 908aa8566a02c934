// SDL's guess of a device's kind from its capabilities, where it does not ask udev: the pedal
// set itself, the shaped set beside it (with and without the combined axis) and the devices
// whose kinds the guess tells apart.
#include "ui/SdlListing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using games::Capabilities;
using games::CapabilitiesOf;
using games::GuessedKinds;

// The kernel's codes.
constexpr unsigned kAbsX = 0x00, kAbsY = 0x01, kAbsZ = 0x02, kAbsRx = 0x03, kAbsRy = 0x04,
                   kAbsRz = 0x05, kAbsThrottle = 0x06, kAbsHat0X = 0x10, kAbsHat0Y = 0x11;
constexpr unsigned kRelX = 0x00, kRelY = 0x01, kRelWheel = 0x08;
constexpr unsigned kKeyEsc = 0x01, kKeyA = 0x1e, kKeySpace = 0x39, kKeyOk = 0x160;
// The ranges decide the guess, so neighbours matter: 0x120 and 0x121 lie side by side, yet the
// cases below expect only the first to make a joystick of a device with X and Y.
constexpr unsigned kBtn1 = 0x101, kBtnLeft = 0x110, kBtnRight = 0x111, kBtnTrigger = 0x120,
                   kBtnThumb = 0x121, kBtnSouth = 0x130, kBtnEast = 0x131, kBtnStart = 0x13b,
                   kBtnToolPen = 0x140, kBtnToolFinger = 0x145, kBtnTouch = 0x14a,
                   kBtnDpadUp = 0x220;

// The guess of exactly one kind.
GuessedKinds Only(bool GuessedKinds::*kind) {
    // The pointer to member picks which flag to set. The other flags keep the defaults of a new
    // GuessedKinds, which have to be unset for this to be one kind.
    GuessedKinds kinds;
    kinds.*kind = true;
    return kinds;
}

// Turns the flags into words so that a failed comparison names the kinds, such as "joystick
// keyboard". The tests compare through this text, so a kind added to GuessedKinds must be added to
// the list here too, or a difference in it goes unnoticed.
std::string Describe(const GuessedKinds& kinds) {
    std::string text;
    const std::pair<bool, const char*> names[] = {
        {kinds.joystick, "joystick"}, {kinds.accelerometer, "accelerometer"},
        {kinds.mouse, "mouse"},       {kinds.keyboard, "keyboard"},
        {kinds.touchpad, "touchpad"}, {kinds.touchscreen, "touchscreen"}};
    for (const auto& [set, name] : names)
        if (set)
            text += std::string(text.empty() ? "" : " ") + name;
    return text.empty() ? "nothing" : text;
}

TEST(SdlGuess, TellsTheKindFromTheCapabilities) {
    struct Case {
        const char* what = nullptr;
        Capabilities capabilities;
        GuessedKinds kinds;
    };
    // Only sets a single flag, so the second kind is added by hand.
    GuessedKinds padAndKeys = Only(&GuessedKinds::joystick);
    padAndKeys.keyboard = true;
    GuessedKinds touchpad;
    touchpad.touchpad = true;
    GuessedKinds touchscreen;
    touchscreen.touchscreen = true;
    // Several cases come in pairs that differ in one capability, to pin down which one turns the
    // guess. X and Y with the trigger button make a joystick, but the same button beside Z and Rx
    // makes nothing. Three axes without a button make an accelerometer, and one button added to
    // Rx, Ry and Rz takes that away. The code 0x21f, one below the d-pad's first, counts as a key,
    // so that gamepad is a keyboard as well.
    const Case cases[] = {
        // Rx, Ry and Rz with no buttons: SDL takes the pedal set for a sensor.
        {"the pedal set", CapabilitiesOf({}, {kAbsRx, kAbsRy, kAbsRz}),
         Only(&GuessedKinds::accelerometer)},
        {"the pedal set, were it to report a button",
         CapabilitiesOf({kBtnThumb}, {kAbsRx, kAbsRy, kAbsRz}), GuessedKinds{}},
        {"the shaped set", CapabilitiesOf({kBtnTrigger, kBtnThumb}, {kAbsX, kAbsY, kAbsZ}),
         Only(&GuessedKinds::joystick)},
        {"the shaped set with the combined axis",
         CapabilitiesOf({kBtnTrigger, kBtnThumb}, {kAbsX, kAbsY, kAbsZ, kAbsRx}),
         Only(&GuessedKinds::joystick)},
        {"the shaped set without its buttons", CapabilitiesOf({}, {kAbsX, kAbsY, kAbsZ}),
         Only(&GuessedKinds::accelerometer)},
        {"the combined shaped set without its buttons",
         CapabilitiesOf({}, {kAbsX, kAbsY, kAbsZ, kAbsRx}), Only(&GuessedKinds::accelerometer)},
        {"X and Y with a joystick axis", CapabilitiesOf({}, {kAbsX, kAbsY, kAbsThrottle}),
         Only(&GuessedKinds::joystick)},
        {"X and Y with a button of the joystick range", CapabilitiesOf({kBtn1}, {kAbsX, kAbsY}),
         Only(&GuessedKinds::joystick)},
        {"a joystick axis without X and Y", CapabilitiesOf({kBtnTrigger}, {kAbsZ, kAbsRx}),
         GuessedKinds{}},
        {"X and Y with a button outside the joystick range",
         CapabilitiesOf({kBtnThumb}, {kAbsX, kAbsY}), GuessedKinds{}},
        {"a gamepad",
         CapabilitiesOf({kBtnSouth, kBtnEast, kBtnStart},
                        {kAbsX, kAbsY, kAbsZ, kAbsRx, kAbsRy, kAbsRz, kAbsHat0X, kAbsHat0Y}),
         Only(&GuessedKinds::joystick)},
        {"a gamepad with a d-pad of keys",
         CapabilitiesOf({kBtnSouth, kBtnDpadUp - 1}, {kAbsX, kAbsY, kAbsRx, kAbsRy}), padAndKeys},
        {"an accelerometer", CapabilitiesOf({}, {kAbsX, kAbsY, kAbsZ}),
         Only(&GuessedKinds::accelerometer)},
        {"a keyboard", CapabilitiesOf({kKeyEsc, kKeyA, kKeySpace}, {}),
         Only(&GuessedKinds::keyboard)},
        {"a remote control's keys only", CapabilitiesOf({kKeyOk}, {}),
         Only(&GuessedKinds::keyboard)},
        {"a mouse", CapabilitiesOf({kBtnLeft, kBtnRight}, {}, {kRelX, kRelY, kRelWheel}),
         Only(&GuessedKinds::mouse)},
        {"a touchpad", CapabilitiesOf({kBtnLeft, kBtnToolFinger, kBtnTouch}, {kAbsX, kAbsY}),
         touchpad},
        {"a touchscreen", CapabilitiesOf({kBtnTouch}, {kAbsX, kAbsY}), touchscreen},
        {"a tablet's pen", CapabilitiesOf({kBtnToolPen, kBtnTouch}, {kAbsX, kAbsY}),
         GuessedKinds{}},
        {"nothing read", Capabilities{}, GuessedKinds{}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const GuessedKinds guessed = games::GuessKinds(test.capabilities);
        EXPECT_EQ(Describe(guessed), Describe(test.kinds));
        // Being listed follows the joystick flag alone: a gamepad that is also guessed a keyboard
        // is listed, the pedal set guessed an accelerometer is not.
        EXPECT_EQ(games::GuessListsAsController(test.capabilities), test.kinds.joystick);
    }
}

// The event types count, not the codes alone: a key bitmap without EV_KEY is no key at all to
// the accelerometer rule.
TEST(SdlGuess, GoesByTheReportedTypes) {
    // The key bitmap still holds both buttons, and only the types are replaced. With EV_KEY gone,
    // the buttons that made this a joystick no longer keep it from being an accelerometer.
    Capabilities shaped = CapabilitiesOf({kBtnTrigger, kBtnThumb}, {kAbsX, kAbsY, kAbsZ});
    shaped.types = games::BitmapOf({0x03}); // EV_ABS only
    EXPECT_EQ(Describe(games::GuessKinds(shaped)), "accelerometer");
    // The other way round: without EV_ABS the X and Y bits do not count, so the trigger has no
    // axes to make a joystick with, and a button of this range does not make a keyboard either.
    Capabilities noAbs = CapabilitiesOf({kBtnTrigger}, {kAbsX, kAbsY, kAbsRx});
    noAbs.types = games::BitmapOf({0x01}); // EV_KEY only
    EXPECT_EQ(Describe(games::GuessKinds(noAbs)), "nothing");
}

TEST(SdlGuess, CapabilitiesCompareByTheirBits) {
    Capabilities padded = CapabilitiesOf({kBtnTrigger}, {kAbsX, kAbsY});
    // Button 0x120 sits in byte 36, so the padding only adds zero bytes at the end. Bitmaps of
    // different lengths must compare equal when the same bits are set, while one more set bit, as
    // in the last line, must tell them apart.
    padded.keys.resize(96, 0);
    padded.rel.resize(2, 0);
    EXPECT_EQ(padded, CapabilitiesOf({kBtnTrigger}, {kAbsX, kAbsY}));
    EXPECT_NE(padded, CapabilitiesOf({kBtnThumb}, {kAbsX, kAbsY}));
    EXPECT_NE(padded, CapabilitiesOf({kBtnTrigger}, {kAbsX, kAbsY}, {kRelX}));
}

TEST(SdlGuess, BitmapsHoldBitNInByteNOverEight) {
    EXPECT_EQ(games::BitmapOf({}), std::vector<std::uint8_t>{});
    // Bits 0 and 3 give 1 + 8 = 0x09 in the first byte, and bit 9 is bit 1 of the second, 0x02.
    EXPECT_EQ(games::BitmapOf({0, 3, 9}), (std::vector<std::uint8_t>{0x09, 0x02}));
    // The bitmap ends at the byte of its highest bit: 0x121 is 289, 289 / 8 = 36 with remainder 1,
    // so there are 37 bytes and the last holds 0x02.
    EXPECT_EQ(games::BitmapOf({0x121}).size(), 0x121u / 8 + 1);
    EXPECT_EQ(games::BitmapOf({0x121}).back(), 0x02);
}

} // namespace
