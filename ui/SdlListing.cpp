/*
 * Packs event codes into capability bitmaps, compares such bitmaps and derives device kinds from
 * them. BitmapOf and CapabilitiesOf build the input; GuessKinds reads it through Has and AnyIn,
 * for which a code past a bitmap's end is simply not set. In GuessKinds a sensor match ends the
 * guess at once; otherwise the later tests add their kinds to one result. No state is kept between
 * calls.
 */
#include "ui/SdlListing.h"

#include <algorithm>
#include <cstddef>

namespace games {

namespace {

// The kernel's codes (linux/input-event-codes.h), spelled here so that the guess builds and is
// tested on every platform.
constexpr unsigned kEvKey = 0x01, kEvRel = 0x02, kEvAbs = 0x03;
constexpr unsigned kAbsX = 0x00, kAbsY = 0x01, kAbsZ = 0x02, kAbsRx = 0x03, kAbsRy = 0x04,
                   kAbsRz = 0x05, kAbsThrottle = 0x06, kAbsRudder = 0x07, kAbsWheel = 0x08,
                   kAbsGas = 0x09, kAbsBrake = 0x0a;
constexpr unsigned kRelX = 0x00, kRelY = 0x01;
constexpr unsigned kBtnMisc = 0x100, kBtn1 = 0x101, kBtnMouse = 0x110, kBtnTrigger = 0x120,
                   kBtnA = 0x130, kBtnToolPen = 0x140, kBtnToolFinger = 0x145, kBtnTouch = 0x14a,
                   kBtnStylus = 0x14b, kKeyOk = 0x160, kBtnDpadUp = 0x220, kKeyAlsToggle = 0x230,
                   kBtnTriggerHappy = 0x2c0;
// KEY_ESC to KEY_D: a device with any of them is a keyboard.
constexpr unsigned kFirstKeyboardKey = 1, kPastKeyboardKeys = 32;

// Code 0x130, for example, is bit 0 of byte 38; a bitmap of 38 bytes or fewer answers false
// instead of being read past its end.
bool Has(const std::vector<std::uint8_t>& bitmap, unsigned code) {
    const std::size_t byte = code / 8;
    return byte < bitmap.size() && (bitmap[byte] >> (code % 8) & 1u) != 0;
}

// `past` itself is not tested, so a range can end at the first code of the next block.
bool AnyIn(const std::vector<std::uint8_t>& bitmap, unsigned first, unsigned past) {
    for (unsigned code = first; code < past; ++code)
        if (Has(bitmap, code))
            return true;
    return false;
}

// Runs to the longer length and reads 0 for the shorter one: {0x02} equals {0x02, 0x00} but not
// {0x02, 0x01}.
bool SameBits(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    for (std::size_t byte = 0; byte < std::max(a.size(), b.size()); ++byte)
        if ((byte < a.size() ? a[byte] : 0) != (byte < b.size() ? b[byte] : 0))
            return false;
    return true;
}

} // namespace

bool Capabilities::operator==(const Capabilities& other) const {
    return SameBits(types, other.types) && SameBits(keys, other.keys) && SameBits(abs, other.abs) &&
           SameBits(rel, other.rel);
}

std::vector<std::uint8_t> BitmapOf(const std::vector<unsigned>& codes) {
    std::vector<std::uint8_t> bitmap;
    for (const unsigned code : codes) {
        // Grows only when a code needs it, so codes may come in any order or repeat: {9, 1} gives
        // the bytes 0x02, 0x02.
        if (bitmap.size() <= code / 8)
            bitmap.resize(code / 8 + 1, 0);
        bitmap[code / 8] = static_cast<std::uint8_t>(bitmap[code / 8] | 1u << (code % 8));
    }
    return bitmap;
}

Capabilities CapabilitiesOf(const std::vector<unsigned>& keys, const std::vector<unsigned>& abs,
                            const std::vector<unsigned>& rel) {
    std::vector<unsigned> types;
    if (!keys.empty())
        types.push_back(kEvKey);
    if (!rel.empty())
        types.push_back(kEvRel);
    if (!abs.empty())
        types.push_back(kEvAbs);
    // The members are filled in the order they are declared, types first. All four have one type,
    // so a swap would still compile.
    return {BitmapOf(types), BitmapOf(keys), BitmapOf(abs), BitmapOf(rel)};
}

GuessedKinds GuessKinds(const Capabilities& c) {
    GuessedKinds kinds;
    const bool absolute = Has(c.types, kEvAbs);
    const bool hasKeys = Has(c.types, kEvKey);
    const auto abs = [&](unsigned code) { return Has(c.abs, code); };
    const auto key = [&](unsigned code) { return Has(c.keys, code); };
    // Three axes of one kind and not a single key: a sensor, whatever else it has.
    if (absolute && !hasKeys &&
        ((abs(kAbsX) && abs(kAbsY) && abs(kAbsZ)) || (abs(kAbsRx) && abs(kAbsRy) && abs(kAbsRz)))) {
        // Returning here keeps joystick off: X, Y, Z and Rx without keys would otherwise pass the
        // axis test below.
        kinds.accelerometer = true;
        return kinds;
    }
    if (absolute && abs(kAbsX) && abs(kAbsY)) {
        // The first match wins, so a pen outranks a finger, and a finger a mouse button. The chain
        // settles the pointer kind only; the joystick tests below run whichever branch was taken.
        if (key(kBtnStylus) || key(kBtnToolPen)) {
            // a tablet: no kind SDL reads
        } else if (key(kBtnToolFinger)) {
            kinds.touchpad = true;
        } else if (key(kBtnMouse)) {
            kinds.mouse = true;
        } else if (key(kBtnTouch)) {
            kinds.touchscreen = true;
        }
        for (const unsigned button : {kBtnTrigger, kBtnA, kBtn1})
            kinds.joystick = kinds.joystick || key(button);
        // Z is not among these axes: X, Y and Z with a key that is no joystick button do not make
        // a joystick.
        for (const unsigned axis :
             {kAbsRx, kAbsRy, kAbsRz, kAbsThrottle, kAbsRudder, kAbsWheel, kAbsGas, kAbsBrake})
            kinds.joystick = kinds.joystick || abs(axis);
    }
    if (Has(c.types, kEvRel) && Has(c.rel, kRelX) && Has(c.rel, kRelY) && key(kBtnMouse))
        kinds.mouse = true;
    // The ranges are 0 to 0xff, 0x160 to 0x21f and 0x230 to 0x2bf. The gaps leave out the button
    // blocks, so a gamepad's buttons or D-pad alone make no keyboard.
    if (hasKeys && (AnyIn(c.keys, 0, kBtnMisc) || AnyIn(c.keys, kKeyOk, kBtnDpadUp) ||
                    AnyIn(c.keys, kKeyAlsToggle, kBtnTriggerHappy)))
        kinds.keyboard = true;
    // Unlike the test above, this one does not need the key type bit, and code 0 does not count.
    if (AnyIn(c.keys, kFirstKeyboardKey, kPastKeyboardKeys))
        kinds.keyboard = true;
    return kinds;
}

} // namespace games
